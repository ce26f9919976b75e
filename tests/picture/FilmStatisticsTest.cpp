/*
 * Checks the statistics taken from the film's current step up to a given date: mean, extremes and
 * the 5 % and 95 % values of each curve, per element. Every step is weighted by the hours until
 * the next one, the last by the film's time step, and the films here have uneven steps so that a
 * plain average would give other results. Expected values are worked out by hand or by passing the
 * raw step values through the curve's DisplayValueOf and summarising them separately.
 * StatisticsUpToDate also leaves bands in the curves, which stay in the picture until the next
 * Relayout. The start depends on where the film stands, so a test positions it before the call.
 */
#include "picture/FilmStatistics.h"

#include "common/FilmCalendar.h"
#include "common/ProgressSink.h"
#include "picture/ColorSystems.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmGraph.h"
#include "picture/FilmKurve.h"
#include "picture/FilmTimeTools.h"
#include "picture/PixelMath.h"

#include "MemoryFilm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <compare>
#include <cstdint>
#include <limits>

using namespace kinetra;
using kinetra::test::MemoryFilm;

namespace {

constexpr double kStart = 36892; // 2001-01-01 00:00

struct Step {
    double hours;
    float temperature;
    float humidity;
};

// Irregular steps; element 1 is 1 °C warmer than element 0 in every step.
const Step kSteps[] = {{0, 10, 50}, {1, 20, 90}, {3, 5, 60}, {4.5, 30, 70}, {8, 15, 80}};

std::unique_ptr<TFilmCanvas> irregularFilm() {
    auto film = std::make_unique<MemoryFilm>();
    // 20 cm in two elements, so every quantity has two entries.
    film->SetLayers({{QStringLiteral("Brick"), 20, 2}});
    for (const Step& s : kSteps) {
        std::vector<float>& values = film->AddStep(s.hours, s.temperature, 10, s.humidity);
        // Each element has three values after the header: temperature, water content, humidity.
        // Offset 3 is therefore the temperature of element 1, and offset 4 its water content.
        values[kFilmHeaderSlots + 3] += 1;
    }
    film->Open(kStart, 8);
    // The canvas takes ownership of the film; from here on the tests reach it through Source.
    auto canvas = std::make_unique<TFilmCanvas>(std::move(film));
    canvas->Resize(500, 400);
    return canvas;
}

using NoCancel = TSilentProgress;

double hoursAfterStart(double hours) {
    return AddFilmHours(hours, kStart);
}

} // namespace

TEST(StatisticsUpTo, AgreesWithHandComputedValuesOnIrregularSteps) {
    auto canvas = irregularFilm();
    NoCancel progress;
    const auto statistics = StatisticsUpToDate(*canvas, EndOfFilmDate, progress);
    ASSERT_TRUE(statistics);
    // Weights 1, 2, 1.5, 3.5 and the film's time step (1 h) for the last step.
    EXPECT_EQ(statistics->Steps, 5);
    EXPECT_DOUBLE_EQ(statistics->Hours, 9);
    EXPECT_DOUBLE_EQ(statistics->From, kStart);
    EXPECT_DOUBLE_EQ(statistics->To, hoursAfterStart(8));
    const auto& temperature = statistics->Quantities[kCurveTemperature];
    ASSERT_EQ(temperature.size(), 2u);
    // The sum is 10 + 40 + 7.5 + 105 + 15 = 177.5, which gives about 19.72 over 9 hours. Without
    // weights the mean would be 16.
    EXPECT_DOUBLE_EQ(temperature[0].Mean, (10 * 1 + 20 * 2 + 5 * 1.5 + 30 * 3.5 + 15 * 1) / 9.0);
    EXPECT_DOUBLE_EQ(temperature[1].Mean, temperature[0].Mean + 1);
    EXPECT_EQ(temperature[0].Minimum, 5);
    EXPECT_EQ(temperature[1].Maximum, 31);
    // Five steps: the 5 % value is rank 1, the 95 % value rank 5.
    EXPECT_EQ(temperature[0].P05, 5);
    EXPECT_EQ(temperature[0].P95, 30);
    const auto& humidity = statistics->Quantities[kCurveHumidity];
    EXPECT_DOUBLE_EQ(humidity[0].Mean, (50 * 1 + 90 * 2 + 60 * 1.5 + 70 * 3.5 + 80 * 1) / 9.0);
    EXPECT_FALSE(statistics->VapourPressure);
    // Dewpoint of each step, weighted the same way.
    double dewpoint = 0;
    const double weights[] = {1, 2, 1.5, 3.5, 1};
    // Dewpoint is not linear in temperature and humidity, so it has to be computed for each step
    // and then averaged, not derived from the two means. FilmDewpoint takes humidity as a
    // fraction.
    for (int s = 0; s < 5; ++s)
        dewpoint += weights[s] * FilmDewpoint(kSteps[s].temperature, kSteps[s].humidity / 100.0);
    EXPECT_NEAR(statistics->Quantities[kCurveDewpoint][0].Mean, dewpoint / 9, 1e-12);
    EXPECT_EQ(statistics->Quantities[kCurveWaterContent][0].Maximum, 10);
    // The elements are 10 cm wide: the second is placed at its middle, 15, the first at 0 instead
    // of 5.
    EXPECT_EQ(statistics->Centres, (std::vector<double>{0, 15})); // the first on the surface
    EXPECT_TRUE(canvas->Source->AtLimit(false));
}

