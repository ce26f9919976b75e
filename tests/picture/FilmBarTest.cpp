/*
 * Checks the radiation and rain bars of a TFilmCanvas against films built in memory, with one step
 * per weather case. The canvas passes each step's values to the bars, and the tests read back
 * rows, tick labels, icon states, texts and painted pixels. Pixel checks use the bars' own
 * positions, so they follow the layout instead of fixed coordinates.
 */
#include "picture/FilmCanvas.h"
#include "picture/PixelMath.h"

#include "MemoryFilm.h"
#include "QtPrinters.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cmath>

using namespace kinetra;
using kinetra::test::MemoryFilm;

namespace {

// One step per case: radiation (W/m²), rain (mm/h) and the exterior element temperature (°C).
struct Weather {
    // The surface temperature only affects the rain icon: in the cases below, rain at 10 °C shows
    // the rain icon and at -1 °C the snow icon.
    float radiation, rain, surface;
};

// Steps are one hour apart, starting at hour 0. AddStep returns a reference to the step's own
// values, so the weather is written straight into the film, and Open follows once all steps are
// filled in.
std::unique_ptr<MemoryFilm> weatherFilm(const std::vector<Weather>& steps) {
    auto film = std::make_unique<MemoryFilm>();
    film->SetLayers({{QStringLiteral("Brick"), 20, 10, 1800, 0x00808080}});
    for (std::size_t s = 0; s < steps.size(); ++s) {
        std::vector<float>& v = film->AddStep(double(s), steps[s].surface);
        v[kSlotRadiation1] = steps[s].radiation;
        v[kSlotRain1] = steps[s].rain;
    }
    film->Open(36526, double(steps.size()));
    return film;
}

// The mask removes the alpha byte, so a pixel can be compared with a plain value such as
// 0x00ffffff for white.
QRgb pixel(const TFilmCanvas& canvas, int x, int y) {
    return canvas.Bitmap.pixel(x, y) & 0x00ffffff;
}

// Bar colours keep red in the lowest byte while QRgb keeps blue there, so they are converted
// before a comparison with pixels.
QRgb rgbOf(std::uint32_t winColor) {
    return ToQColor(winColor).rgb() & 0x00ffffff;
}

QStringList labelsOf(const TFilmBar& bar) {
    QStringList labels;
    for (const auto& tick : bar.TickLabels())
        labels << tick.second;
    return labels;
}

} // namespace

TEST(FilmBar, RowsOfLinearAndLogarithmicValues) {
    TFilmCanvas canvas(weatherFilm({{0, 0, 10}}));
    TFilmBar& radiation = *canvas.RadiationBar;
    TFilmBar& rain = *canvas.RainBar;
    // A fixed geometry replaces the layout's, so the expected rows can be worked out by hand: the
    // bottom is row 300 and the top row 100.
    for (TFilmBar* bar : {&radiation, &rain}) {
        bar->Top = 100;
        bar->Height = 200;
    }
    // Radiation is linear up to 1000, so 250 lies a quarter of 200 px above the bottom, at row
    // 250. Rain is logarithmic from 0.01 to 100, four decades of 50 px each: 1 is two decades up,
    // at row 200, and 1000 is one decade above the top, at row 50. Rain at or below 0.01 stays on
    // the bottom row, including 0, which has no logarithm.
    const struct {
        TFilmBar* bar;
        double value;
        int row;
    } cases[] = {
        {&radiation, 0, 300},     {&radiation, 250, 250}, {&radiation, 1000, 100},
        {&radiation, 2000, -100}, // above the top: the column clamps, the row does not
        {&rain, 0, 300},          {&rain, 0.005, 300},    {&rain, 0.01, 300},
        {&rain, 1, 200},          {&rain, 100, 100},      {&rain, 1000, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bar->QuantityName.toStdString() << " " << c.value);
        EXPECT_EQ(c.bar->ValueToRow(c.value), c.row);
    }
}

TEST(FilmBar, ScalesAndTickLabelsOfBothUnitSystems) {
    TFilmCanvas canvas(weatherFilm({{0, 0, 10}}));
    EXPECT_EQ(labelsOf(*canvas.RadiationBar), QStringList({"0", "250", "500", "750", ">1000"}));
    EXPECT_EQ(labelsOf(*canvas.RainBar), QStringList({"0.01", "0.1", "1", "10", ">100"}));
    EXPECT_EQ(canvas.RainBar->UnitText, QStringLiteral("mm/h"));
    EXPECT_EQ(canvas.RadiationBar->UnitText, QStringLiteral("W/m²"));
    canvas.SetSIUnits(false);
    canvas.Resize(857, 600);
    // The other unit system has round limits of its own and not converted ones: 1000 W/m² would be
    // about 317 Btu/h ft², yet the scale ends at 400.
    EXPECT_EQ(labelsOf(*canvas.RadiationBar), QStringList({"0", "100", "200", "300", ">400"}));
    EXPECT_EQ(labelsOf(*canvas.RainBar), QStringList({"0.001", "0.01", "0.1", "1", ">10"}));
    EXPECT_EQ(canvas.RainBar->UnitText, QStringLiteral("in/h"));
    EXPECT_EQ(canvas.RadiationBar->UnitText, QStringLiteral("Btu/h ft²"));
}

