/*
 * Condenses one element's course into what a timeline shows: daily bands of humidity and
 * temperature, threshold periods and the dates on which the mould index reaches two levels.
 * OfCourse does the work on steps already in memory. Scan opens a film of its own, collects the
 * course, passes it to OfCourse and then adds the layer name.
 */
#include "assessment/TimelineTrack.h"

#include "film/FilmDataSource.h"
#include "film/FilmDataSourceFactory.h"
#include "film/HeadlessFilmOwner.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace kinetra {

using namespace Qt::StringLiterals;

namespace {

constexpr double kGrowthStarts = 1;
constexpr double kGrowthVisible = 3;

// `index` runs parallel to the steps, and the bound on both sizes keeps a shorter list from being
// overrun. No date is returned when the level is not reached.
std::optional<double> firstDateReaching(const std::vector<CourseStep>& steps,
                                        const std::vector<double>& index, double level) {
    for (std::size_t k = 0; k < index.size() && k < steps.size(); ++k)
        if (index[k] >= level)
            return steps[k].Date;
    return std::nullopt;
}

// Expects finite values, which OfCourse has checked; a NaN would make the result of min and max
// depend on the order of their arguments.
void widen(TTimelineTrack::Day& day, const CourseStep& step) {
    day.MinimumHumidity = std::min(day.MinimumHumidity, step.RelativeHumidity);
    day.MaximumHumidity = std::max(day.MaximumHumidity, step.RelativeHumidity);
    day.MinimumTemperature = std::min(day.MinimumTemperature, step.Temperature);
    day.MaximumTemperature = std::max(day.MaximumTemperature, step.Temperature);
}

} // namespace

TTimelineTrack TTimelineTrack::OfCourse(const std::vector<CourseStep>& steps, int element,
                                        const MouldSettings& mould, const ThresholdRule& rule) {
    TTimelineTrack track;
    track.Element = element;
    for (const CourseStep& step : steps) {
        // Such a step is missing from the bands only; the events and the mould index below are
        // still worked out from the full course.
        if (!std::isfinite(step.RelativeHumidity) || !std::isfinite(step.Temperature))
            continue;
        // The whole part of the date is the day: 36526.25 and 36526.75 share day 36526. Only the
        // latest entry is compared, so steps must come in date order, or a day would appear twice.
        // A day without usable steps gets no entry.
        const double day = std::floor(step.Date);
        if (track.Days.empty() || std::floor(track.Days.back().Date) != day)
            track.Days.push_back({step.Date, step.RelativeHumidity, step.RelativeHumidity,
                                  step.Temperature, step.Temperature});
        else
            widen(track.Days.back(), step);
    }
    track.Events = ThresholdEvents::Find(steps, rule).Events;
    const MouldAssessment assessment = MouldAssessment::Evaluate(steps, mould);
    track.GrowthStarts = firstDateReaching(steps, assessment.Index, kGrowthStarts);
    track.GrowthVisible = firstDateReaching(steps, assessment.Index, kGrowthVisible);
    return track;
}

std::optional<TTimelineTrack> TTimelineTrack::Scan(const QString& path, bool absoluteYears,
                                                   int element, const MouldSettings& mould,
                                                   const ThresholdRule& rule,
                                                   TProgressSink& progress) {
    // Declared before the source so that it is destroyed after it; the film is opened with a
    // pointer to this owner.
    THeadlessFilmOwner owner(absoluteYears, true);
    const std::unique_ptr<TFilmDataSource> source = OpenValidFilm(&owner, path);
    // Checked before the pass over the film, so a wrong element number fails at once and the
    // message names the film.
    if (element < 0 || element >= source->ElementCount)
        throw std::runtime_error(
            (path + u": the film has no element %1"_s.arg(element)).toStdString());
    TElementCourse course;
    if (!course.Collect(*source, element, progress))
        return std::nullopt;
    TTimelineTrack track = OfCourse(course.Steps(), element, mould, rule);
    // OfCourse sees only steps and an element number, so the layer name has to come from the
    // collected course.
    track.Layer = course.LayerName();
    return track;
}

} // namespace kinetra
