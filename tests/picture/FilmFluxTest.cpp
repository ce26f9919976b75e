/*
 * Checks the arrows that a canvas draws for the heat and moisture fluxes at the layer interfaces:
 * their length, direction, scale, units and mouse texts. A two-layer film in memory supplies known
 * fluxes with both signs and a zero. The canvas fills its flux objects while it lays out and shows
 * a step, and the tests then compare their fields and single pixels of the bitmap. A switch set
 * later is followed by Relayout or ShowStep before its effect is checked.
 */
#include "picture/FilmCanvas.h"
#include "picture/PixelMath.h"

#include "MemoryFilm.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace kinetra;
using kinetra::test::MemoryFilm;

namespace {

// Brick 20 cm (10 elements) and insulation 10 cm (5 elements): interfaces at 0, 20 and 30 cm.
// Heat fluxes +50, -100, 0 W/m²; moisture fluxes 1e-6, 0, -1e-7 kg/(m²s).
std::unique_ptr<MemoryFilm> fluxFilm() {
    auto film = std::make_unique<MemoryFilm>();
    film->SetLayers({{QStringLiteral("Brick"), 20, 10, 1800, 0x00808080},
                     {QStringLiteral("Insulation"), 10, 5, 60, 0x00c0c0c0}});
    for (int s = 0; s < 2; ++s) {
        std::vector<float>& v = film->AddStep(s);
        const float heat[] = {50, -100, 0};
        const float moisture[] = {1e-6f, 0, -1e-7f};
        // Each interface has two neighbouring slots, the heat flux first and the moisture flux
        // after it. Two layers have three interfaces, so k runs from 0 to 2.
        for (int k = 0; k < 3; ++k) {
            v[film->InterfaceSlot(k)] = heat[k];
            v[film->InterfaceSlot(k) + 1] = moisture[k];
        }
    }
    // Twice the largest heat flux of the steps, so that the film's scale and the step's own scale
    // give different arrow lengths.
    film->HeatFluxScale = 200;
    film->Open(36526, 1);
    return film;
}

QRgb pixel(const TFilmCanvas& canvas, int x, int y) {
    // The alpha byte is masked off so that results compare with plain values such as 0 for black.
    return canvas.Bitmap.pixel(x, y) & 0x00ffffff;
}

QRgb rgbOf(std::uint32_t winColor) {
    return ToQColor(winColor).rgb() & 0x00ffffff;
}

} // namespace

// The linear length is value / Scale * MaximumLength and is not capped: 150 on a scale of 100
// gives 135. The logarithmic one spans three decades below the scale, each worth a third of the
// length: 10 is one decade down and gives 60, 0.1 is three down and gives 0, and smaller values
// stay at 0 instead of turning round. No Resize is needed, as the test sets the inputs by hand.
TEST(FilmFlux, ArrowLengthLinearAndLogarithmic) {
    TFilmCanvas canvas(fluxFilm());
    TFilmFlux& flux = *canvas.HeatGraph->FirstCurve->Flux;
    flux.Scale = 100;
    flux.MaximumLength = 90;
    const struct {
        bool logarithmic;
        double value;
        double expected; // pixels, within one
    } cases[] = {
        {false, 100, 90}, {false, -50, -45}, {false, 0, 0},  {false, 150, 135}, {true, 100, 90},
        {true, 10, 60},   {true, -1, -30},   {true, 0.1, 0}, {true, 0.01, 0},   {true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.logarithmic << " " << c.value);
        flux.Logarithmic = c.logarithmic;
        EXPECT_NEAR(flux.ArrowLength(c.value), c.expected, 1.0);
    }
    // With a scale of zero neither the quotient nor its logarithm is defined, so both modes must
    // answer 0.
    flux.Scale = 0;
    for (bool logarithmic : {false, true}) {
        flux.Logarithmic = logarithmic;
        EXPECT_EQ(flux.ArrowLength(5), 0);
    }
}

