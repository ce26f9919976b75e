#include "assessment/MouldIndex.h"
#include "assessment/MouldAssessment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace kinetra;

namespace {

constexpr auto kVerySensitive = MouldSensitivity::VerySensitive;
constexpr auto kSensitive = MouldSensitivity::Sensitive;
constexpr auto kMediumResistant = MouldSensitivity::MediumResistant;
constexpr auto kResistant = MouldSensitivity::Resistant;

// Hours of constant conditions, in hourly steps, until the index reaches `target`; -1 if it
// does not within `limit` hours.
int hoursUntil(TMouldIndex& index, double t, double rh, double target, int limit = 24 * 400) {
    for (int h = 1; h <= limit; ++h)
        if (index.Advance(t, rh, 1) >= target)
            return h;
    return -1;
}

} // namespace

TEST(MouldIndex, CriticalHumidity) {
    const struct {
        MouldSensitivity cls;
        double t;
        double rh;
    } cases[] = {{kVerySensitive, 20, 80.0},
                 {kVerySensitive, 5, 88.0},
                 {kResistant, 20, 85},
                 {kMediumResistant, 5, 88.0},
                 // The polynomial alone falls to 78 % at 30 °C; RHmin holds it.
                 {kVerySensitive, 30, 80},
                 {kSensitive, -0.5, 100},
                 {kSensitive, std::nan(""), 100}};
    for (const auto& c : cases)
        EXPECT_NEAR(TMouldIndex(c.cls, c.cls, 1).CriticalHumidity(c.t), c.rh, 0.05) << c.t;
}

TEST(MouldIndex, MaximumPerClassAt20DegreesAnd97Percent) {
    const std::pair<MouldSensitivity, double> cases[] = {{kVerySensitive, 5.504},
                                                         {kSensitive, 4.676},
                                                         {kMediumResistant, 3.040},
                                                         {kResistant, 1.760}};
    for (const auto& [cls, mmax] : cases)
        EXPECT_NEAR(TMouldIndex(cls, cls, 1).MaximumIndex(20, 97), mmax, 0.001) << int(cls);
}

TEST(MouldIndex, GrowthAt20DegreesAnd97Percent) {
    TMouldIndex index(kVerySensitive, kVerySensitive, 0.5);
    // tm = 1.484 weeks: M = 1 after about 10.4 days, M = 3 after about 20.8 days.
    EXPECT_NEAR(hoursUntil(index, 20, 97, 1) / 24.0, 10.4, 0.1);
    EXPECT_NEAR(hoursUntil(index, 20, 97, 3) / 24.0, 20.8 - 10.4, 0.2);
    // Growth levels off below Mmax and never passes it.
    index.Advance(20, 97, 24 * 365);
    EXPECT_GT(index.Value(), 5.4);
    EXPECT_LE(index.Value(), 5.504);
}

TEST(MouldIndex, LongStepsGrowAsHourlyOnes) {
    TMouldIndex hourly(kSensitive, kSensitive, 0.25);
    TMouldIndex daily(kSensitive, kSensitive, 0.25);
    for (int h = 0; h < 24 * 30; ++h)
        hourly.Advance(22, 95, 1);
    for (int d = 0; d < 30; ++d)
        daily.Advance(22, 95, 24);
    EXPECT_NEAR(daily.Value(), hourly.Value(), 1e-9);
    EXPECT_GT(daily.Value(), 0.3);
}

TEST(MouldIndex, NoGrowthOutsideFavourableConditions) {
    const struct {
        MouldSensitivity cls;
        double t;
        double rh;
        bool grows;
    } cases[] = {
        {kVerySensitive, 20, 79.9, false}, {kVerySensitive, 20, 80.1, true},
        {kVerySensitive, 5, 87.9, false},  {kVerySensitive, 5, 88.1, true},
        {kResistant, 20, 84.9, false},     {kMediumResistant, 20, 85.1, true},
        {kVerySensitive, 0, 100, false},   {kVerySensitive, 50, 100, false},
        {kVerySensitive, 49.9, 100, true}, {kVerySensitive, std::nan(""), 100, false},
    };
    for (const auto& c : cases) {
        TMouldIndex index(c.cls, c.cls, 1);
        index.Advance(c.t, c.rh, 24 * 100);
        EXPECT_EQ(index.Value() > 0, c.grows) << c.t << " °C " << c.rh << " %";
    }
}

TEST(MouldIndex, DeclinePeriods) {
    for (double cmat : {1.0, 0.25}) {
        SCOPED_TRACE(cmat);
        TMouldIndex index(kVerySensitive, kVerySensitive, cmat);
        index.Advance(20, 97, 24 * 30);
        const double m0 = index.Value();
        const auto dry = [&](double hours) { return m0 - index.Advance(20, 50, hours); };
        EXPECT_NEAR(dry(6), cmat * 6 * 0.00133, 1e-12);  // the first 6 h
        EXPECT_NEAR(dry(18), cmat * 6 * 0.00133, 1e-12); // then 18 h without change
        EXPECT_NEAR(dry(100), cmat * (6 * 0.00133 + 100 * 0.000667), 1e-12);
        // A favourable hour restarts the count: the fast decline comes again.
        const double wet = index.Advance(20, 97, 1);
        EXPECT_NEAR(wet - index.Advance(20, 50, 3), cmat * 3 * 0.00133, 1e-12);
    }
}