// In either unit system and with either choice of quantity, each element's summary is the
// curve's own display values of the steps summarised; water content and temperature repeat
// values, so the ranks fall on ties.
TEST(StatisticsUpTo, SummarisesTheCurvesOwnValuesInEveryUnitAndQuantity) {
    const float water[] = {40, 12.5, 40, 3, 12.5};
    for (const bool si : {true, false})
        for (const bool alternative : {false, true}) {
            auto canvas = irregularFilm();
            // The film is changed behind the canvas, in the stored steps themselves, so the same
            // raw values serve the statistics and the expected results.
            auto& film = static_cast<MemoryFilm&>(*canvas->Source);
            for (std::size_t s = 0; s < film.Steps.size(); ++s) {
                film.Steps[s][kFilmHeaderSlots + 1] = water[s];
                film.Steps[s][kFilmHeaderSlots + 4] = water[s] * 2;
            }
            film.Steps[3][kFilmHeaderSlots] = 10; // the first step's temperature again
            // Back to the first step after the change, so that the period covers all five steps.
            film.First();
            canvas->SetSIUnits(si);
            for (TFilmKurve* curve : {canvas->MoistureGraph->FirstCurve.get(),
                                      canvas->MoistureGraph->SecondCurve.get()})
                curve->AltQuantity = alternative;
            // AltQuantity was set directly on the curves, so the canvas is laid out again before
            // the statistics run.
            canvas->Relayout();
            NoCancel progress;
            const auto statistics = StatisticsUpToDate(*canvas, EndOfFilmDate, progress);
            ASSERT_TRUE(statistics);
            for (TFilmGraph* graph : {canvas->HeatGraph.get(), canvas->MoistureGraph.get()})
                for (TFilmKurve* curve : {graph->FirstCurve.get(), graph->SecondCurve.get()})
                    for (int j = 0; j < 2; ++j) {
                        std::vector<double> values;
                        for (const std::vector<float>& r : film.Steps) {
                            const int i = kFilmHeaderSlots + 3 * j;
                            // The same conversion the curve uses for drawing, so units and choice
                            // of quantity enter the expected values without being repeated here.
                            values.push_back(curve->DisplayValueOf(r[i], r[i + 1], r[i + 2], j));
                        }
                        const TSeriesSummary expected =
                            SummariseSeries(values, {1, 2, 1.5, 3.5, 1});
                        const TSeriesSummary& got = statistics->Quantities[curve->Kind][j];
                        // Names the case in a failure message; the loops run through 2 unit
                        // systems, 2 choices, 4 curves and 2 elements, 32 cases in all.
                        SCOPED_TRACE(testing::Message()
                                     << "SI " << si << ", alternative " << alternative << ", curve "
                                     << int(curve->Kind) << ", element " << j);
                        // Exact comparison, without a tolerance: both sides must come from the
                        // same doubles with the same weights.
                        EXPECT_EQ(got.Minimum, expected.Minimum);
                        EXPECT_EQ(got.Maximum, expected.Maximum);
                        EXPECT_EQ(got.Mean, expected.Mean);
                        EXPECT_EQ(got.P05, expected.P05);
                        EXPECT_EQ(got.P95, expected.P95);
                    }
        }
}