TEST(FilmFlux, ArrowsPointByTheSignAndScaleByStepOrFilm) {
    TFilmCanvas canvas(fluxFilm());
    canvas.Resize(857, 600);
    const TFilmFlux& flux = *canvas.HeatGraph->FirstCurve->Flux;
    ASSERT_EQ(flux.Count, 3);
    const int x0 = flux.XPositions[0];
    const int x1 = flux.XPositions[1];
    const int x2 = flux.XPositions[2];
    EXPECT_EQ(x0, canvas.ValueToX(0));
    EXPECT_EQ(x1, canvas.ValueToX(20));
    EXPECT_EQ(x2, canvas.ValueToX(30));
    const int mid = flux.Top + flux.Height / 2;
    const int L = flux.MaximumLength;
    EXPECT_EQ(L, 85 - flux.Height / 3);
    const QRgb trace = rgbOf(canvas.HeatGraph->FirstCurve->TraceColor);

    // The step's largest flux (100) has the full length: -100 points left by L, +50 right by L/2.
    EXPECT_DOUBLE_EQ(flux.Scale, 100);
    // Samples sit a few pixels inside or outside the expected tip, which leaves room for rounding
    // and for the shape of the arrow head.
    EXPECT_EQ(pixel(canvas, x1 - L + 2, mid), trace);
    EXPECT_EQ(pixel(canvas, x1 + 5, mid), 0x00ffffffu);
    EXPECT_EQ(pixel(canvas, x0 + L / 2 - 2, mid), trace);
    EXPECT_EQ(pixel(canvas, x0 + L / 2 + 8, mid), 0x00ffffffu);
    // Zero flux: only the interface line; frame lines at the top and bottom rows.
    EXPECT_EQ(pixel(canvas, x2, mid), 0u);
    EXPECT_EQ(pixel(canvas, x2 - 3, mid), 0x00ffffffu);
    EXPECT_EQ(pixel(canvas, (x0 + x1) / 2, flux.Top), 0u);
    EXPECT_EQ(pixel(canvas, (x0 + x1) / 2, flux.Top + flux.Height), 0u);

    // Global maximum: the film's 200 W/m² is the full length, so -100 reaches L/2 only.
    canvas.HeatGraph->FirstCurve->Flux->GlobalMaximum = true;
    // The layout picks up the new switch; flux refers to the same object, so its Scale can be read
    // again afterwards.
    canvas.Relayout();
    EXPECT_DOUBLE_EQ(flux.Scale, 200);
    EXPECT_EQ(pixel(canvas, x1 - L / 2 + 2, mid), trace);
    EXPECT_EQ(pixel(canvas, x1 - L / 2 - 8, mid), 0x00ffffffu);
}

TEST(FilmFlux, MoistureStripInIPUnitsAndDescriptions) {
    TFilmCanvas canvas(fluxFilm());
    canvas.SetSIUnits(false);
    canvas.RestoreDefaultScales();
    canvas.Resize(857, 600);
    TFilmFlux& moisture = *canvas.MoistureGraph->FirstCurve->Flux;
    TFilmFlux& heat = *canvas.HeatGraph->FirstCurve->Flux;
    EXPECT_NEAR(moisture.Values[0], 1e-6 / 0.001356, 1e-9);
    EXPECT_NEAR(heat.Values[1], -100 / 3.154591, 1e-9);

    const int mid = heat.Top + heat.Height / 2;
    EXPECT_EQ(canvas.ElementAt(heat.XPositions[1] + 2, mid), &heat);
    QString caption, position, value;
    // An interface answers up to three pixels away, and the fourth gives empty texts. The flux is
    // returned in the position field and the value field stays empty: -100 / 3.154591 is -31.7.
    heat.DescribePoint(heat.XPositions[1] + 3, mid, caption, position, value);
    EXPECT_EQ(caption, QStringLiteral("Heat Flux"));
    EXPECT_EQ(position, QStringLiteral("-31.7 Btu/h ft²"));
    EXPECT_TRUE(value.isEmpty());
    heat.DescribePoint(heat.XPositions[1] + 4, mid, caption, position, value);
    EXPECT_TRUE(position.isEmpty());

    // The mean picture carries no fluxes, and the strip does not answer the mouse meanwhile.
    canvas.MeanMode = true;
    canvas.ShowStep(true, TStepMove::Stay);
    EXPECT_FALSE(heat.HitTest(heat.XPositions[1] + 2, mid));
    // Clearing the mode alone shows no step, so the zeros checked below are still those left by
    // the mean picture.
    canvas.MeanMode = false;
    EXPECT_EQ(heat.Values[1], 0);
    EXPECT_EQ(heat.Scale, 0);
}
