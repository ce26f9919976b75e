/*
 * Turns the stored steps of a film into comparable figures per element: temperature minimum, hours
 * above 80 and 95 % humidity, mean humidity, mould verdicts and water content by year. Summarise
 * reads the film once, gathers three values per step and position, and then rebuilds one course
 * per position for OfCourse. OfCourse needs no film, so a course from elsewhere can be judged the
 * same way. Positions usually come from InterfacePositions, which pairs the elements on both sides
 * of a layer boundary.
 */
#include "assessment/StudySummary.h"

#include "assessment/ThresholdEvents.h"
#include "film/FilmDataSource.h"

#include <cmath>

namespace kinetra {

namespace {

constexpr double kYearHours = 8760; // a year of the film calendar

// MinimumHours stays at its default of 0, so a single step above the limit counts too. The
// comparison is strict: a step at exactly 80 % adds nothing to the hours above 80.
double hoursAbove(const std::vector<CourseStep>& steps, double humidity) {
    ThresholdRule rule;
    rule.Quantity = CourseQuantity::RelativeHumidity;
    rule.Above = true;
    rule.Threshold = humidity;
    return ThresholdEvents::Find(steps, rule).TotalHours;
}

// Steps of 1 h at 60 % and 3 h at 80 % give (60 + 240) / 4 = 75 %. With `lastStepHours` = 1 the
// second step, being the last, weighs 1 h instead and the mean becomes 70 %.
double meanHumidity(const std::vector<CourseStep>& steps, std::optional<double> lastStepHours) {
    double sum = 0;
    double hours = 0;
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const CourseStep& step = steps[k];
        // A step without a finite humidity is left out of both sums; adding its hours alone would
        // pull the mean down, and one NaN would spoil the whole sum.
        if (!std::isfinite(step.RelativeHumidity))
            continue;
        const double weight =
            k + 1 == steps.size() ? lastStepHours.value_or(step.Duration) : step.Duration;
        sum += double(step.RelativeHumidity) * weight;
        hours += weight;
    }
    // NaN marks a course with no weighted finite value, so it can't be mistaken for 0 % humidity.
    return hours > 0 ? sum / hours : std::nan("");
}

// Cuts the course into film years. The steps must not be empty, since the first one sets the
// origin, and Hours must rise. Neighbouring years share their boundary step: with hourly steps
// from hour 0, year 1 runs from hour 0 to 8760 and year 2 starts at that same step, so no hours
// fall between them.
std::vector<TYearWater> yearsOf(const std::vector<CourseStep>& steps) {
    std::vector<TYearWater> years;
    const double origin = steps.front().Hours;
    std::size_t first = 0;
    for (;;) {
        // Year ends are counted from the origin rather than from the previous year's last step, so
        // uneven steps don't shift later years.
        const double end = origin + kYearHours * double(years.size() + 1);
        std::size_t last = first;
        // The small tolerance lets a step that should lie at the year's end, but is a rounding
        // error past it, still close the year.
        while (last + 1 < steps.size() && steps[last + 1].Hours <= end + 1e-6)
            ++last;
        // No further step lies within this year: either the course is used up, which also covers a
        // course of a single step and yields no year, or the next step lies beyond the year's end.
        if (last == first) {
            if (first + 1 >= steps.size())
                break;
            last = first + 1; // a gap of more than a year: the year ends at the next step
        }
        TYearWater year;
        year.Year = int(years.size()) + 1;
        year.From = steps[first].Date;
        year.To = steps[last].Date;
        year.Hours = steps[last].Hours - steps[first].Hours;
        year.Start = steps[first].WaterContent;
        year.End = steps[last].WaterContent;
        years.push_back(year);
        if (last + 1 >= steps.size())
            break;
        first = last;
    }
    return years;
}

// Adds up element counts until they pass the element. With layers of 3 and 5 elements, element 3
// is not below 3 but is below 8, so it belongs to the second layer.
QString layerNameOf(const TFilmDataSource& source, int element) {
    int end = 0;
    for (const TFilmLayer& layer : source.Layers) {
        end += layer.ElementCount;
        if (element < end)
            return layer.Name;
    }
    return {};
}

} // namespace

