/*
 * Keeps one film open for Python and answers queries on it with dicts of arrays and numbers. Long
 * reads move the reader through the steps under m_reading and without the GIL, while short looks
 * at geometry and dates take only m_looking and so need not wait for a read. Closing takes both
 * locks. Most queries check their arguments, resolve the element, collect its course of steps, and
 * then evaluate that copy without the reader; the scan of several elements fills its own tables
 * instead.
 */
#include "FilmHandle.h"

#include "FilmQuantities.h"
#include "ModuleErrors.h"
#include "NumpyArrays.h"
#include "PythonInterrupt.h"
#include "StepScan.h"

#include "assessment/MouldAssessment.h"
#include "assessment/ThresholdEvents.h"
#include "film/DATFile.h"
#include "film/ElementCourse.h"
#include "film/FilmDataSourceFactory.h"
#include "film/HeadlessFilmOwner.h"
#include "platform/LargeBuffer.h"

#include <pybind11/stl.h>

#include <functional>

namespace py = pybind11;

namespace kinetra {

namespace {

// Stands for an open end of a period: negated for a missing start, as it is for a missing stop, so
// that comparing dates with it leaves out no step.
constexpr double kNoDate = std::numeric_limits<double>::infinity();

// 0x00BBGGRR as "#rrggbb".
QString colourText(std::uint32_t colour) {
    // Swaps the outer bytes: 0x00336699 becomes 0x996633 and then "#996633". Padding to six digits
    // keeps leading zeros, so 0x00FF0000 gives "#0000ff".
    const std::uint32_t rgb = ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
    return QStringLiteral("#%1").arg(rgb, 6, 16, QLatin1Char('0'));
}

std::vector<double> widened(const std::vector<float>& values) {
    return {values.begin(), values.end()};
}

py::list layersOf(const TFilmDataSource& source) {
    py::list layers;
    for (const TFilmLayer& layer : source.Layers)
        layers.append(py::dict(py::arg("name") = layer.Name, py::arg("thickness") = layer.Thickness,
                               py::arg("density") = layer.BulkDensity,
                               py::arg("elements") = layer.ElementCount,
                               py::arg("colour") = colourText(layer.Color)));
    return layers;
}

py::dict elementsOf(const TFilmDataSource& source) {
    // Element k lies between boundaries k and k + 1, so there is one boundary more than elements.
    // Boundaries 0, 1, 3 give the lower edges 0, 1 and the upper edges 1, 3.
    const std::vector<double> bounds = widened(source.Boundaries);
    std::vector<int> layer;
    // Writes each layer's index once per element: layers of 2 and 3 elements give 0, 0, 1, 1, 1. A
    // negative count is taken as 0, as it would turn into a huge number when cast to an unsigned
    // size.
    for (int k = 0; k < int(source.Layers.size()); ++k)
        layer.insert(layer.end(), std::size_t(std::max(source.Layers[k].ElementCount, 0)), k);
    // Forces exactly one entry per element. Surplus entries are cut off and missing ones go to the
    // last layer: with 6 elements, the 5 entries above gain another 1. Without layers the filler
    // is -1.
    layer.resize(std::size_t(source.ElementCount), int(source.Layers.size()) - 1);
    return py::dict(py::arg("centre") = DoubleArray(widened(source.Centres)),
                    py::arg("lower") = DoubleArray({bounds.begin(), bounds.end() - 1}),
                    py::arg("upper") = DoubleArray({bounds.begin() + 1, bounds.end()}),
                    py::arg("layer") = py::array_t<int>(py::ssize_t(layer.size()), layer.data()),
                    py::arg("density") = DoubleArray(widened(source.ElementDensity)));
}

// Films from a result folder carry long-wave radiation where the others carry rain. The pairs
// share the same record slots, so only the reader's type tells which name, unit and conversion
// apply.
std::vector<BoundaryQuantity> boundaryQuantitiesOf(const TFilmDataSource& source) {
    const bool resultFolder = dynamic_cast<const TDATFile*>(&source) != nullptr;
    return {BoundaryQuantity::AirTemperature1,
            BoundaryQuantity::AirTemperature2,
            BoundaryQuantity::Humidity1,
            BoundaryQuantity::Humidity2,
            BoundaryQuantity::Radiation1,
            BoundaryQuantity::Radiation2,
            resultFolder ? BoundaryQuantity::LongWave1 : BoundaryQuantity::Rain1,
            resultFolder ? BoundaryQuantity::LongWave2 : BoundaryQuantity::Rain2};
}

MouldSensitivity sensitivityOf(const QString& name) {
    const std::optional<MouldSensitivity> sensitivity = MouldSensitivityFromName(name);
    if (!sensitivity)
        throw TArgumentFault(QStringLiteral("class \"%1\" is none of very-sensitive, sensitive, "
                                            "medium-resistant, resistant")
                                 .arg(name));
    return *sensitivity;
}

// Accepts fewer names than Scan does: vapour_pressure and dewpoint are refused here.
CourseQuantity courseQuantityOf(const QString& name) {
    if (name == u"temperature")
        return CourseQuantity::Temperature;
    if (name == u"humidity")
        return CourseQuantity::RelativeHumidity;
    if (name == u"water_content")
        return CourseQuantity::WaterContent;
    throw TArgumentFault(
        QStringLiteral("quantity \"%1\" is none of temperature, humidity, water_content")
            .arg(name));
}

// One value of every step of a course, as a float64 array.
template <typename Value>
py::array courseColumn(const std::vector<CourseStep>& steps, Value value) {
    // std::invoke lets the value be either a member pointer such as &CourseStep::Hours or a lambda
    // that computes something from the step.
    std::vector<double> column;
    column.reserve(steps.size());
    for (const CourseStep& step : steps)
        column.push_back(double(std::invoke(value, step)));
    return DoubleArray(std::move(column));
}

py::array courseDates(const std::vector<CourseStep>& steps) {
    std::vector<std::int64_t> minutes;
    minutes.reserve(steps.size());
    for (const CourseStep& step : steps)
        minutes.push_back(FilmDateMinutes(step.Date));
    return DateArray(std::move(minutes));
}

} // namespace

// A film can fail to open in three ways: the reader throws, the extension has no reader, or the
// reader reports itself invalid. Each ends in a TFilmFault with the path, so a constructed handle
// has a valid reader until Close.
TFilmHandle::TFilmHandle(const QString& path, bool absoluteYears)
    : m_path(path)
    , m_owner(std::make_unique<THeadlessFilmOwner>(absoluteYears, true)) {
    try {
        m_source = CreateFilmDataSource(m_owner.get(), path);
    } catch (const std::exception& e) {
        throw TFilmFault(path, QString::fromUtf8(e.what()));
    }
    if (!m_source)
        throw TFilmFault(path, QStringLiteral("not a film (unknown extension)"));
    if (!m_source->Valid) {
        const QString reason = m_source->OpenError();
        throw TFilmFault(path,
                         reason.isEmpty() ? QStringLiteral("the film cannot be opened") : reason);
    }
    try {
        // The count comes from the step GoToStep returns, not from LastStep itself: a return of 97
        // gives 98 steps, even if LastStep is 100. A negative LastStep means a film without steps.
        m_stepCount = m_source->LastStep >= 0 ? m_source->GoToStep(m_source->LastStep) + 1 : 0;
    } catch (const std::exception& e) {
        throw TFilmFault(path, QString::fromUtf8(e.what()));
    }
}

// Defined here because the header only forward-declares the reader and its owner, and unique_ptr
// needs complete types to delete them. The reader is declared after the owner and so is destroyed
// first, while the owner it was given still exists.
TFilmHandle::~TFilmHandle() = default;

// The inner lambda limits how long the lock and the released GIL last: at its end the lock is
// freed, then the GIL is taken back, and only then may Raise touch Python. The work passed in runs
// without the GIL and must not use Python objects.
template <typename Work> auto TFilmHandle::withReader(Work work) {
    const TPythonInterrupt interrupt;
    auto result = [&] {
        py::gil_scoped_release released;
        // Taken only after the GIL is released. A thread waiting here with the GIL would block the
        // read in progress as soon as that read looked for Ctrl+C.
        const std::lock_guard lock(m_reading);
        // Another thread may have closed the film meanwhile.
        RequireOpen(m_source != nullptr);
        // The check for a closed film stands outside this block, so its error keeps its own type.
        // Argument faults pass unchanged as well; other standard exceptions become a film fault.
        try {
            return work(interrupt);
        } catch (const TArgumentFault&) {
            throw;
        } catch (const std::exception& e) {
            // The readers' errors name the file or not: named once either way.
            throw TFilmFault(m_path, QString::fromUtf8(e.what()));
        }
    }();
    // Throws if Ctrl+C came during the read, so a result that was cut short is not handed on.
    interrupt.Raise();
    return result;
}

void TFilmHandle::Close() {
    // Without the GIL: a read that holds the reader may need it to look for Ctrl+C.
    py::gil_scoped_release released;
    // Takes both mutexes without risk of a deadlock between them, so neither a running read nor a
    // look loses the reader midway. A second Close finds nothing left to reset.
    const std::scoped_lock lock(m_reading, m_looking);
    m_source.reset();
}

// Hands the lock to the caller, and the returned reference may be used only while that lock lives.
// A read may be moving the reader at the same moment, so callers may touch only what reading does
// not change. Waiting here with the GIL held is short, as Close does not need the GIL while it
// holds m_looking.
const TFilmDataSource& TFilmHandle::lookAt(std::unique_lock<std::mutex>& lock) const {
    lock = std::unique_lock(m_looking);
    RequireOpen(m_source != nullptr);
    return *m_source;
}

bool TFilmHandle::Closed() const {
    const std::lock_guard lock(m_looking);
    return !m_source;
}

// Close leaves the owner alone, so this needs no lock and still works on a closed film.
bool TFilmHandle::AbsoluteYears() const {
    return m_owner->AbsoluteYears();
}

py::dict TFilmHandle::Info() const {
    // Has to live until the dict is complete, because the layers and elements are still read from
    // the source while it is built.
    std::unique_lock<std::mutex> open;
    const TFilmDataSource& s = lookAt(open);
    const auto [first, last] = s.DateRange();
    return py::dict(
        py::arg("path") = m_path, py::arg("title") = m_owner->Title(),
        py::arg("location") = s.Location, py::arg("steps") = m_stepCount,
        py::arg("first_date") = DateScalar(first), py::arg("last_date") = DateScalar(last),
        py::arg("start_date") = DateScalar(s.StartDate), py::arg("total_hours") = s.TotalHours,
        py::arg("time_step") = double(s.TimeStep), py::arg("layers") = layersOf(s),
        py::arg("elements") = elementsOf(s), py::arg("units") = Units(true));
}

py::dict TFilmHandle::Units(bool si) {
    py::dict units;
    for (const auto& [name, unit] : QuantityUnitList(si))
        units[py::cast(name)] = unit;
    return units;
}

int TFilmHandle::Element(std::optional<int> element, std::optional<double> depthCm) const {
    std::unique_lock<std::mutex> open;
    const TFilmDataSource& s = lookAt(open);
    // True when both or neither are given, the two cases that do not name exactly one element.
    if (element.has_value() == depthCm.has_value())
        throw TArgumentFault(QStringLiteral("give either element or depth"));
    if (element) {
        // With 10 elements, -1 becomes 9 and -10 becomes 0, while -11 becomes -1 and is refused.
        // The message shows the number as the caller gave it.
        const int index = *element < 0 ? *element + s.ElementCount : *element;
        if (index < 0 || index >= s.ElementCount)
            throw TArgumentFault(QStringLiteral("element %1 does not exist (the film has %2)")
                                     .arg(*element)
                                     .arg(s.ElementCount));
        return index;
    }
    const int index = TElementCourse::ElementAtDepth(s, *depthCm);
    if (index < 0)
        throw TArgumentFault(QStringLiteral("depth %1 cm lies outside the component (%2 to %3 cm)")
                                 .arg(*depthCm)
                                 .arg(s.Boundaries.front())
                                 .arg(s.Boundaries.back()));
    return index;
}

py::dict TFilmHandle::Scan(const std::vector<QString>& quantities, const std::vector<int>& elements,
                           bool boundary, int first, int stop, int stride,
                           std::optional<double> from, std::optional<double> to, bool ip) {
    // Names, elements and climate series are all settled before the read starts, so a wrong
    // argument fails without moving the reader.
    std::vector<ElementQuantity> parsed;
    for (const QString& name : quantities) {
        const std::optional<ElementQuantity> quantity = ElementQuantityFromName(name);
        if (!quantity)
            throw TArgumentFault(QStringLiteral("quantity \"%1\" is none of temperature, "
                                                "humidity, vapour_pressure, water_content, "
                                                "dewpoint")
                                     .arg(name));
        parsed.push_back(*quantity);
    }
    std::vector<int> columns;
    // Goes through Element for its range check and for negative numbers, so the scan receives
    // plain indices.
    for (const int element : elements)
        columns.push_back(Element(element, std::nullopt));
    const StepSelection selection{first, stop, stride, from.value_or(-kNoDate),
                                  to.value_or(kNoDate)};
    std::vector<BoundaryQuantity> climate;
    if (boundary) {
        // The lock ends with this block, before the scan begins. If it lasted longer, another
        // thread's look would wait for it with the GIL held, and the scan may need the GIL to
        // check for Ctrl+C.
        std::unique_lock<std::mutex> open;
        climate = boundaryQuantitiesOf(lookAt(open));
    }
    TStepScan scan(parsed, columns, climate, !ip);
    // The scan object lives outside the lambda and keeps the results. The 0 is returned only
    // because withReader stores the result in a variable, which cannot be void.
    withReader([&](const TPythonInterrupt& interrupt) {
        scan.Run(*m_source, selection, m_stepCount, interrupt);
        return 0;
    });
    py::dict result;
    // From here the scan's buffers are moved out, so each can be used only once. Index k matches
    // the order in which the quantities were passed in, and a quantity named twice ends up under
    // one key.
    result["hours"] = DoubleArray(std::move(scan.Hours()));
    result["dates"] = DateArray(std::move(scan.DateMinutes()));
    for (std::size_t k = 0; k < parsed.size(); ++k)
        result[py::cast(ElementQuantityName(parsed[k]))] =
            SingleTable(scan.TakeElementValues(k), scan.Rows(), columns.size());
    for (std::size_t k = 0; k < climate.size(); ++k)
        result[py::cast(BoundaryQuantityName(climate[k]))] =
            DoubleArray(std::move(scan.BoundaryValues(k)));
    return result;
}

// Copies the element's steps out of the reader, so that callers can evaluate them after the lock
// is gone. The callback answers false once Ctrl+C is noticed, and withReader then raises instead
// of returning a partial course.
TElementCourse TFilmHandle::collect(int element, std::optional<double> from,
                                    std::optional<double> to) {
    TElementCourse course = withReader([&](const TPythonInterrupt& interrupt) {
        TElementCourse collected;
        collected.Collect(
            *m_source, element, [&](int, int) { return !interrupt.Requested(); },
            from.value_or(-kNoDate), to.value_or(kNoDate));
        return collected;
    });
    // Spares the callers an empty course: they can rely on at least one step.
    if (course.Steps().empty())
        throw TArgumentFault(
            QStringLiteral("%1: no step of the film lies in the period").arg(m_path));
    return course;
}

py::dict TFilmHandle::Course(int element, std::optional<double> from, std::optional<double> to,
                             bool ip) {
    const TElementCourse course = collect(Element(element, std::nullopt), from, to);
    const std::vector<CourseStep>& steps = course.Steps();
    py::dict result(py::arg("hours") = courseColumn(steps, &CourseStep::Hours),
                    py::arg("dates") = courseDates(steps),
                    py::arg("duration") = courseColumn(steps, &CourseStep::Duration));
    // Relies on Temperature being the first enumerator and Dewpoint the last. A quantity added
    // after Dewpoint would be left out until this bound is changed.
    for (int k = 0; k <= int(ElementQuantity::Dewpoint); ++k)
        result[py::cast(ElementQuantityName(
            ElementQuantity(k)))] = courseColumn(steps, [quantity = ElementQuantity(k),
                                                         ip](const CourseStep& step) {
            // ElementQuantityValue reads by position: temperature, water content, humidity.
            // Another order would compile and give wrong numbers without an error.
            const float values[3] = {step.Temperature, step.WaterContent, step.RelativeHumidity};
            return ElementQuantityValue(quantity, values, !ip);
        });
    return result;
}

py::dict TFilmHandle::Assess(int element, const QString& speedClass,
                             const std::optional<QString>& maximumClass,
                             std::optional<double> decline, std::optional<double> from,
                             std::optional<double> to) {
    MouldSettings settings;
    // Unnamed choices follow the growth-speed class: Mmax of the same class, its usual Cmat.
    settings.SpeedClass = sensitivityOf(speedClass);
    settings.MaximumClass = maximumClass ? sensitivityOf(*maximumClass) : settings.SpeedClass;
    settings.DeclineFactor = decline.value_or(DefaultDeclineFactor(settings.SpeedClass));
    // The negated test refuses NaN as well as negative values.
    if (!(settings.DeclineFactor >= 0))
        throw TArgumentFault(QStringLiteral("decline must not be negative"));
    const TElementCourse course = collect(Element(element, std::nullopt), from, to);
    const std::vector<CourseStep>& steps = course.Steps();
    // Not const, so that the index and the running means can be moved into the arrays below.
    MouldAssessment result = MouldAssessment::Evaluate(steps, settings);
    return py::dict(
        py::arg("speed_class") = MouldSensitivityName(settings.SpeedClass),
        py::arg("max_class") = MouldSensitivityName(settings.MaximumClass),
        py::arg("decline") = settings.DeclineFactor, py::arg("maximum_index") = result.MaximumIndex,
        py::arg("maximum_date") = DateScalar(result.MaximumDate), py::arg("passed") = result.Passed,
        py::arg("ashrae160_hours") = result.Ashrae.Hours,
        py::arg("ashrae160_assessed_hours") = result.Ashrae.AssessedHours,
        py::arg("ashrae160_unassessed_hours") = result.Ashrae.UnassessedHours,
        py::arg("ashrae160_passed") = result.Ashrae.Passed, py::arg("dates") = courseDates(steps),
        py::arg("hours") = courseColumn(steps, &CourseStep::Hours),
        py::arg("temperature") = courseColumn(steps, &CourseStep::Temperature),
        py::arg("humidity") = courseColumn(steps, &CourseStep::RelativeHumidity),
        py::arg("index") = DoubleArray(std::move(result.Index)),
        py::arg("ashrae160_mean_temperature") =
            DoubleArray(std::move(result.Ashrae.MeanTemperature)),
        py::arg("ashrae160_mean_humidity") = DoubleArray(std::move(result.Ashrae.MeanHumidity)));
}

// Finds the periods at one element in which a quantity stays beyond the threshold. There is no
// choice of units here: the threshold is compared with the course's values as the film stores
// them.
py::dict TFilmHandle::Events(int element, const QString& quantity, bool above, double threshold,
                             double minimumHours, std::optional<double> from,
                             std::optional<double> to) {
    ThresholdRule rule;
    rule.Quantity = courseQuantityOf(quantity);
    rule.Above = above;
    rule.Threshold = threshold;
    rule.MinimumHours = minimumHours;
    if (!(minimumHours >= 0))
        throw TArgumentFault(QStringLiteral("min_hours must not be negative"));
    const TElementCourse course = collect(Element(element, std::nullopt), from, to);
    const ThresholdEvents found = ThresholdEvents::Find(course.Steps(), rule);
    // Parallel arrays with one entry per event. A period without events gives empty arrays, not an
    // error; only a period without steps is refused, by collect.
    std::vector<double> starts, ends, hours, extremes;
    for (const ThresholdEvent& event : found.Events) {
        starts.push_back(event.Start);
        ends.push_back(event.End);
        hours.push_back(event.Hours);
        extremes.push_back(event.Extreme);
    }
    return py::dict(py::arg("start") = DateArray(starts), py::arg("end") = DateArray(ends),
                    py::arg("hours") = DoubleArray(std::move(hours)),
                    py::arg("extreme") = DoubleArray(std::move(extremes)),
                    py::arg("total_hours") = found.TotalHours);
}

} // namespace kinetra
