#include "film/ElementCourse.h"

#include "common/FilmCalendar.h"
#include "film/FilmDataSource.h"

#include <algorithm>

namespace kinetra {

namespace {

double hoursOf(const TFilmDataSource& source) {
    return source.Values[kSlotTime];
}

// SeekDate meets a date to the minute; films with shorter steps are then stepped to the exact
// step by its time.
void returnToStep(TFilmDataSource& source, double hours, double date) {
    source.SeekDate(date);
    while (hoursOf(source) < hours && !source.AtLimit(false))
        source.Next();
    while (hoursOf(source) > hours && !source.AtLimit(true))
        source.Previous();
}

QString layerNameOf(const TFilmDataSource& source, int element) {
    int cumulative = 0;
    for (const TFilmLayer& layer : source.Layers) {
        cumulative += layer.ElementCount;
        if (cumulative > element)
            return layer.Name;
    }
    return {};
}

} // namespace

int TElementCourse::ElementAtDepth(const TFilmDataSource& source, double depthCm) {
    // Films keep boundaries as singles in metres: 8 cm may read 7.9999995. A depth within a
    // micrometre of a boundary lies on it.
    constexpr double kToleranceCm = 1e-4;
    if (source.ElementCount <= 0 || !(depthCm >= source.Boundaries.front() - kToleranceCm))
        return -1;
    for (int i = 0; i < source.ElementCount; ++i)
        if (depthCm <= source.Boundaries[size_t(i) + 1] + kToleranceCm)
            return i;
    return -1;
}

bool TElementCourse::Collect(TFilmDataSource& source, int element, const Progress& progress,
                             double from, double to) {
    m_steps.clear();
    m_element = element;
    m_layerName = layerNameOf(source, element);
    m_centreCm = source.Centres.at(size_t(element));
    const double shownHours = hoursOf(source);
    const double shownDate = source.CurrentDate();
    bool complete = false;
    try {
        complete = readSteps(source, progress, from, to);
    } catch (...) {
        try {
            returnToStep(source, shownHours, shownDate);
        } catch (...) {
            // The first error is the one to report.
        }
        throw;
    }
    returnToStep(source, shownHours, shownDate);
    return complete;
}

bool TElementCourse::readSteps(TFilmDataSource& source, const Progress& progress, double from,
                               double to) {
    const int total = source.LastStep + 1;
    double nextHours = -1; // time of the step after the period, when one was read
    bool complete = true;
    m_steps.reserve(size_t(std::max(total, 0)));
    source.First();
    // CurrentDate, with the shown start's calendar (the same for every step) worked out once.
    const TFilmHoursAfter start(source.ShownStartDate());
    for (int done = 1;; ++done) {
        const double date = source.Values.empty() ? 0.0 : start(source.Values[kSlotTime]);
        if (date > to) {
            nextHours = hoursOf(source);
            break;
        }
        if (date >= from)
            record(source, date);
        if (progress && !progress(done, total)) {
            complete = false;
            break;
        }
        if (done >= total || source.AtLimit(false))
            break;
        source.Next();
    }
    // The last step of a period lasts until the step after it; the film's last one a time step.
    finishDurations(nextHours >= 0 && !m_steps.empty() ? nextHours - m_steps.back().Hours
                                                       : source.TimeStep);
    return complete;
}

void TElementCourse::record(const TFilmDataSource& source, double date) {
    const size_t slot = kFilmHeaderSlots + 3 * size_t(m_element);
    CourseStep step;
    step.Hours = hoursOf(source);
    step.Date = date;
    step.Temperature = source.Values[slot];
    step.WaterContent = source.Values[slot + 1];
    step.RelativeHumidity = source.Values[slot + 2];
    m_steps.push_back(step);
    if (OnStep)
        OnStep(source);
}

void TElementCourse::finishDurations(double lastDuration) {
    for (size_t k = 0; k + 1 < m_steps.size(); ++k)
        m_steps[k].Duration = m_steps[k + 1].Hours - m_steps[k].Hours;
    if (!m_steps.empty())
        m_steps.back().Duration = lastDuration;
}

} // namespace kinetra