// With layers of 3 and 5 elements the one boundary gives positions 2 and 3, both with Interface 1.
// The last layer has no boundary after it, hence the k + 1 in the loop condition.
std::vector<TSummaryPosition> TStudySummary::InterfacePositions(const TFilmDataSource& source,
                                                                const MouldSettings& mould) {
    std::vector<TSummaryPosition> positions;
    int element = 0;
    for (std::size_t k = 0; k + 1 < source.Layers.size(); ++k) {
        element += source.Layers[k].ElementCount;
        // Layers without elements at either end of the component would put a boundary outside the
        // film; skipping it keeps both element numbers valid.
        if (element <= 0 || element >= source.ElementCount)
            continue;
        positions.push_back({element - 1, mould, int(k) + 1});
        positions.push_back({element, mould, int(k) + 1});
    }
    return positions;
}

TPositionSummary TStudySummary::OfCourse(const std::vector<CourseStep>& steps,
                                         const TSummaryPosition& position,
                                         std::optional<double> meanLastStepHours) {
    TPositionSummary summary;
    summary.Position = position;
    if (steps.empty())
        return summary;
    summary.FirstDate = steps.front().Date;
    summary.LastDate = steps.back().Date;
    // NaN stands for "no value yet". It fails the < below, so the second condition takes the first
    // finite temperature; after that the strict < keeps the earliest date of equal minima.
    summary.MinimumTemperature = std::nan("");
    for (const CourseStep& step : steps) {
        if (step.Temperature < summary.MinimumTemperature ||
            (std::isnan(summary.MinimumTemperature) && std::isfinite(step.Temperature))) {
            summary.MinimumTemperature = step.Temperature;
            summary.MinimumTemperatureDate = step.Date;
        }
    }
    summary.HoursAbove80 = hoursAbove(steps, 80);
    summary.HoursAbove95 = hoursAbove(steps, 95);
    summary.MeanHumidity = meanHumidity(steps, meanLastStepHours);
    summary.Mould = MouldAssessment::Evaluate(steps, position.Mould);
    summary.Ashrae160Passed = summary.Mould.Ashrae.Passed;
    summary.Years = yearsOf(steps);
    return summary;
}

std::optional<std::vector<TPositionSummary>>
TStudySummary::Summarise(TFilmDataSource& source, const std::vector<TSummaryPosition>& positions,
                         TProgressSink& progress) {
    std::vector<TPositionSummary> summaries;
    if (positions.empty())
        return summaries;
    // One pass: the course of the first position gives the steps' timing, the records handed on
    // the way give every position's temperature, water content and humidity.
    std::vector<std::vector<float>> values(positions.size());
    TElementCourse course;
    // Called during Collect with blocks of `count` records of `width` floats. After the header
    // slots each element has three floats, in the order temperature, water content, humidity; they
    // are appended per position in step order.
    course.OnSteps = [&](const float* records, const double*, std::size_t count) {
        const std::size_t width = source.Values.size();
        for (std::size_t k = 0; k < count; ++k) {
            for (std::size_t p = 0; p < positions.size(); ++p) {
                const float* slot =
                    records + k * width + kFilmHeaderSlots + 3 * std::size_t(positions[p].Element);
                values[p].insert(values[p].end(), slot, slot + 3);
            }
        }
    };
    if (!course.Collect(source, positions.front().Element, progress))
        return std::nullopt;
    const std::vector<CourseStep>& timing = course.Steps();
    for (std::size_t p = 0; p < positions.size(); ++p) {
        // The copy keeps dates, hours and durations; the three physical values of the first
        // position are then replaced. The index 3 * k relies on OnSteps having delivered one
        // record for each step in the course.
        std::vector<CourseStep> steps = timing;
        for (std::size_t k = 0; k < steps.size(); ++k) {
            steps[k].Temperature = values[p][3 * k];
            steps[k].WaterContent = values[p][3 * k + 1];
            steps[k].RelativeHumidity = values[p][3 * k + 2];
        }
        // The mean as the period statistics weigh it: the last step holds a time step.
        TPositionSummary summary = OfCourse(steps, positions[p], double(source.TimeStep));
        summary.Layer = layerNameOf(source, positions[p].Element);
        summary.CentreCm = source.Centres.at(std::size_t(positions[p].Element));
        summaries.push_back(std::move(summary));
    }
    return summaries;
}

} // namespace kinetra
