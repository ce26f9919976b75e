// The picture of a film of differences: curves, scales, statistics and the map show the
// difference of each displayed quantity, never a quantity derived from differences.
#include "common/ProgressSink.h"
#include "film/FilmDifference.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmKurve.h"
#include "picture/FilmStatistics.h"
#include "picture/FilmTimeTools.h"
#include "picture/MapColours.h"
#include "picture/TimeDepthMap.h"

#include "MemoryFilm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>

using namespace kinetra;
using kinetra::test::MemoryFilm;

namespace {

constexpr double kStart = 36892; // 2001-01-01 00:00
constexpr double kDensity = 1500;

// Written out again from the definitions (Magnus over water), apart from the code under test.
double dewpointByHand(double t, double rh) {
    const double l = std::log(rh / 100) / 17.08 + t / (234.18 + t);
    return 234.18 * l / (1 - l);
}
double vapourPressureByHand(double t, double rh) {
    return 610.78 * std::exp(17.08 * t / (234.18 + t)) * rh / 100 / 100; // hPa
}

// Step k of A: 20 + k °C, 30 kg/m³ and 70 % everywhere, air inside 21 °C and 40 %. B is colder
// by 1.5 K, drier by 2 kg/m³ and 5 % everywhere, its air by 1 K and 10 %.
std::unique_ptr<MemoryFilm> film(int steps, bool minus) {
    auto f = std::make_unique<MemoryFilm>();
    f->SetLayers(
        {{QStringLiteral("Brick"), 4, 4, kDensity}, {QStringLiteral("Board"), 2, 2, kDensity}});
    for (int k = 0; k < steps; ++k) {
        std::vector<float>& v =
            minus ? f->AddStep(k, 18.5f + k, 28, 65) : f->AddStep(k, 20.0f + k, 30, 70);
        v[kSlotAirTemperature2] = minus ? 20 : 21;
        v[kSlotHumidity2] = minus ? 30 : 40;
    }
    f->Open(kStart, steps - 1);
    return f;
}

std::unique_ptr<TFilmCanvas> canvas(int steps, bool minusItself = false) {
    auto difference = std::make_unique<TFilmDifference>(
        nullptr, film(steps, false), film(steps, !minusItself), TDifferenceOptions{});
    auto c = std::make_unique<TFilmCanvas>(std::move(difference));
    c->Resize(700, 500);
    return c;
}

} // namespace

