#include "film/ElementCourse.h"

#include "common/FilmCalendar.h"
#include "common/ProgressSink.h"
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

bool TElementCourse::Collect(TFilmDataSource& source, int element, TProgressSink& progress) {
    progress.ClearCancel();
    const bool complete = Collect(source, element, [&progress](int done, int total) {
        progress.ShowProgress(total, 0);
        progress.SetProgress(done);
        return !progress.CancelRequested();
    });
    progress.CloseProgress();
    return complete;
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
    const int total = source.LastStep + 1 - FirstStep;
    double nextHours = -1; // time of the step after the period, when one was read
    bool complete = true;
    bool stop = false;
    int done = 0;
    m_steps.reserve(size_t(std::max(total, 0)));
    if (FirstStep > 0)
        source.GoToStep(FirstStep);
    else
        source.First();
    if (source.Values.empty())
        return true;
    const std::size_t width = source.Values.size();
    // CurrentDate, with the shown start's calendar (the same for every step) worked out once.
    const TFilmHoursAfter start(source.ShownStartDate());
    source.ScanForward([&](const float* records, std::size_t count) {
        std::size_t taken = 0;
        std::size_t keptFrom = 0;
        // Hands the kept steps before `taken` that were not handed yet.
        const auto hand = [&] {
            if (OnSteps && taken > keptFrom)
                OnSteps(records + keptFrom * width, m_runDates.data(), taken - keptFrom);
            m_runDates.clear();
            keptFrom = taken;
        };
        while (taken < count && !stop && done < total) {
            const float* r = records + taken * width;
            const double date = start(r[kSlotTime]);
            if (date > to) {
                nextHours = r[kSlotTime];
                stop = true;
                break;
            }
            if (date >= from) {
                m_runDates.push_back(date);
                if (KeepSteps)
                    record(r, date);
            } else {
                hand();
                keptFrom = taken + 1;
            }
            ++taken;
            ++done;
            if (progress && !progress(done, total)) {
                complete = false;
                stop = true;
            }
        }
        hand();
        return TFilmDataSource::RunTaken{taken, !stop && done < total};
    });
    // The last step of a period lasts until the step after it; the film's last one a time step,
    // but never past the film's end.
    if (!m_steps.empty()) {
        const double last = m_steps.back().Hours;
        finishDurations(nextHours >= 0
                            ? nextHours - last
                            : std::clamp(source.TotalHours - last, 0.0, double(source.TimeStep)));
    }
    return complete;
}

void TElementCourse::record(const float* r, double date) {
    const size_t slot = kFilmHeaderSlots + 3 * size_t(m_element);
    CourseStep step;
    step.Hours = r[kSlotTime];
    step.Date = date;
    step.Temperature = r[slot];
    step.WaterContent = r[slot + 1];
    step.RelativeHumidity = r[slot + 2];
    m_steps.push_back(step);
}

void TElementCourse::finishDurations(double lastDuration) {
    for (size_t k = 0; k + 1 < m_steps.size(); ++k)
        m_steps[k].Duration = m_steps[k + 1].Hours - m_steps[k].Hours;
    if (!m_steps.empty())
        m_steps.back().Duration = lastDuration;
}

} // namespace kinetra
