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
        const double m = index.Advance(step.Temperature, step.RelativeHumidity, step.Duration);
        result.Index.push_back(m);
        if (result.Index.size() == 1 || m > result.MaximumIndex) {
            result.MaximumIndex = m;
            result.MaximumDate = step.Date;
        }
    }
    result.Passed = result.MaximumIndex <= kVisibleGrowth;
    result.Ashrae = Ashrae160::Evaluate(steps);
    return result;
}

} // namespace kinetra
