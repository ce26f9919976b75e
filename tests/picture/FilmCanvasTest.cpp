#include "picture/FilmCanvas.h"
#include "picture/ColorSystems.h"
#include "picture/PixelMath.h"
#include "picture/TextFootprint.h"

#include "MemoryFilm.h"
#include "QtPrinters.h"
#include "writers/DATFolderBuilder.h"

#include <QPainter>
#include <QTemporaryDir>

#include <QTimer>
#include <cmath>

#include <gtest/gtest.h>

using namespace kinetra;
using kinetra::test::MemoryFilm;

namespace {

constexpr std::uint32_t kBrickColor = 0x00808080;

// One layer "Brick", 20 cm in 10 elements of 2 cm; uniform steps of 15 °C, 10 kg/m³, 50 %, with
// boundary humidity 85 % outside and 50 % inside.
std::unique_ptr<MemoryFilm> brickFilm(int steps = 3) {
    auto film = std::make_unique<MemoryFilm>();
    film->SetLayers({{QStringLiteral("Brick"), 20, 10, 1800, kBrickColor}});
    for (int s = 0; s < steps; ++s) {
        std::vector<float>& v = film->AddStep(s, 15.0f + s, 10, 50);
        v[kSlotAirTemperature1] = 5;
        v[kSlotAirTemperature2] = 20;
        v[kSlotHumidity1] = 85;
        v[kSlotHumidity2] = 50;
    }
    film->Open(36526, steps);
    return film;
}

QRgb pixel(const TFilmCanvas& canvas, int x, int y) {
    return canvas.Bitmap.pixel(x, y) & 0x00ffffff;
}

QRgb rgbOf(std::uint32_t winColor) {
    return ToQColor(winColor).rgb() & 0x00ffffff;
}

struct LayoutCase {
    const char* name;
    int width, height;
    bool heatCurves, radiationRain, calendar, thickness, names;
    int fontSize;
    int plotLeft, plotWidth, heatTop, heatHeight, moistureTop, moistureHeight;
};

} // namespace

TEST(FilmCanvasLayout, FiguresForSizesAndSettings) {
    const LayoutCase cases[] = {
        {"default 857x600", 857, 600, true, true, true, true, true, 7, 162, 568, 74, 150, 263, 250},
        // Beside the moisture graph the date box comes after the humidity's labels and holds
        // the full date (#34).
        {"heat curves hidden", 857, 600, false, true, true, true, true, 7, 162, 537, 50, 0, 74,
         439},
        {"no bars, calendar, dimension or names", 1000, 500, true, false, false, false, false, 7,
         100, 800, 61, 136, 228, 226},
        // Texts no smaller than readable leave graphs of a few pixels, and no room for the bars
        // (#30); the full date leaves the plot a single column (#34).
        {"too small for its graphs", 100, 70, true, true, true, true, true, 100, 30, 1, 30, 2, 45,
         1},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        TFilmCanvas canvas(brickFilm());
        canvas.HeatGraph->FirstCurve->Visible = c.heatCurves;
        canvas.HeatGraph->SecondCurve->Visible = c.heatCurves;
        canvas.ShowRadiationRain = c.radiationRain;
        canvas.Calender->Visible = c.calendar;
        canvas.ShowLayerThickness = c.thickness;
        canvas.ShowLayerNames = c.names;
        canvas.FontSize = c.fontSize;
        canvas.Resize(c.width, c.height);
        EXPECT_EQ(canvas.PlotLeft, c.plotLeft);
        EXPECT_EQ(canvas.PlotWidth, c.plotWidth);
        EXPECT_EQ(canvas.HeatGraph->Top, c.heatTop);
        EXPECT_EQ(canvas.HeatGraph->Height, c.heatHeight);
        EXPECT_EQ(canvas.MoistureGraph->Top, c.moistureTop);
        EXPECT_EQ(canvas.MoistureGraph->Height, c.moistureHeight);
        EXPECT_EQ(canvas.Bitmap.size(), QSize(c.width, c.height));
        EXPECT_EQ(canvas.Bitmap.format(), QImage::Format_RGB32);
    }
}

