#pragma once

#include "assessment/Ashrae160.h"
#include "assessment/MouldIndex.h"
#include "film/ElementCourse.h"

#include <vector>

namespace kinetra {

struct MouldSettings {
    MouldSensitivity SpeedClass = MouldSensitivity::Sensitive;
    MouldSensitivity MaximumClass = MouldSensitivity::Sensitive;
    double DeclineFactor = 0.25; // Cmat
};

// The mould index and the ASHRAE 160-2009 criterion over a course. The index starts at 0 at the
// first step; a step's index is the one reached at the end of its duration, after its
// conditions acted on the surface. The verdict is M <= 3: no visible growth.
struct MouldAssessment {
    std::vector<double> Index; // one per step
    double MaximumIndex = 0;
    double MaximumDate = 0; // days since 1899-12-30 of the first step reaching the maximum
    bool Passed = true;
    Ashrae160 Ashrae;

    static MouldAssessment Evaluate(const std::vector<CourseStep>& steps,
                                    const MouldSettings& settings);
};

} // namespace kinetra