TEST(MouldIndex, DeclineIsTheSameInOneLongStep) {
    TMouldIndex hourly(kVerySensitive, kVerySensitive, 1);
    TMouldIndex once(kVerySensitive, kVerySensitive, 1);
    hourly.Advance(20, 97, 24 * 30);
    once.Advance(20, 97, 24 * 30);
    for (int h = 0; h < 50; ++h)
        hourly.Advance(10, 40, 1);
    once.Advance(10, 40, 50);
    EXPECT_NEAR(once.Value(), hourly.Value(), 1e-12);
    // Never below 0.
    once.Advance(10, 40, 24 * 3650);
    EXPECT_EQ(once.Value(), 0);
}

TEST(MouldIndex, ClassesApart) {
    // Speed of the very sensitive class, maximum of the resistant one.
    TMouldIndex mixed(kVerySensitive, kResistant, 0.5);
    EXPECT_NEAR(mixed.MaximumIndex(20, 97), 1 * 3 * 0.8497 - 0.8497 * 0.8497 + 0, 0.001);
    mixed.Advance(20, 97, 24 * 365);
    EXPECT_LE(mixed.Value(), mixed.MaximumIndex(20, 97));
    EXPECT_GT(mixed.Value(), 1.5);
}

TEST(MouldIndex, ClassNames) {
    EXPECT_EQ(MouldSensitivityFromName(QStringLiteral("medium-resistant")), kMediumResistant);
    EXPECT_EQ(MouldSensitivityFromName(QStringLiteral("very sensitive")), kVerySensitive);
    EXPECT_EQ(MouldSensitivityFromName(QStringLiteral("sensitiv")), std::nullopt);
    EXPECT_EQ(MouldSensitivityName(kResistant), QStringLiteral("resistant"));
}

TEST(MouldAssessment, MaximumVerdictAndStepIndex) {
    // Four weeks wet, then dry: the maximum is reached when the last wet hour has acted, at the
    // date of the first dry step.
    std::vector<CourseStep> steps;
    for (int h = 0; h < 24 * 40; ++h)
        steps.push_back({double(h), 40000 + h / 24.0, 1, 20, h < 24 * 28 ? 97.0f : 50.0f, 0});
    const MouldAssessment result =
        MouldAssessment::Evaluate(steps, {kVerySensitive, kVerySensitive, 0.5});
    ASSERT_EQ(result.Index.size(), steps.size());
    EXPECT_EQ(result.Index[0], 0); // nothing has acted at the first step's date
    EXPECT_EQ(result.MaximumDate, steps[24 * 28].Date);
    EXPECT_EQ(result.MaximumIndex, result.Index[24 * 28]);
    EXPECT_GT(result.MaximumIndex, 3);
    EXPECT_FALSE(result.Passed);
    EXPECT_LT(result.Index.back(), result.MaximumIndex);
}

// Each value is dated at the end of the time it integrates: on a 6-hourly course the index at a
// step's date is the hourly index at that hour, and the date M first reaches 1 or 3 is the first
// step date at or after the hour hourly steps reach it. #29
TEST(MouldAssessment, IndexDatesAreTheEndsOfTheTimeIntegrated) {
    constexpr int kStep = 6;
    std::vector<CourseStep> steps;
    for (int h = 0; h <= 24 * 30; h += kStep)
        steps.push_back({double(h), 40000 + h / 24.0, double(kStep), 20, 97, 0});
    const MouldAssessment result =
        MouldAssessment::Evaluate(steps, {kVerySensitive, kVerySensitive, 0.5});
    for (const double target : {1.0, 3.0}) {
        TMouldIndex hourly(kVerySensitive, kVerySensitive, 0.5);
        const int hours = hoursUntil(hourly, 20, 97, target);
        ASSERT_GT(hours, 0);
        const auto first = std::find_if(result.Index.begin(), result.Index.end(),
                                        [&](double m) { return m >= target; });
        ASSERT_NE(first, result.Index.end()) << target;
        const CourseStep& reached = steps[size_t(first - result.Index.begin())];
        EXPECT_EQ(reached.Hours, std::ceil(hours / double(kStep)) * kStep) << target;
    }
    // Still growing at the end: the maximum is the last step's, dated there.
    EXPECT_EQ(result.MaximumDate, steps.back().Date);
    TMouldIndex hourly(kVerySensitive, kVerySensitive, 0.5);
    for (int h = 0; h < 24 * 30; ++h)
        hourly.Advance(20, 97, 1);
    EXPECT_NEAR(result.MaximumIndex, hourly.Value(), 1e-12);
}