// For a target of 2 h the period holds the steps at 0, 1 and 3 h. They weigh 1, 2 and 1, because
// the last one counts for the time step of 1 h and not for the 1.5 h until the next step.
TEST(StatisticsUpTo, PeriodEndsAtTheFirstStepAtOrAfterTheDate) {
    const struct {
        double target; // hours
        int steps;
        double hours;
    } cases[] = {
        {3, 3, 1 + 2 + 1}, // on a step: ends there, which holds for the time step
        {2, 3, 4},         // between steps: the later one
        {4.6, 5, 9},       // just after a step: the next one
        {100, 5, 9},       // beyond the film: its end
    };
    for (const auto& c : cases) {
        // A new film for each case, so that every period starts at the first step.
        auto canvas = irregularFilm();
        NoCancel progress;
        const auto statistics = StatisticsUpToDate(*canvas, hoursAfterStart(c.target), progress);
        ASSERT_TRUE(statistics) << c.target;
        EXPECT_EQ(statistics->Steps, c.steps) << c.target;
        EXPECT_DOUBLE_EQ(statistics->Hours, c.hours) << c.target;
    }
    auto canvas = irregularFilm();
    // Moves to the step at 1 h. A target on that step or before it leaves no period, and the call
    // then returns nothing.
    canvas->ShowStep(true, TStepMove::Forward);
    NoCancel progress;
    EXPECT_FALSE(StatisticsUpToDate(*canvas, hoursAfterStart(1), progress));
    EXPECT_FALSE(StatisticsUpToDate(*canvas, hoursAfterStart(0.5), progress));
    // The refused calls have not moved the film.
    EXPECT_EQ(canvas->Source->Values[kSlotTime], 1.0f);
}

TEST(StatisticsUpTo, BandsAreDrawnUntilDeleteHistory) {
    auto canvas = irregularFilm();
    TFilmKurve& temperature = *canvas->HeatGraph->FirstCurve;
    // With five steps the 5 to 95 % band covers the whole range.
    const std::uint32_t band = LightenColor(temperature.Color, 6);
    auto bandPixels = [&] {
        int count = 0;
        // Only the lower 24 bits are compared, which leaves alpha out of it.
        const QRgb wanted = ToQColor(band).rgb();
        for (int y = 0; y < canvas->Bitmap.height(); ++y)
            for (int x = 0; x < canvas->Bitmap.width(); ++x)
                count += (canvas->Bitmap.pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF);
        return count;
    };
    // Taken first because the band's colour may already occur elsewhere in the picture; only the
    // increase counts.
    const int before = bandPixels();
    NoCancel progress;
    ASSERT_TRUE(StatisticsUpToDate(*canvas, EndOfFilmDate, progress));
    // One entry per element; element 1 lies 1 °C higher.
    EXPECT_EQ(temperature.BandMinimum, (std::vector<double>{5, 6}));
    EXPECT_EQ(temperature.BandMaximum, (std::vector<double>{30, 31}));
    EXPECT_GT(bandPixels(), before + 100);
    EXPECT_FALSE(canvas->StatisticsMode);

    canvas->Relayout(); // "Delete History"
    EXPECT_TRUE(temperature.BandMinimum.empty());
    // Exactly the earlier count, so no part of the band is left behind.
    EXPECT_EQ(bandPixels(), before);
}

namespace {

// Comparing bits tells -0 from +0 and lets a NaN equal itself; == does neither.
std::uint64_t bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

// The value at the nearest rank of `p` by a full sort in IEEE 754 total order (-0 before +0).
double bySorting(std::vector<double> values, double p) {
    // The total order also gives NaN a fixed place. With a plain < the NaN values would break the
    // ordering that sort requires.
    std::ranges::sort(values, [](double a, double b) { return std::strong_order(a, b) < 0; });
    // Ranks count from 1, indices from 0.
    return values[NearestRank(p, values.size()) - 1];
}

} // namespace

