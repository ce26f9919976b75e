#include "picture/TimeDepthMap.h"

#include "common/ProgressSink.h"
#include "picture/MapColours.h"

#include "MemoryFilm.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using namespace kinetra;
using kinetra::test::MemoryFilm;

namespace {

constexpr double kStart = 36892; // 2001-01-01 00:00
// The margins around the plot: a picture of (kFrameWidth + w) × (kFrameHeight + h) has a plot
// of w × h pixels.
constexpr int kFrameWidth = 64 + 86;
constexpr int kFrameHeight = 22 + 34;

// 10 elements of 1 cm (centres 0, 1.5, 2.5 .. 9.5 cm: the first lies on the surface), `steps`
// hourly steps; each element's values from its centre depth (cm) and the step's hour.
template <typename F> std::unique_ptr<MemoryFilm> film(int steps, F values) {
    auto film = std::make_unique<MemoryFilm>();
    film->SetLayers({{QStringLiteral("Render"), 2, 2}, {QStringLiteral("Brick"), 8, 8}});
    for (int s = 0; s < steps; ++s) {
        std::vector<float>& v = film->AddStep(s);
        for (int j = 0; j < 10; ++j) {
            const auto [t, w, h] = values(j == 0 ? 0 : j + 0.5, double(s));
            v[kFilmHeaderSlots + 3 * j] = float(t);
            v[kFilmHeaderSlots + 3 * j + 1] = float(w);
            v[kFilmHeaderSlots + 3 * j + 2] = float(h);
        }
    }
    film->Open(kStart, steps - 1);
    return film;
}

struct Values {
    double t, w, h;
};

} // namespace

TEST(TimeDepthMap, ContourOfZeroDegreesFollowsTheKnownDepth) {
    // 0 °C lies at depth 5 - hour / 20 cm; one column per step.
    auto source = film(100, [](double depth, double hour) {
        return Values{depth - 5 + hour / 20, 10, 50};
    });
    TTimeDepthMapRequest request;
    request.Width = kFrameWidth + 100;
    request.Height = kFrameHeight + 200;
    request.Contours = {0};
    TSilentProgress progress;
    const TTimeDepthMap map = TTimeDepthMap::Build(*source, request, progress);
    ASSERT_EQ(map.Plot.size(), QSize(100, 200));
    EXPECT_EQ(map.Steps, 100);
    EXPECT_DOUBLE_EQ(map.HoursPerColumn, 1);
    for (const int column : {0, 20, 50, 80}) {
        const int x = map.Plot.left() + column;
        int found = -1;
        for (int y = map.Plot.top(); y <= map.Plot.bottom(); ++y)
            if (map.Image.pixel(x, y) == qRgb(0, 0, 0))
                found = found < 0 ? y : found;
        // 20 pixels per cm.
        const double depth = 5 - column / 20.0;
        const double expected = map.Plot.top() + depth * 20;
        EXPECT_NEAR(found, expected, 1.0) << "column " << column;
        double value = 0;
        ASSERT_TRUE(map.ValueAt(x, found + 3, value));
        EXPECT_GT(value, 0);
    }
    // Colours follow the uniform map over the range of the values.
    double value = 0;
    const int x = map.Plot.left() + 10;
    const int y = map.Plot.top() + 160; // 8.025 cm
    ASSERT_TRUE(map.ValueAt(x, y, value));
    EXPECT_NEAR(value, 8.025 - 5 + 10 / 20.0, 1e-5);
    EXPECT_EQ(map.Image.pixel(x, y),
              UniformColour((value - map.Minimum) / (map.Maximum - map.Minimum)));
    EXPECT_DOUBLE_EQ(map.DateAtX(map.Plot.left() + 24), kStart + 1);
}

// Every pixel of the field (under the layer lines and names), in widths that split it into uneven
// parts, is its value's colour or, where a contour passes to its right or below, black.
TEST(TimeDepthMap, EveryPixelIsItsValuesColourOrAContour) {
    for (const int width : {2, 3, 33, 97}) {
        auto source = film(120, [](double depth, double hour) {
            return Values{10, 10, 50 + 45 * std::sin(depth / 3 + hour / 17)};
        });
        TTimeDepthMapRequest request;
        request.Quantity = TMapQuantity::Humidity;
        request.Width = kFrameWidth + width;
        request.Height = kFrameHeight + 40;
        request.Contours = {80, 95};
        TSilentProgress progress;
        const TTimeDepthMap map = TTimeDepthMap::Build(*source, request, progress);
        ASSERT_EQ(map.Plot.width(), width);
        const QRect& plot = map.Plot;
        const auto value = [&](int x, int y) {
            double v = 0;
            EXPECT_TRUE(map.ValueAt(x, y, v));
            return v;
        };
        for (int y = plot.top(); y <= plot.bottom(); ++y)
            for (int x = plot.left(); x <= plot.right(); ++x) {
                const double v = value(x, y);
                bool contour = false;
                for (const double level : request.Contours)
                    contour = contour ||
                              (x < plot.right() && (value(x + 1, y) >= level) != (v >= level)) ||
                              (y < plot.bottom() && (value(x, y + 1) >= level) != (v >= level));
                ASSERT_EQ(map.Field.pixel(x - plot.left(), y - plot.top()),
                          contour ? qRgb(0, 0, 0) : HumidityColour(v))
                    << "width " << width << ", pixel " << x - plot.left() << ", " << y - plot.top();
            }
    }
}

