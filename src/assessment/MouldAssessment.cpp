/*
 * Runs one mould index through the course and records it before each step acts, so the last step's
 * own conditions enter neither the index list nor the verdict. The ASHRAE result is evaluated
 * separately and does not affect Passed.
 */
#include "assessment/MouldAssessment.h"

namespace kinetra {

namespace {

constexpr double kVisibleGrowth = 3;

} // namespace

MouldAssessment MouldAssessment::Evaluate(const std::vector<CourseStep>& steps,
                                          const MouldSettings& settings) {
    MouldAssessment result;
    TMouldIndex index(settings.SpeedClass, settings.MaximumClass, settings.DeclineFactor);
    for (const CourseStep& step : steps) {
        // The value reached when this step's date comes, before its own conditions act.
        const double m = index.Value();
        result.Index.push_back(m);
        // The first step always sets the date, so an index that never rises still has one.
        if (result.Index.size() == 1 || m > result.MaximumIndex) {
            result.MaximumIndex = m;
            result.MaximumDate = step.Date;
        }
        index.Advance(step.Temperature, step.RelativeHumidity, step.Duration);
    }
    result.Passed = result.MaximumIndex <= kVisibleGrowth;
    result.Ashrae = Ashrae160::Evaluate(steps);
    return result;
}

} // namespace kinetra