// A period of more steps than are read at a time, starting at a later step, with irregular steps,
// ties, signed zeros and missing (NaN) values: the ranks are those of a full sort of the curve's
// values, the rest those of the whole series summarised at once.
TEST(StatisticsUpTo, RanksEqualAFullSortOfTheCurvesValues) { // #32
    constexpr int kFilmSteps = 3000;
    constexpr int kFirst = 100;
    constexpr int kLast = 2900;
    auto film = std::make_unique<MemoryFilm>();
    film->SetLayers({{QStringLiteral("Brick"), 20, 2}});
    std::vector<double> hours;
    for (int s = 0; s < kFilmSteps; ++s) {
        // Hours run 0, 1.25, 2.5, 3, 4.25, so the gaps repeat as 1.25, 1.25, 0.5.
        hours.push_back(s + 0.25 * (s % 3));
        // Gives 23 different values from -5.5 to 5.5, so thousands of steps tie. Zero comes up at
        // step 18 and every 23 steps after it; the odd ones, such as 41, become -0.
        float temperature = 0.5f * float(s * 7 % 23 - 11);
        if (temperature == 0 && s % 2)
            temperature = -0.0f;
        std::vector<float>& values =
            film->AddStep(hours.back(), temperature, 2.5f * float(s % 5), float(40 + s * 13 % 50));
        // Negated, so element 1 has its zeros with the opposite signs. NaN falls on steps 7, 507,
        // 1007 and so on, five of them between steps 100 and 2900.
        values[kFilmHeaderSlots + 3] =
            s % 500 == 7 ? std::numeric_limits<float>::quiet_NaN() : -temperature;
    }
    film->Open(kStart, hours.back());
    auto canvas = std::make_unique<TFilmCanvas>(std::move(film));
    canvas->Resize(500, 400);
    // The period starts at the current step, so seeking here is what makes it begin at step 100.
    canvas->Source->SeekDate(hoursAfterStart(hours[kFirst]));
    NoCancel progress;
    const auto statistics = StatisticsUpToDate(*canvas, hoursAfterStart(hours[kLast]), progress);
    ASSERT_TRUE(statistics);
    ASSERT_EQ(statistics->Steps, kLast - kFirst + 1);
    const auto& steps = static_cast<MemoryFilm&>(*canvas->Source).Steps;
    std::vector<double> weights;
    // Step 2900 is followed by a gap of 0.5 h, so a last weight taken from the next step instead
    // of the time step would show up in the mean.
    for (int s = kFirst; s <= kLast; ++s)
        weights.push_back(s < kLast ? hours[s + 1] - hours[s] : 1.25); // the film's time step
    for (TFilmGraph* graph : {canvas->HeatGraph.get(), canvas->MoistureGraph.get()})
        for (TFilmKurve* curve : {graph->FirstCurve.get(), graph->SecondCurve.get()})
            for (int j = 0; j < 2; ++j) {
                std::vector<double> values;
                for (int s = kFirst; s <= kLast; ++s) {
                    const int i = kFilmHeaderSlots + 3 * j;
                    values.push_back(
                        curve->DisplayValueOf(steps[s][i], steps[s][i + 1], steps[s][i + 2], j));
                }
                const TSeriesSummary& got = statistics->Quantities[curve->Kind][j];
                SCOPED_TRACE(testing::Message()
                             << "curve " << int(curve->Kind) << ", element " << j);
                EXPECT_EQ(bits(got.P05), bits(bySorting(values, 0.05)));
                EXPECT_EQ(bits(got.P95), bits(bySorting(values, 0.95)));
                // Summing in another order, or adding up partial sums, could round differently and
                // change the last bits of the mean. Reading in portions must therefore still
                // accumulate as one pass over the series does.
                const TSeriesSummary whole = SummariseSeries(values, weights);
                EXPECT_EQ(bits(got.Minimum), bits(whole.Minimum));
                EXPECT_EQ(bits(got.Maximum), bits(whole.Maximum));
                EXPECT_EQ(bits(got.Mean), bits(whole.Mean));
            }
}