TEST(TimeDepthMap, ColumnsAreTimeWeightedMeansOfIrregularSteps) {
    // Steps at 0, 1 and 3 h with 0, 10 and 20 % RH; the time step is 1 h, so the map spans 4 h:
    // column 0 covers 0..2 h (one hour of 0 %, one of 10 %), column 1 2..4 h (10 % then 20 %).
    auto source = std::make_unique<MemoryFilm>();
    source->SetLayers({{QStringLiteral("Brick"), 10, 2}});
    source->AddStep(0, 20, 10, 0);
    source->AddStep(1, 20, 10, 10);
    source->AddStep(3, 20, 10, 20);
    source->Open(kStart, 3);
    TTimeDepthMapRequest request;
    request.Quantity = TMapQuantity::Humidity;
    request.Width = kFrameWidth + 2;
    request.Height = kFrameHeight + 40;
    TSilentProgress progress;
    const TTimeDepthMap map = TTimeDepthMap::Build(*source, request, progress);
    ASSERT_EQ(map.Grid.size(), 4u);
    EXPECT_DOUBLE_EQ(map.Grid[0], 5);
    EXPECT_DOUBLE_EQ(map.Grid[2], 15);
    EXPECT_EQ(map.Image.pixel(map.Plot.left(), map.Plot.top() + 5), HumidityColour(5));
    EXPECT_EQ(map.Image.pixel(map.Plot.left() + 1, map.Plot.top() + 5), HumidityColour(15));
}

TEST(TimeDepthMap, AGrowingFilmsNewStepsAreAddedAsBuildingAgainWouldShowThem) { // #35
    // A film that states 3 h and holds 0 and 1 h so far: the map spans 0..4 h, one hour a column.
    auto source = std::make_unique<MemoryFilm>();
    source->SetLayers({{QStringLiteral("Brick"), 10, 2}});
    source->AddStep(0, 20, 10, 0);
    source->AddStep(1, 20, 10, 10);
    source->Open(kStart, 3);
    TTimeDepthMapRequest request;
    request.Quantity = TMapQuantity::Humidity;
    request.Width = kFrameWidth + 4;
    request.Height = kFrameHeight + 40;
    TSilentProgress progress;
    TTimeDepthMap map = TTimeDepthMap::Build(*source, request, progress);
    EXPECT_FALSE(map.Append(*source)); // nothing new
    EXPECT_TRUE(std::isnan(map.Grid[4]));
    source->AddStep(2, 20, 10, 20);
    source->AddStep(3, 20, 10, 30);
    source->LastStep = 3;
    ASSERT_TRUE(map.Append(*source));
    EXPECT_EQ(map.Steps, 4);
    const TTimeDepthMap again = TTimeDepthMap::Build(*source, request, progress);
    EXPECT_EQ(map.Grid, again.Grid);
    EXPECT_DOUBLE_EQ(map.Grid[4], 20);
    EXPECT_EQ(map.Image, again.Image);
    // A map of a period of its own is built again instead.
    request.From = kStart + 1 / 24.0;
    TTimeDepthMap period = TTimeDepthMap::Build(*source, request, progress);
    source->AddStep(3.5, 20, 10, 40);
    source->LastStep = 4;
    EXPECT_FALSE(period.Append(*source));
}

TEST(TimeDepthMap, PeriodAndErrors) {
    auto source = film(48, [](double, double hour) { return Values{hour, 10, 50}; });
    TTimeDepthMapRequest request;
    request.From = kStart + 0.5; // hour 12
    request.To = kStart + 1;     // hour 24
    TSilentProgress progress;
    const TTimeDepthMap map = TTimeDepthMap::Build(*source, request, progress);
    EXPECT_EQ(map.Steps, 13);
    EXPECT_DOUBLE_EQ(map.Minimum, 12);
    EXPECT_DOUBLE_EQ(map.Maximum, 24);
    EXPECT_EQ(source->Values[kSlotTime], 24.0f);

    request.Width = 100; // no room for the plot
    EXPECT_THROW(TTimeDepthMap::Build(*source, request, progress), std::runtime_error);
}

TEST(TimeDepthMap, ThePaintingIsThePicture) {
    auto source = film(24, [](double depth, double hour) {
        return Values{depth - 5 + hour / 10, 10, 50};
    });
    TTimeDepthMapRequest request;
    request.Contours = {0};
    TSilentProgress progress;
    const TTimeDepthMap map = TTimeDepthMap::Build(*source, request, progress);
    QImage painted(map.Image.size(), QImage::Format_RGB32);
    {
        QPainter painter(&painted);
        map.Paint(painter);
    }
    EXPECT_TRUE(painted == map.Image);
}

// Humidity colours step at 80 and 95 % so that the limits stand out.
TEST(MapColours, HumidityStepsAtTheLimits) {
    for (const double limit : {80.0, 95.0}) {
        const QColor below = QColor::fromRgb(HumidityColour(limit - 0.01));
        const QColor at = QColor::fromRgb(HumidityColour(limit));
        const int distance = std::abs(below.red() - at.red()) +
                             std::abs(below.green() - at.green()) +
                             std::abs(below.blue() - at.blue());
        EXPECT_GT(distance, 100) << limit;
    }
    EXPECT_EQ(UniformColour(-1), UniformColour(0));
    EXPECT_EQ(UniformColour(2), qRgb(253, 231, 37));
}
