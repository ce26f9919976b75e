#pragma once

#include "common/NumberFormat.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace kinetra {

class TFilmCanvas;
class TProgressSink;

// How the film shows one of its curves: the course shows and writes it the same way.
struct TCourseCurve {
    QString Name;            // translated
    QString Unit;            // unbracketed
    QString BracketedUnit;   // as the film's exports write it
    std::uint32_t Color = 0; // 0x00BBGGRR
    bool Visible = true;
};

// The time course of one element of a film as its curves show it: one slot per stored step,
// in the film's display units, with the measured data of the film's sensors at the element.
class TCourseData {
public:
    // Reads every stored step of the canvas's film at `element` (0 <= element < ElementCount)
    // and the measured data near it. The film ends at the step it showed, not redrawn. False
    // when `progress` was cancelled; a reader error propagates with the film back at its step.
    bool Collect(TFilmCanvas& canvas, int element, TProgressSink& progress);
    // Adds the steps the film took in since the course was collected (a film still being
    // written); the film ends at the step it showed. False when there were none. A reader error
    // propagates with the course as it was.
    bool Extend(TFilmCanvas& canvas);

    // The course window's title and the export's second line: layer name and position.
    QString Title() const { return LayerName + u' ' + PositionText; }
    // Whether a sensor was found at the element and has a value to show.
    bool HasMeasuredTemperature() const;
    bool HasMeasuredHumidity() const;

    // Slots that no step reached keep the time 0 and the values 0.
    std::vector<double> Times; // days since 1899-12-30, as the film shows them
    std::vector<double> Temperature;
    std::vector<double> Dewpoint;
    std::vector<double> Humidity; // relative humidity or vapour pressure
    std::vector<double> WaterContent;
    std::vector<double> LayerMeanWaterContent;
    // One slot of kNoValue without measured data.
    std::vector<double> MeasuredTimes{kNoValue};
    std::vector<double> MeasuredTemperature{kNoValue};
    std::vector<double> MeasuredHumidity{kNoValue};

    int Element = -1;
    int Layer = 0;
    QString LayerName;
    QString FilmPath;
    QString PositionText; // element centre in the display length unit, 4 significant digits
    bool AbsoluteYears = false;
    TCourseCurve TemperatureCurve;
    TCourseCurve DewpointCurve;
    TCourseCurve WaterContentCurve;
    TCourseCurve HumidityCurve;
    QString MeasuredTemperatureTitle; // empty: no sensor at the element
    std::uint32_t MeasuredTemperatureColor = 0;
    QString MeasuredHumidityTitle;
    std::uint32_t MeasuredHumidityColor = 0;

private:
    void describe(const TFilmCanvas& canvas, int element);
    // Reads the steps from `first` on into the slots after the ones there.
    bool collectFrom(TFilmCanvas& canvas, int first, TProgressSink* progress);
    void collectMeasured(const TFilmCanvas& canvas);
};

} // namespace kinetra
