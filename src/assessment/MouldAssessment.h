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

// The mould index and the ASHRAE 160-2009 criterion over a course. The index is 0 at the first
// step's date; each step's conditions act on the surface for the hours the step holds, so the
// index at a step's date is the one reached at the end of the time before it. The verdict is
// M <= 3: no visible growth.
struct MouldAssessment {
    std::vector<double> Index; // one per step: M at the step's date
    double MaximumIndex = 0;
    double MaximumDate = 0; // days since 1899-12-30: the first step date at which M is highest
    bool Passed = true;
    Ashrae160 Ashrae;

    static MouldAssessment Evaluate(const std::vector<CourseStep>& steps,
                                    const MouldSettings& settings);
};

} // namespace kinetra