TEST(DifferenceCanvas, CurvesShowTheDifferenceOfEachQuantity) {
    const double t = 20;
    const double rh = 70;
    const struct {
        const char* name;
        FilmCurveKind kind;
        bool alternative;
        bool si;
        double expected;
        double boundary; // the right marker's value; NaN: none
    } cases[] = {
        {"temperature", kCurveTemperature, false, true, 1.5, 1},
        // A difference of temperatures converts as one: no 32 °F added.
        {"temperature in IP", kCurveTemperature, false, false, 1.5 * 1.8, 1.8},
        {"dewpoint", kCurveDewpoint, false, true,
         dewpointByHand(t, rh) - dewpointByHand(t - 1.5, rh - 5), NAN},
        {"dewpoint in IP", kCurveDewpoint, false, false,
         (dewpointByHand(t, rh) - dewpointByHand(t - 1.5, rh - 5)) * 1.8, NAN},
        {"relative humidity", kCurveHumidity, false, true, 5, 10},
        {"vapour pressure", kCurveHumidity, true, true,
         vapourPressureByHand(t, rh) - vapourPressureByHand(t - 1.5, rh - 5),
         vapourPressureByHand(21, 40) - vapourPressureByHand(20, 30)},
        {"vapour pressure in IP", kCurveHumidity, true, false,
         (vapourPressureByHand(t, rh) - vapourPressureByHand(t - 1.5, rh - 5)) / 68.947,
         (vapourPressureByHand(21, 40) - vapourPressureByHand(20, 30)) / 68.947},
        {"water content", kCurveWaterContent, false, true, 2, NAN},
        {"water content in IP", kCurveWaterContent, false, false, 2 / 16.01846, NAN},
        {"mass percent", kCurveWaterContent, true, true, 2 * 100 / kDensity, NAN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<TFilmCanvas> picture = canvas(3);
        picture->SetSIUnits(c.si);
        TFilmKurve* curve = nullptr;
        for (TFilmGraph* graph : {picture->HeatGraph.get(), picture->MoistureGraph.get()})
            for (TFilmKurve* k : {graph->FirstCurve.get(), graph->SecondCurve.get()})
                if (k->Kind == c.kind)
                    curve = k;
        curve->AltQuantity = c.alternative;
        picture->Relayout();
        for (const double v : curve->Values)
            EXPECT_NEAR(v, c.expected, 1e-5);
        if (!std::isnan(c.boundary)) {
            EXPECT_NEAR(curve->RightBoundary, c.boundary, 1e-5);
        }
    }
}

TEST(DifferenceCanvas, ScalesAreSymmetricWithALineAtZero) {
    const std::unique_ptr<TFilmCanvas> picture = canvas(3);
    const TFilmGraph& heat = *picture->HeatGraph;
    EXPECT_EQ(heat.LeftAxis->Minimum, -heat.LeftAxis->Maximum);
    EXPECT_GE(heat.LeftAxis->Maximum, 1.5);
    EXPECT_EQ(heat.FirstCurve->UnitLabel(), QStringLiteral("K"));
    // On a scale whose ticks miss zero the line is the picture's own, and a film of its own has
    // none.
    auto own = std::make_unique<TFilmCanvas>(film(3, false));
    own->Resize(700, 500);
    for (TFilmCanvas* c : {picture.get(), own.get()}) {
        c->HeatGraph->LeftAxis->SetScale(-1.7, 2.3, 1);
        c->Relayout();
        const int x = c->PlotLeft + c->PlotWidth / 3;
        const QRgb atZero = c->Bitmap.pixel(x, c->HeatGraph->ValueToY(false, 0));
        EXPECT_EQ(atZero == qRgb(0, 0, 0), c == picture.get());
    }
}

TEST(DifferenceCanvas, StatisticsSummariseTheDerivedDifferences) {
    const std::unique_ptr<TFilmCanvas> picture = canvas(4);
    TSilentProgress progress;
    const std::optional<TFilmStatistics> statistics =
        StatisticsUpToDate(*picture, EndOfFilmDate, progress);
    ASSERT_TRUE(statistics);
    ASSERT_EQ(statistics->Steps, 4);
    // Four steps of an hour each: the plain mean of the dewpoint differences.
    double mean = 0;
    double largest = -1e9;
    for (int k = 0; k < 4; ++k) {
        const double d = dewpointByHand(20 + k, 70) - dewpointByHand(18.5 + k, 65);
        mean += d / 4;
        largest = std::max(largest, d);
    }
    for (const TSeriesSummary& s : statistics->Quantities[kCurveDewpoint]) {
        EXPECT_NEAR(s.Mean, mean, 1e-5);
        EXPECT_NEAR(s.Maximum, largest, 1e-5);
    }
    for (const TSeriesSummary& s : statistics->Quantities[kCurveTemperature])
        EXPECT_FLOAT_EQ(float(s.P95), 1.5f);
}

TEST(DifferenceCanvas, MapDivergesAroundZero) {
    TSilentProgress progress;
    TTimeDepthMapRequest request;
    request.Width = 300;
    request.Height = 200;
    for (const TMapQuantity quantity : {TMapQuantity::Temperature, TMapQuantity::VapourPressure}) {
        const std::unique_ptr<TFilmCanvas> same = canvas(5, true);
        request.Quantity = quantity;
        const TTimeDepthMap map = TTimeDepthMap::Build(*same->Source, request, progress);
        EXPECT_TRUE(map.Difference);
        EXPECT_EQ(map.Minimum, -map.Maximum);
        // No difference anywhere: the middle of the diverging map.
        EXPECT_EQ(map.Field.pixel(map.Plot.width() / 2, map.Plot.height() / 2),
                  DivergingColour(0.5));
    }
    const std::unique_ptr<TFilmCanvas> picture = canvas(5);
    request.Quantity = TMapQuantity::Temperature;
    const TTimeDepthMap map = TTimeDepthMap::Build(*picture->Source, request, progress);
    EXPECT_EQ(map.UnitLabel(), QStringLiteral("K"));
    EXPECT_EQ(map.Maximum, 1.5);
    // Warmer than B: the red end.
    EXPECT_EQ(map.Field.pixel(10, 10), DivergingColour(1));
    // A film of its own has no vapour pressure to map.
    request.Quantity = TMapQuantity::VapourPressure;
    EXPECT_THROW(TTimeDepthMap::Build(*film(3, false), request, progress), std::runtime_error);
}