TEST(FilmCanvasLayout, StripsAndBarsFollowTheGraphs) {
    TFilmCanvas canvas(brickFilm());
    canvas.Resize(857, 600);
    const TFilmFlux& heatFlux = *canvas.HeatGraph->FirstCurve->Flux;
    const TFilmFlux& moistureFlux = *canvas.MoistureGraph->FirstCurve->Flux;
    EXPECT_EQ(heatFlux.Top, 50);
    EXPECT_EQ(heatFlux.Height, 9);
    EXPECT_EQ(moistureFlux.Top, 239);
    EXPECT_EQ(moistureFlux.Height, 9);
    EXPECT_EQ(canvas.RadiationBar->Left, 68);
    EXPECT_EQ(canvas.RadiationBar->Width, 12);
    EXPECT_EQ(canvas.RadiationBar->Top, 124);
    EXPECT_EQ(canvas.RadiationBar->Height, 100);
    EXPECT_EQ(canvas.RainBar->IconTop, 263);
    EXPECT_EQ(canvas.RainBar->Height, 200);
    EXPECT_EQ(canvas.XAxisTitle, QStringLiteral("Cross Section [cm]"));
    EXPECT_EQ(canvas.LabelRows, 1);
}

TEST(FilmCanvasLayout, EmptyCanvasDrawsNothing) {
    TFilmCanvas canvas(brickFilm());
    canvas.Resize(0, 0);
    EXPECT_TRUE(canvas.Bitmap.isNull());
    canvas.ShowStep(true, TStepMove::Forward);
    EXPECT_FALSE(canvas.StepDrawn);
}

TEST(FilmCanvasPixels, CurveBackgroundAndGridColours) {
    TFilmCanvas canvas(brickFilm());
    canvas.GridFlags = kGridPicture;
    canvas.Resize(857, 600);
    // Temperature 15 °C on -10..30 over rows 74..224: row 130; element 5's centre (11 cm): 474.
    EXPECT_EQ(canvas.ValueToX(11), 474);
    EXPECT_EQ(canvas.HeatGraph->ValueToY(false, 15), 130);
    EXPECT_EQ(pixel(canvas, 474, 130), rgbOf(WinRgb(255, 0, 0)));
    EXPECT_EQ(pixel(canvas, 474, 100), rgbOf(LightenColor(kBrickColor, 7)));
    EXPECT_EQ(rgbOf(LightenColor(kBrickColor, 7)), qRgb(216, 216, 216) & 0x00ffffff);
    // The dewpoint of 15 °C and 50 % (4.69 °C) in its own colour.
    EXPECT_EQ(pixel(canvas, 474, canvas.HeatGraph->ValueToY(false, 4.6854)),
              rgbOf(WinRgb(183, 0, 183)));

    canvas.GridFlags = kGridPicture | kGridElements;
    canvas.Relayout();
    // Element boundary at 10 cm: silver; the left axis's line at 20 °C: black.
    EXPECT_EQ(pixel(canvas, canvas.ValueToX(10), 100), rgbOf(kWinSilver));
    EXPECT_EQ(pixel(canvas, 300, canvas.HeatGraph->ValueToY(false, 20)), 0u);
    // Left boundary marker: a triangle in the curve colour left of the plot.
    const QPoint tip = canvas.HeatGraph->FirstCurve->LeftMarker[0];
    EXPECT_EQ(tip.y(), canvas.HeatGraph->ValueToY(false, 5));
    EXPECT_EQ(pixel(canvas, tip.x() - 1, tip.y()), rgbOf(WinRgb(255, 0, 0)));
}