TEST(FilmBar, ColumnsAndIconStatesFollowTheWeather) {
    const std::vector<Weather> steps = {
        {-9e9f, -1, 10},  // missing values: empty columns, clear sky
        {500, 0.005, 10}, // rain below the scale: empty column but the rain icon
        {1500, 2, -1},    // radiation above the scale fills the column; rain on frozen ground
        {NAN, 0, 10},     // not a number counts as nothing
    };
    // Missing values and NAN are reported as 0, but a value beyond the scale is kept as it is:
    // 1500 stays 1500 although the column stops at 1000.
    const struct {
        std::uint8_t radiationIcon, rainIcon;
        double radiation, rain;
    } expected[] = {
        {kBarIconClear, kBarIconClear, 0, 0},
        {kBarIconActive, kBarIconActive, 500, 0.005},
        {kBarIconActive, kBarIconSnow, 1500, 2},
        {kBarIconClear, kBarIconClear, 0, 0},
    };
    TFilmCanvas canvas(weatherFilm(steps));
    canvas.Resize(857, 600);
    const TFilmBar& radiation = *canvas.RadiationBar;
    const TFilmBar& rain = *canvas.RainBar;
    // One x serves both columns, which relies on the two bars standing one above the other.
    const int x = radiation.Left + radiation.Width / 2;
    for (std::size_t s = 0; s < steps.size(); ++s) {
        SCOPED_TRACE(s);
        // The canvas already shows step 0, so only the later cases need a move.
        if (s > 0)
            canvas.ShowStep(true, TStepMove::Forward);
        EXPECT_EQ(radiation.IconState, expected[s].radiationIcon);
        EXPECT_EQ(rain.IconState, expected[s].rainIcon);
        EXPECT_DOUBLE_EQ(radiation.Value, expected[s].radiation);
        // Rain passes through a float, which cannot hold 0.005 exactly, hence the tolerance. The
        // radiation values are whole numbers and survive unchanged.
        EXPECT_NEAR(rain.Value, expected[s].rain, 1e-6);
        const QRgb radiationBottom = pixel(canvas, x, radiation.Top + radiation.Height - 2);
        EXPECT_EQ(radiationBottom,
                  expected[s].radiation > 0 ? rgbOf(radiation.Color) : 0x00ffffffu);
        const QRgb rainBottom = pixel(canvas, x, rain.Top + rain.Height - 2);
        // The column needs more than the scale's lowest value: 0.005 mm/h switches the icon on but
        // leaves the column white.
        EXPECT_EQ(rainBottom, expected[s].rain > 0.01 ? rgbOf(rain.Color) : 0x00ffffffu);
    }
    // Step 2 filled the radiation column to its top row.
    canvas.ShowStep(true, TStepMove::Backward);
    EXPECT_EQ(pixel(canvas, x, radiation.Top + 1), rgbOf(radiation.Color));

    // The sun takes the bar's colour; a relayout wipes the picture and the icon comes back.
    canvas.Relayout();
    EXPECT_EQ(radiation.IconState, kBarIconActive);
    // The icon is as high as a line of this font, so the font is rebuilt here to find the icon's
    // size. If the canvas changes its font, this has to follow.
    QFont stepFont = QGuiApplication::font();
    stepFont.setFamily(QStringLiteral("Arial Narrow"));
    stepFont.setBold(true);
    const int h = QFontMetrics(stepFont).height();
    // The sun is centred on the bar's left edge, half a line below IconTop. The corner of its
    // square, checked next, lies outside the disc and stays white.
    EXPECT_EQ(pixel(canvas, radiation.Left, radiation.IconTop + h / 2), rgbOf(radiation.Color));
    EXPECT_EQ(pixel(canvas, radiation.Left - h / 2, radiation.IconTop), 0x00ffffffu);
}

TEST(FilmBar, HitTestAndDescription) {
    TFilmCanvas canvas(weatherFilm({{420, 3, 10}}));
    canvas.Resize(857, 600);
    TFilmBar& rain = *canvas.RainBar;
    // The icon belongs to the bar's hit area, while a point just below the column belongs to no
    // element.
    EXPECT_EQ(canvas.ElementAt(rain.Left + 1, rain.IconTop), &rain);
    EXPECT_EQ(canvas.ElementAt(rain.Left + 1, rain.Top + rain.Height + 1), nullptr);
    QString caption, position, value;
    canvas.RadiationBar->DescribePoint(0, 0, caption, position, value);
    // The two spaces before Radiation are part of the expected text; the rain caption has one. The
    // reading itself arrives in position, not in value.
    EXPECT_EQ(caption, QStringLiteral("Boundary Cond.  Radiation"));
    EXPECT_EQ(position, QStringLiteral("420 W/m²"));
    rain.DescribePoint(0, 0, caption, position, value);
    EXPECT_EQ(caption, QStringLiteral("Boundary Cond. Rain"));
    EXPECT_EQ(position, QStringLiteral("3 mm/h"));
    canvas.ShowRadiationRain = false;
    canvas.Relayout();
    // The same spot on the icon answered before the bars were hidden, so the miss comes from
    // ShowRadiationRain and the relayout.
    EXPECT_FALSE(rain.HitTest(rain.Left + 1, rain.IconTop));
}
