/*
 * Gathers the time course of one film element into parallel series, one slot per stored step, plus
 * the sensor readings taken at its depth. Collect first records the element, its layer and the
 * curves' appearance, then reads all steps and finally the measured data; the later stages rely on
 * the element and layer set at the start. Extend reuses that state to append steps the film has
 * gained. Both read through collectFrom, which applies the curves' own conversions to the raw step
 * records.
 */
#include "picture/CourseData.h"

#include "common/FilmDisplay.h"
#include "common/NumberFormat.h"
#include "common/ProgressSink.h"
#include "film/ElementCourse.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmLabels.h"

#include <algorithm>
#include <array>
#include <span>

namespace kinetra {

namespace {

TCourseCurve describeCurve(const TFilmKurve& curve) {
    return {curve.Name(), curve.UnitLabel(), curve.BracketedUnitLabel(), curve.Color,
            curve.Visible};
}

// Finds the layer by running element counts: with counts 3 and 5, element 2 is in layer 0 and
// element 3 in layer 1. An element past the sum falls to the last layer, and a film without layers
// gives -1, which describe checks before reading the name.
int layerOf(const TFilmDataSource& source, int element) {
    int cumulative = 0;
    for (int k = 0; k < source.LayerCount; ++k) {
        cumulative += source.Layers[k].ElementCount;
        if (cumulative > element)
            return k;
    }
    return source.LayerCount - 1;
}

// The last sensor of `kind` whose depth lies within [top, bottom] (cm, both included); -1 none.
int sensorWithin(const std::vector<TEDIChannel>& channels, int kind, double top, double bottom) {
    // With both ends included, a sensor exactly on a boundary counts for the elements on either
    // side of it. A later match replaces an earlier one.
    int found = -1;
    for (int i = 0; i < int(channels.size()); ++i)
        if (channels[i].kind == kind && channels[i].position >= top &&
            channels[i].position <= bottom)
            found = i;
    return found;
}

} // namespace

namespace {

// A sensor was found and read at least once: a missing first reading does not hide the rest.
bool hasMeasured(const std::vector<double>& times, const std::vector<double>& values,
                 const QString& title) {
    // A first time of kNoValue is the mark collectMeasured leaves when there is no measured
    // course.
    return !title.isEmpty() && !times.empty() && times[0] != kNoValue &&
           std::any_of(values.begin(), values.end(), [](double v) { return v != kNoValue; });
}

} // namespace

bool TCourseData::HasMeasuredTemperature() const {
    return hasMeasured(MeasuredTimes, MeasuredTemperature, MeasuredTemperatureTitle);
}

bool TCourseData::HasMeasuredHumidity() const {
    return hasMeasured(MeasuredTimes, MeasuredHumidity, MeasuredHumidityTitle);
}

void TCourseData::describe(const TFilmCanvas& canvas, int element) {
    const TFilmDataSource& source = *canvas.Source;
    Element = element;
    Layer = layerOf(source, element);
    LayerName = Layer >= 0 ? source.Layers[Layer].Name : QString();
    FilmPath = source.FileName;
    // The pick's HoverPosition: the element centre in the display length unit.
    PositionText = FormatGeneral(
        FilmToDisplay(kQuantityLengthCm, canvas.SIUnits(), false, source.Centres[element]), 4);
    AbsoluteYears = canvas.AbsoluteYears();
    TemperatureCurve = describeCurve(*canvas.HeatGraph->FirstCurve);
    DewpointCurve = describeCurve(*canvas.HeatGraph->SecondCurve);
    WaterContentCurve = describeCurve(*canvas.MoistureGraph->FirstCurve);
    HumidityCurve = describeCurve(*canvas.MoistureGraph->SecondCurve);
}

bool TCourseData::Collect(TFilmCanvas& canvas, int element, TProgressSink& progress) {
    describe(canvas, element);
    // collectFrom appends to what the series hold, so a fresh course has to start from empty ones.
    for (std::vector<double>* values :
         {&Times, &Temperature, &Dewpoint, &Humidity, &WaterContent, &LayerMeanWaterContent})
        values->clear();
    // A cancel request left from earlier work would otherwise end this read at once.
    progress.ClearCancel();
    progress.ShowProgress(double(std::max(canvas.Source->LastStep, 0) + 1), 0);
    bool complete = false;
    try {
        complete = collectFrom(canvas, 0, &progress);
    } catch (...) {
        // The progress display is closed on this path as well, before the reader's error goes on
        // to the caller.
        progress.CloseProgress();
        throw;
    }
    collectMeasured(canvas);
    progress.CloseProgress();
    return complete;
}

bool TCourseData::Extend(TFilmCanvas& canvas) {
    const int held = int(Times.size());
    // Slots count from step 0, so 10 held slots cover steps 0 to 9 and LastStep must be at least
    // 10 for anything new. A negative Element means no course was collected yet.
    if (Element < 0 || canvas.Source->LastStep < held)
        return false;
    // A reader error can strike after some blocks were appended, so the whole course is copied
    // first and put back. The measured series are not read again here.
    const TCourseData before = *this;
    try {
        collectFrom(canvas, held, nullptr);
    } catch (...) {
        *this = before;
        throw;
    }
    return true;
}

bool TCourseData::collectFrom(TFilmCanvas& canvas, int first, TProgressSink* progress) {
    TFilmDataSource& source = *canvas.Source;
    const int element = Element;
    // The slot count is fixed before reading starts; the callback and the final resize both keep
    // to it.
    const size_t n = size_t(std::max(source.LastStep, 0)) + 1;
    const std::array<std::vector<double>*, 6> series{
        &Times, &Temperature, &Dewpoint, &Humidity, &WaterContent, &LayerMeanWaterContent};
    // Filled as the steps come, so the memory is first touched while the film is read.
    for (std::vector<double>* values : series)
        values->reserve(n);
    const TFilmKurve& temperature = *canvas.HeatGraph->FirstCurve;
    const TFilmKurve& dewpoint = *canvas.HeatGraph->SecondCurve;
    const TFilmKurve& water = *canvas.MoistureGraph->FirstCurve;
    const TFilmKurve& humidity = *canvas.MoistureGraph->SecondCurve;
    const TStepLayerMean layerMean = water.StepLayerMean(Layer);
    // Number of floats in one step record, and so the stride between steps in a block.
    const std::size_t width = source.Values.size();
    // The curves' own conversions on the step records, without loading or drawing the curves.
    TElementCourse course;
    // The steps are handed over block by block through OnSteps and converted there, so the course
    // object need not keep them.
    course.KeepSteps = false;
    course.FirstStep = first;
    course.OnSteps = [&](const float* records, const double* dates, std::size_t count) {
        // Steps beyond the n slots are dropped. The subtraction cannot wrap, because this limit
        // keeps Times at n or below.
        count = std::min(count, n - Times.size());
        for (std::size_t s = 0; s < count; ++s) {
            const std::span<const float> r(records + s * width, width);
            Times.push_back(dates[s]);
            Temperature.push_back(temperature.StepValue(r, element));
            Dewpoint.push_back(dewpoint.StepValue(r, element));
            WaterContent.push_back(water.StepValue(r, element));
            Humidity.push_back(humidity.StepValue(r, element));
        }
        LayerMeanWaterContent.resize(Times.size());
        // The means go into the slots just added: with 100 steps held and a block of 20, the
        // series grows to 120 and writing starts at slot 100.
        layerMean(records, count, width, LayerMeanWaterContent.data() + Times.size() - count);
    };
    const bool complete = course.Collect(source, element, [&](int done, int) {
        // Extend passes no progress sink, so its read cannot be cancelled.
        if (!progress)
            return true;
        // `done` counts from the first step of this read, so `first` is added to give the position
        // in the whole film.
        progress->SetProgress(first + done);
        return !progress->CancelRequested();
    });
    // Slots that no step reached keep the time 0 and the values 0.
    for (std::vector<double>* values : series)
        values->resize(n, 0.0);
    return complete;
}

void TCourseData::collectMeasured(const TFilmCanvas& canvas) {
    // Start from the state without measured data, which stays if there is no connector or it has
    // no courses. An empty title is the sign of a missing sensor; the colours then keep their
    // earlier value.
    MeasuredTimes.assign(1, kNoValue);
    MeasuredTemperature.assign(1, kNoValue);
    MeasuredHumidity.assign(1, kNoValue);
    MeasuredTemperatureTitle.clear();
    MeasuredHumidityTitle.clear();
    const TEDIConnector* connector = canvas.Connector.get();
    const int m = connector ? connector->CourseCount() : 0;
    if (m < 1)
        return;
    const TFilmDataSource& source = *canvas.Source;
    // The element lies between its own boundary and the next, so Boundaries needs an entry at
    // Element + 1.
    const double top = source.Boundaries[size_t(Element)];
    const double bottom = source.Boundaries[size_t(Element) + 1];
    const std::vector<TEDIChannel>& channels = connector->Channels();
    // Channels of kind 0 supply the temperature and those of kind 3 the humidity.
    const int temperatureSensor = sensorWithin(channels, 0, top, bottom);
    const int humiditySensor = sensorWithin(channels, 3, top, bottom);
    const QString prefix =
        TranslateFilmText(QStringLiteral("External Data")) + QStringLiteral(": ");
    if (temperatureSensor >= 0) {
        MeasuredTemperatureTitle = prefix + channels[temperatureSensor].name;
        MeasuredTemperatureColor = channels[temperatureSensor].colour;
    }
    if (humiditySensor >= 0) {
        MeasuredHumidityTitle = prefix + channels[humiditySensor].name;
        MeasuredHumidityColor = channels[humiditySensor].colour;
    }
    MeasuredTimes.assign(size_t(m), 0.0);
    // A sensor not found leaves its series without values.
    MeasuredTemperature.assign(size_t(m), kNoValue);
    MeasuredHumidity.assign(size_t(m), kNoValue);
    // The series have their m slots before this call, and a sensor that was not found is passed as
    // -1.
    connector->GetCourse(MeasuredTimes, MeasuredTemperature, MeasuredHumidity, temperatureSensor,
                         humiditySensor);
}

} // namespace kinetra
