#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace kinetra {

class TProgressSink;

class TFilmDataSource;

// One stored step of a film at one element, in SI units.
struct CourseStep {
    double Hours = 0;           // film hours since hour 0
    double Date = 0;            // days since 1899-12-30, as the film shows it
    double Duration = 0;        // hours to the next stored step; for the film's last one its time
                                // step, cut at the film's end (TotalHours)
    float Temperature = 0;      // °C
    float RelativeHumidity = 0; // %
    float WaterContent = 0;     // kg/m³
};

// The time course of one element of a film: every stored step from the first to the last, or
// those of a period. Collecting moves the film and leaves it at the step it showed before.
class TElementCourse {
public:
    // Called after each step read with the count of steps read and the film's step count;
    // returning false cancels the collection.
    using Progress = std::function<bool(int done, int total)>;
    // Called with each run of consecutive steps kept, after they were recorded, as records in the
    // layout of the source's Values, that many singles apart, with their shown dates: a caller
    // that needs more of a step than CourseStep holds reads it here.
    using StepSink =
        std::function<void(const float* records, const double* dates, std::size_t count)>;

    // The element whose span (`Boundaries`, cm) holds `depthCm`; a depth on a boundary belongs
    // to the element before it. -1 when the depth lies outside the component.
    static int ElementAtDepth(const TFilmDataSource& source, double depthCm);

    // Collects element `element` (0 <= element < ElementCount of a valid film) of `source`,
    // keeping the steps whose shown date lies in [from, to] (days since 1899-12-30). Returns
    // false, with the steps read so far, when `progress` cancels. A reader error ends the
    // collection with the film back at its step, and propagates.
    bool Collect(TFilmDataSource& source, int element, const Progress& progress = {},
                 double from = -1e300, double to = 1e300);

    // The same over every stored step, reported to `progress` (whose Cancel ends it); the
    // report is closed afterwards.
    bool Collect(TFilmDataSource& source, int element, TProgressSink& progress);

    StepSink OnSteps;
    // False: the steps go only to OnSteps, and Steps stays empty.
    bool KeepSteps = true;
    // The collection starts at this step (0: the first), e.g. to add the steps a film took in
    // while it grows.
    int FirstStep = 0;

    const std::vector<CourseStep>& Steps() const { return m_steps; }
    int Element() const { return m_element; }
    // The element's layer name and centre (cm) as the collection found them.
    const QString& LayerName() const { return m_layerName; }
    double CentreCm() const { return m_centreCm; }

private:
    void record(const float* r, double date);
    void finishDurations(double timeStep);
    bool readSteps(TFilmDataSource& source, const Progress& progress, double from, double to);

    std::vector<CourseStep> m_steps;
    std::vector<double> m_runDates; // of the kept steps not yet handed to OnSteps
    int m_element = 0;
    QString m_layerName;
    double m_centreCm = 0;
};

} // namespace kinetra