TEST(FilmCanvasPixels, TracesStayInTraceColour) {
    TFilmCanvas canvas(brickFilm());
    canvas.GridFlags = 0;
    canvas.HeatGraph->ShowTraces = true;
    canvas.Resize(857, 600);
    const int oldRow = canvas.HeatGraph->ValueToY(false, 15);
    canvas.ShowStep(true, TStepMove::Forward); // 16 °C now
    EXPECT_EQ(pixel(canvas, 474, oldRow), rgbOf(WinRgb(255, 155, 155)));
    EXPECT_EQ(pixel(canvas, 474, canvas.HeatGraph->ValueToY(false, 16)), rgbOf(WinRgb(255, 0, 0)));
    // Without traces the previous profile is gone.
    canvas.HeatGraph->ShowTraces = false;
    canvas.ShowStep(true, TStepMove::Forward);
    EXPECT_EQ(pixel(canvas, 474, canvas.HeatGraph->ValueToY(false, 16)), 0x00ffffffu);
}

TEST(FilmCanvasPixels, MeanProfileIsHollowAtTheMeanValue) {
    TFilmCanvas canvas(brickFilm());
    canvas.GridFlags = 0;
    canvas.Resize(857, 600);
    canvas.ShowStep(true, TStepMove::Forward);
    canvas.ShowStep(true, TStepMove::Forward);
    canvas.MeanMode = true;
    canvas.MeanCount = 3;
    canvas.ShowStep(true, TStepMove::Stay);
    canvas.MeanMode = false;
    EXPECT_DOUBLE_EQ(canvas.HeatGraph->FirstCurve->Values[5], 16.0);
    const QPoint p = canvas.HeatGraph->FirstCurve->Points[5];
    EXPECT_EQ(pixel(canvas, p.x(), p.y()), 0x00ffffffu);
    EXPECT_EQ(pixel(canvas, p.x(), p.y() - 1), rgbOf(WinRgb(255, 0, 0)));
}

TEST(FilmCurves, DewpointAndSaturationPressure) {
    EXPECT_NEAR(FilmDewpoint(20, 0.5), 9.2762, 1e-3);
    EXPECT_EQ(FilmDewpoint(20, 0), -100);
    EXPECT_NEAR(FilmSaturationPressure(20), 2341.779, 1e-2);
    EXPECT_NEAR(FilmSaturationPressure(-10), 259.711, 1e-2);
    EXPECT_EQ(FilmSaturationPressure(150), 3600 * 150 - 258709);
    EXPECT_DOUBLE_EQ(FilmSaturationPressure(-150), 1e-8 * -150 + 0.001363);
}

TEST(FilmCurves, VapourPressureAndMassPercent) {
    TFilmCanvas canvas(brickFilm());
    canvas.MoistureGraph->SecondCurve->AltQuantity = true;
    canvas.MoistureGraph->FirstCurve->AltQuantity = true;
    canvas.Resize(857, 600);
    EXPECT_NEAR(canvas.MoistureGraph->SecondCurve->Values[0],
                FilmSaturationPressure(15) * 0.5 / 100, 1e-9);
    EXPECT_NEAR(canvas.MoistureGraph->FirstCurve->Values[0], 10 * 100.0 / 1800, 1e-9);
    EXPECT_EQ(canvas.MoistureGraph->SecondCurve->Name(), QStringLiteral("Vapor Pressure"));
    EXPECT_EQ(canvas.MoistureGraph->FirstCurve->UnitLabel(), QStringLiteral("M.-%"));
}

TEST(ColorSystems, LightenColor) {
    EXPECT_EQ(LightenColor(WinRgb(255, 0, 0), 0), WinRgb(255, 0, 0));
    EXPECT_EQ(LightenColor(WinRgb(255, 0, 0), 10), WinRgb(255, 253, 253));
    EXPECT_EQ(LightenColor(WinRgb(128, 128, 128), 7), WinRgb(216, 216, 216));
    // #21: system colours are resolved first; other high bits are dropped.
    EXPECT_EQ(LightenColor(0x8000000Fu, 0), WinRgb(240, 240, 240)); // button face
    EXPECT_EQ(LightenColor(0x80000008u, 0), WinRgb(0, 0, 0));       // window text
    EXPECT_EQ(ResolveSystemColor(0x80000005u), WinRgb(255, 255, 255));
    EXPECT_EQ(ResolveSystemColor(0x800000FFu), 0u);
    EXPECT_EQ(ResolveSystemColor(0x0F123456u), 0x00123456u);
    const HlsColor blue = RgbToHls(WinRgb(0, 0, 255));
    EXPECT_EQ(blue.Hue, 160);
    EXPECT_EQ(blue.Lightness, 120);
    EXPECT_EQ(blue.Saturation, 240);
}

