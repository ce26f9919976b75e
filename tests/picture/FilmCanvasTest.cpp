#include "picture/FilmCanvas.h"
#include "picture/ColorSystems.h"
#include "picture/PixelMath.h"

#include "MemoryFilm.h"
#include "QtPrinters.h"
#include "writers/DATFolderBuilder.h"

#include <QTemporaryDir>
#include <QTimer>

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
        {"heat curves hidden", 857, 600, false, true, true, true, true, 7, 162, 551, 50, 0, 74,
         439},
        {"no bars, calendar, dimension or names", 1000, 500, true, false, false, false, false, 7,
         100, 800, 61, 136, 228, 226},
        {"too small for its graphs", 100, 70, true, true, true, true, true, 100, 19, 66, 40, 0, 43,
         0},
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
        // On the temperature curve.
        {474,
         128,
         {QStringLiteral("Temperature"), QStringLiteral("11 cm"), QStringLiteral("15 °C")}},
        // Left of the plot: the exterior humidity.
        {150,
         400,
         {QStringLiteral("Boundary Cond. Rel. Humidity"), QStringLiteral("85 %"), QString()}},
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
    // Heat graph: x from 5 cm (304) to 15 cm (588), rows 110..150.
    drag(canvas, 304, 110, 588, 150);
    EXPECT_NEAR(canvas.XAxis.Minimum, 5, 0.05);
    EXPECT_NEAR(canvas.XAxis.Maximum, 15, 0.05);
    EXPECT_FALSE(canvas.XAxis.Automatic);
    EXPECT_FALSE(canvas.ShowLeftBoundary);
    EXPECT_FALSE(canvas.ShowRightBoundary);
    const double heatMin = canvas.HeatGraph->LeftAxis->Minimum;
    const double heatMax = canvas.HeatGraph->LeftAxis->Maximum;
    EXPECT_NEAR(heatMin, -10 + (224 - 150) / 150.0 * 40, 1e-9);
    EXPECT_NEAR(heatMax, -10 + (224 - 110) / 150.0 * 40, 1e-9);
    EXPECT_NEAR(canvas.HeatGraph->LeftAxis->Increment, (heatMax - heatMin) / 3, 1e-9);

    // Leftward drag over the moisture graph: its scales and the x axis come back, the heat zoom
    // stays.
    drag(canvas, 600, 400, 300, 450);
    EXPECT_EQ(canvas.XAxis.Minimum, 0);
    EXPECT_EQ(canvas.XAxis.Maximum, 20);
    EXPECT_TRUE(canvas.XAxis.Automatic);
    EXPECT_TRUE(canvas.ShowLeftBoundary);
    EXPECT_TRUE(canvas.ShowRightBoundary);
    EXPECT_EQ(canvas.HeatGraph->LeftAxis->Minimum, heatMin);
    EXPECT_EQ(canvas.MoistureGraph->LeftAxis->Maximum, 200);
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