// --- status texts ---------------------------------------------------------------------------

TEST(FilmCanvasStatus, DescribesCurvesLayerMeanAndBoundary) {
    TFilmCanvas canvas(brickFilm());
    canvas.Resize(857, 600);
    QStringList last;
    canvas.OnPointInfo = [&](TFilmCanvas&, const QString& c, const QString& p, const QString& v) {
        last = {c, p, v};
    };
    struct Case {
        int x, y;
        QStringList texts;
    } const cases[] = {
        // Away from the curves inside the moisture graph: the layer mean of the water content.
        {474,
         450,
         {QStringLiteral("Brick"), QStringLiteral("11 cm"), QStringLiteral("10 kg/m³ (Mean)")}},
        // On the water-content curve (row 500).
        {474,
         502,
         {QStringLiteral("Water Content"), QStringLiteral("11 cm"), QStringLiteral("10 kg/m³")}},
        // On the temperature curve: with its tenths (#30).
        {474,
         128,
         {QStringLiteral("Temperature"), QStringLiteral("11 cm"), QStringLiteral("15.0 °C")}},
        // Left of the plot: the exterior humidity, in the value field (#30).
        {150,
         400,
         {QStringLiteral("Boundary Cond. Rel. Humidity"), QString(), QStringLiteral("85 %")}},
        // Outside every element.
        {10, 10, {QString(), QString(), QString()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts.join(u'|').toStdString());
        canvas.MouseMove(c.x, c.y);
        EXPECT_EQ(last, c.texts);
    }
    canvas.ShowLeftBoundary = false;
    canvas.MouseMove(150, 400);
    EXPECT_EQ(last, (QStringList{QString(), QString(), QString()}));
}

// --- zoom -------------------------------------------------------------------------------------

namespace {

void drag(TFilmCanvas& canvas, int x1, int y1, int x2, int y2) {
    canvas.MouseMove(x1, y1);
    canvas.MouseDown(TMouseButton::Left, x1, y1);
    canvas.MouseMove(x2, y2);
    canvas.MouseUp(TMouseButton::Left, x2, y2);
}

} // namespace

TEST(FilmCanvasZoom, RightwardDragZoomsLeftwardRestoresOnlyThatGraph) {
    TFilmCanvas canvas(brickFilm());
    canvas.Resize(857, 600);
    // Heat graph: x from 5 cm (304) to 15 cm (588), rows 110..150 (20.4 down to 9.73 °C).
    drag(canvas, 304, 110, 588, 150);
    // Widened to round steps: 2 cm and 2.5 K. // #30
    EXPECT_EQ(canvas.XAxis.Minimum, 4);
    EXPECT_EQ(canvas.XAxis.Maximum, 16);
    EXPECT_EQ(canvas.XAxis.Increment, 2);
    EXPECT_FALSE(canvas.XAxis.Automatic);
    EXPECT_FALSE(canvas.ShowLeftBoundary);
    EXPECT_FALSE(canvas.ShowRightBoundary);
    const TAxis& heat = *canvas.HeatGraph->LeftAxis;
    EXPECT_EQ(heat.Minimum, 7.5);
    EXPECT_EQ(heat.Maximum, 22.5);
    EXPECT_EQ(heat.Increment, 2.5);

    // Leftward drag over the moisture graph: the x axis comes back, the heat zoom stays.
    drag(canvas, 600, 400, 300, 450);
    EXPECT_EQ(canvas.XAxis.Minimum, 0);
    EXPECT_EQ(canvas.XAxis.Maximum, 20);
    EXPECT_TRUE(canvas.XAxis.Automatic);
    EXPECT_TRUE(canvas.ShowLeftBoundary);
    EXPECT_TRUE(canvas.ShowRightBoundary);
    EXPECT_EQ(heat.Minimum, 7.5);
    EXPECT_EQ(canvas.MoistureGraph->LeftAxis->Maximum, 200);
}

// #30: a zoom lands on round steps (1, 2, 2.5 or 5 times a power of ten) within the rectangle.
TEST(FilmCanvasZoom, TicksOfAZoomAreRoundSteps) {
    const struct {
        const char* name;
        int top, bottom; // rows of the moisture graph (263..513, humidity 0..100 %)
        double rhMin, rhMax, rhStep;
    } cases[] = {
        // 97.6 .. 76.4: 21.2 / 5 = 4.24 -> 2.5
        {"a fifth of the height", 269, 322, 75, 100, 2.5},
        // 100 .. 94: 1.2 -> 1
        {"a sliver at the top", 263, 278, 94, 100, 1},
        // 60 .. 40: 4 -> 2.5
        {"the middle", 363, 413, 40, 60, 2.5},
        // 5.2 .. 0.4: 0.96 -> 0.5
        {"near zero", 500, 512, 0, 5.5, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TFilmCanvas canvas(brickFilm());
        canvas.Resize(857, 600);
        drag(canvas, 200, c.top, 700, c.bottom);
        const TAxis& rh = *canvas.MoistureGraph->RightAxis;
        EXPECT_DOUBLE_EQ(rh.Minimum, c.rhMin);
        EXPECT_DOUBLE_EQ(rh.Maximum, c.rhMax);
        EXPECT_DOUBLE_EQ(rh.Increment, c.rhStep);
        const TAxis& wc = *canvas.MoistureGraph->LeftAxis;
        // Every tick a whole number of steps: its label has no stray digits.
        const double ticks = (wc.Maximum - wc.Minimum) / wc.Increment;
        EXPECT_NEAR(ticks, std::round(ticks), 1e-9);
        EXPECT_NEAR(wc.Minimum / wc.Increment, std::round(wc.Minimum / wc.Increment), 1e-9);
    }
}

// #30: un-zooming gives back the scales the window had, hand-set ones and "automatic" included.
TEST(FilmCanvasZoom, ResetReturnsToTheScalesBeforeTheFirstZoom) {
    TFilmCanvas canvas(brickFilm());
    canvas.Resize(857, 600);
    TAxis& heat = *canvas.HeatGraph->LeftAxis;
    heat.SetScale(0, 40, 10);
    heat.Automatic = false;
    canvas.Relayout();
    EXPECT_FALSE(canvas.ResetZoom()); // nothing zoomed yet
    drag(canvas, 304, 110, 588, 150);
    drag(canvas, 304, 300, 588, 400); // the moisture graph too
    drag(canvas, 320, 120, 500, 140); // a second zoom of the heat graph
    ASSERT_TRUE(canvas.Zoomed());
    EXPECT_TRUE(canvas.ResetZoom());
    EXPECT_FALSE(canvas.Zoomed());
    EXPECT_EQ(heat.Minimum, 0);
    EXPECT_EQ(heat.Maximum, 40);
    EXPECT_FALSE(heat.Automatic);
    EXPECT_EQ(canvas.MoistureGraph->LeftAxis->Maximum, 200);
    EXPECT_TRUE(canvas.MoistureGraph->LeftAxis->Automatic);
    EXPECT_EQ(canvas.MoistureGraph->RightAxis->Maximum, 100);
    EXPECT_EQ(canvas.XAxis.Maximum, 20);
    EXPECT_TRUE(canvas.XAxis.Automatic);
    EXPECT_TRUE(canvas.ShowLeftBoundary);

    // A leftward drag over the zoomed graph does the same for that graph.
    drag(canvas, 304, 110, 588, 150);
    drag(canvas, 588, 110, 304, 150);
    EXPECT_EQ(heat.Maximum, 40);
    EXPECT_FALSE(heat.Automatic);
    EXPECT_FALSE(canvas.Zoomed());
}

TEST(FilmCanvasZoom, SmallRectangleChangesNoScale) {
    TFilmCanvas canvas(brickFilm());
    canvas.Resize(857, 600);
    drag(canvas, 300, 300, 310, 400); // 10 pixels wide
    EXPECT_EQ(canvas.XAxis.Minimum, 0);
    EXPECT_EQ(canvas.XAxis.Maximum, 20);
    EXPECT_EQ(canvas.MoistureGraph->LeftAxis->Maximum, 200);
}

TEST(FilmCanvasZoom, FullThicknessShowsBothBoundaries) {
    TFilmCanvas canvas(brickFilm());
    canvas.Resize(857, 600);
    drag(canvas, 160, 300, 740, 400); // beyond both ends of the plot
    EXPECT_EQ(canvas.XAxis.Minimum, 0);
    EXPECT_EQ(canvas.XAxis.Maximum, 20);
    EXPECT_TRUE(canvas.ShowLeftBoundary);
    EXPECT_TRUE(canvas.ShowRightBoundary);
}

TEST(ZoomBox, DirectionsAndClamping) {
    TZoomBox box;
    int direction = -1;
    TPixelRect done;
    box.OnDone = [&](const TPixelRect& r, int d) {
        done = r;
        direction = d;
    };
    const struct {
        int x, y, direction;
    } cases[] = {{150, 50, 0}, {50, 50, 1}, {50, 100, 2}, {100, 150, 3}, {100, 100, 3}};
    for (const auto& c : cases) {
        box.Start(TMouseButton::Left, 100, 100);
        box.Move(c.x, c.y);
        box.Finish(TMouseButton::Left);
        EXPECT_EQ(direction, c.direction) << c.x << "," << c.y;
    }
    box.Start(TMouseButton::Left, 100, 100);
    box.Move(-20, 20000);
    box.Finish(TMouseButton::Left);
    EXPECT_EQ(done.Left, 0);
    EXPECT_EQ(done.Bottom, 10000);
    EXPECT_EQ(direction, 2);
}

// --- picks ------------------------------------------------------------------------------------

namespace {

// Runs `gesture` from the event loop that the pick waits in.
template <typename Gesture> void whilePicking(Gesture gesture) {
    QTimer::singleShot(0, gesture);
}

} // namespace

TEST(FilmCanvasPick, PositionPickOnAnElement) {
    TFilmCanvas canvas(brickFilm());
    canvas.Resize(857, 600);
    whilePicking([&] {
        canvas.MouseMove(474, 450);
        canvas.MouseDown(TMouseButton::Left, 474, 450);
        canvas.MouseUp(TMouseButton::Left, 474, 450);
    });
    EXPECT_TRUE(canvas.PickPosition());
    EXPECT_EQ(canvas.PickStart, 5);
    EXPECT_NEAR(canvas.PickDepth, 0.11, 1e-6);
    EXPECT_EQ(canvas.Cursor, TCanvasCursor::Cross);

    // Over the radiation bar column: -1 and no position.
    whilePicking([&] {
        canvas.MouseMove(70, 200);
        canvas.MouseDown(TMouseButton::Left, 70, 200);
    });
    EXPECT_FALSE(canvas.PickPosition());
    EXPECT_EQ(canvas.PickStart, -1);

    // Without bars the column counts as outside.
    canvas.ShowRadiationRain = false;
    canvas.Relayout();
    whilePicking([&] {
        canvas.MouseMove(70, 200);
        canvas.MouseDown(TMouseButton::Left, 70, 200);
    });
    EXPECT_FALSE(canvas.PickPosition());
    EXPECT_EQ(canvas.PickStart, -2);
}

TEST(FilmCanvasPick, EveryMoveClearsTheHint) { // #21
    TFilmCanvas canvas(brickFilm());
    canvas.Resize(857, 600);
    QStringList hints;
    canvas.OnHint = [&](const QString& text, QPoint) { hints << text; };
    whilePicking([&] {
        canvas.MouseMove(474, 450);
        canvas.MouseDown(TMouseButton::Left, 474, 450);
    });
    canvas.PickPosition();
    canvas.MouseMove(480, 450);
    ASSERT_EQ(hints.size(), 2);
    EXPECT_FALSE(hints[0].isEmpty());
    EXPECT_EQ(hints[1], QString());
    EXPECT_EQ(canvas.HintText, QString());
}

TEST(FilmCanvasPick, RangeOfOneElementGivesEqualDepths) {
    const struct {
        int element;
        double depth; // m
    } cases[] = {{0, 0.0}, {5, 0.11}, {9, 0.20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        TFilmCanvas canvas(brickFilm());
        canvas.Resize(857, 600);
        const int x = canvas.ValueToX(2 * c.element + 1);
        whilePicking([&] {
            canvas.MouseMove(x, 450);
            canvas.MouseDown(TMouseButton::Left, x, 450);
            canvas.MouseUp(TMouseButton::Left, x, 450);
        });
        EXPECT_TRUE(canvas.PickRange());
        EXPECT_EQ(canvas.PickStart, c.element);
        EXPECT_EQ(canvas.PickEnd, c.element);
        EXPECT_NEAR(canvas.PickDepth, c.depth, 1e-6);
        EXPECT_NEAR(canvas.PickDepth2, c.depth, 1e-6);
    }
}

TEST(FilmCanvasPick, RangeDragRightToLeftCancels) {
    TFilmCanvas canvas(brickFilm());
    canvas.Resize(857, 600);
    whilePicking([&] {
        canvas.MouseMove(500, 400);
        canvas.MouseDown(TMouseButton::Left, 500, 400);
        canvas.MouseMove(300, 420);
        canvas.MouseUp(TMouseButton::Left, 300, 420);
    });
    EXPECT_FALSE(canvas.PickRange());
    EXPECT_EQ(canvas.PickStart, -2);
    EXPECT_EQ(canvas.PickEnd, -2);
    EXPECT_EQ(canvas.XAxis.Maximum, 20); // a range drag never zooms
}

TEST(FilmCanvasPick, RangeFromOutsideTakesTheSurfaces) {
    TFilmCanvas canvas(brickFilm());
    canvas.Resize(857, 600);
    whilePicking([&] {
        canvas.MouseMove(100, 10);
        canvas.MouseDown(TMouseButton::Left, 100, 10);
        canvas.MouseMove(canvas.ValueToX(7), 10);
        canvas.MouseUp(TMouseButton::Left, canvas.ValueToX(7), 10);
    });
    EXPECT_TRUE(canvas.PickRange());
    EXPECT_EQ(canvas.PickStart, 0);
    EXPECT_EQ(canvas.PickDepth, 0);
    EXPECT_EQ(canvas.PickEnd, 3);
    EXPECT_NEAR(canvas.PickDepth2, 0.08, 1e-6);
}

TEST(FilmCanvasPick, CancelEndsEitherPickAndASecondPickIsRefused) {
    TFilmCanvas canvas(brickFilm());
    canvas.Resize(857, 600);
    bool nested = true;
    whilePicking([&] {
        nested = canvas.PickPosition();
        canvas.CancelPicking();
    });
    EXPECT_FALSE(canvas.PickRange());
    EXPECT_FALSE(nested);
    EXPECT_FALSE(canvas.PickingRange);
    EXPECT_EQ(canvas.PickStart, -2);
}

TEST(FilmCanvas, KnowsAResultFolderByItsReader) {
    QTemporaryDir dir;
    const QString path = DATFolderBuilder(DATFolder::Small(1, 2)).Write(dir.path());
    ASSERT_FALSE(path.isEmpty());
    const auto canvas = TFilmCanvas::CreateFromFile(path);
    EXPECT_EQ(canvas->Title, QStringLiteral("Membrane test"));
    EXPECT_TRUE(canvas->RainBar->Caption.endsWith(u"Long-Wave Radiation"))
        << canvas->RainBar->Caption.toStdString();
}

// --- texts keep their room ---------------------------------------------------------------------

namespace {

// Four layers with long names, a location and a title; sun and rain on the outside.
std::unique_ptr<MemoryFilm> namedWall() {
    auto film = std::make_unique<MemoryFilm>();
    film->SetLayers({{QStringLiteral("Exterior render (lime)"), 1.5, 3, 1600, 0x00C0C0C0},
                     {QStringLiteral("Mineral wool, facade board"), 12, 12, 60, 0x0080E0E0},
                     {QStringLiteral("Solid brick"), 24, 16, 1800, 0x003050B0},
                     {QStringLiteral("Gypsum plaster"), 1.5, 3, 1200, 0x00E0E0E0}});
    film->Location = QStringLiteral("Holzkirchen, Upper Bavaria");
    for (int s = 0; s < 3; ++s) {
        std::vector<float>& v = film->AddStep(s, 5.0f + s, 40, 70);
        v[kSlotRadiation1] = 480;
        v[kSlotRain1] = 2.5f;
    }
    film->Open(36892.25, 2);
    return film;
}

} // namespace

// #30: at every font size the properties accept, in the default window and in a quarter of it,
// every text lies inside the picture and clear of every other text, of the plots, strips, bars
// and clock; none is smaller than the smallest readable text.
TEST(FilmCanvasTexts, EveryTextKeepsItsRoomAtEveryFontSize) {
    for (const QSize size : {QSize(857, 600), QSize(428, 300)})
        for (int fontSize = 6; fontSize <= 24; ++fontSize) {
            SCOPED_TRACE(QStringLiteral("%1x%2, font size %3")
                             .arg(size.width())
                             .arg(size.height())
                             .arg(fontSize)
                             .toStdString());
            TFilmCanvas canvas(namedWall());
            canvas.Title = QStringLiteral("North wall, internal insulation variant B");
            canvas.FontSize = fontSize;
            canvas.Resize(size.width(), size.height());
            TTextFootprint footprint(size);
            {
                QPainter painter(&footprint);
                canvas.Render(painter);
            }
            ASSERT_FALSE(footprint.Texts().empty());
            for (const TDrawnText& text : footprint.Texts())
                EXPECT_GE(text.CellHeight, TFilmCanvas::kMinTextHeight) << text.Text.toStdString();
            std::vector<QRect> drawings = {canvas.HeatGraph->ClipRect(),
                                           canvas.MoistureGraph->ClipRect()};
            for (const QRect& area : canvas.Calender->Areas())
                drawings.push_back(area);
            EXPECT_EQ(footprint.ConflictTexts(drawings), QStringList());
            // The same check the layout made of itself, strips and bars included.
            EXPECT_EQ(canvas.LayoutConflicts(), QStringList());
            // The settings' font size is kept wherever the texts have room for it.
            if (size.width() == 857 && fontSize <= 9) {
                EXPECT_TRUE(canvas.Fit().Bars);
                EXPECT_EQ(canvas.FontHeight(), 599 * fontSize / 200);
            }
        }
}

// #30: in the default window nothing is left out, and the figures of the proportions stay.
TEST(FilmCanvasTexts, TheDefaultWindowKeepsEveryPart) {
    TFilmCanvas canvas(namedWall());
    canvas.Resize(857, 600);
    const TFilmCanvas::TLayoutFit& fit = canvas.Fit();
    EXPECT_TRUE(fit.BarScales && fit.Bars && fit.Thickness && fit.Names);
    EXPECT_EQ(fit.FontHeight, 20);
    EXPECT_EQ(canvas.PlotLeft, 162);
    EXPECT_EQ(canvas.PlotWidth, 568);
}
