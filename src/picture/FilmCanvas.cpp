/*
 * Lays out a film picture, draws it into a bitmap, steps through the film, and turns mouse input
 * into zooms, picks and descriptions. Relayout is the centre: it repeats layout() until the texts
 * fit or nothing more can be given up, paints the fixed parts and calls ShowStep, which repaints
 * only what changes with a step. Render sends the same picture to another painter. Changes of
 * scale become visible only with the next Relayout. The picks wait in a nested event loop while
 * the mouse handlers fill the shared Pick and Hover fields.
 */
#include "picture/FilmCanvas.h"

#include "common/FilmDisplay.h"
#include "common/NumberFormat.h"
#include "film/DATFile.h"
#include "film/FilmDataSourceFactory.h"
#include "film/FilmDifference.h"
#include "picture/FilmLabels.h"
#include "picture/FilmMaster.h"
#include "picture/FilmPainting.h"
#include "picture/FilmSettingsFile.h"
#include "picture/TextFootprint.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace kinetra {

namespace {

// A result folder's film is named after no file, so the reader tells it.
bool isResultFolder(const TFilmDataSource& source) {
    // Decides between the long-wave bar and the rain bar, and on the unit of the moisture flux
    // strip.
    return dynamic_cast<const TDATFile*>(&source) != nullptr;
}

} // namespace

TFilmCanvas::TFilmCanvas()
    : m_alive(std::make_shared<bool>(true)) {
    m_controlFont = QGuiApplication::font();
    // The layout's proportions were made for a narrow sans-serif face; the platform default
    // (often DejaVu Sans) is so wide that labels run into each other. Arial's metrics, or
    // Liberation Sans's, which match them, keep the picture the same everywhere those fonts are
    // installed.
    m_controlFont.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    // Exact pixels: no grey edges from font smoothing, as everything else is drawn aliased.
    m_controlFont.setStyleStrategy(QFont::NoAntialias);
    // m_font changes with the work in hand: layout() makes it regular and then bold, ShowStep
    // turns it into the step font. m_controlFont stays as set here, and the others are derived
    // from it.
    m_font = m_controlFont;
}

TFilmCanvas::TFilmCanvas(std::unique_ptr<TFilmDataSource> source)
    : TFilmCanvas() {
    adoptSource(std::move(source));
}

std::unique_ptr<TFilmCanvas> TFilmCanvas::CreateFromFile(const QString& fileName) {
    std::unique_ptr<TFilmCanvas> canvas(new TFilmCanvas());
    // The reader asks its owner for the year handling while it opens, so the canvas comes first.
    std::unique_ptr<TFilmDataSource> source = CreateFilmDataSource(canvas.get(), fileName);
    // Caught here because adoptSource would refuse a null source with a message that does not name
    // the file.
    if (!source)
        throw std::runtime_error(
            QStringLiteral("%1: not a film file (unknown extension)").arg(fileName).toStdString());
    canvas->adoptSource(std::move(source));
    return canvas;
}

std::unique_ptr<TFilmCanvas> TFilmCanvas::CreateDifference(const QString& a, const QString& b,
                                                           const TDifferenceOptions& options) {
    std::unique_ptr<TFilmCanvas> canvas(new TFilmCanvas());
    // Set before Open, which is handed the canvas: a reader asks its owner for the year handling
    // while it opens.
    canvas->m_absoluteYears = options.AbsoluteYears;
    std::unique_ptr<TFilmDifference> difference =
        TFilmDifference::Open(canvas.get(), a, b, options);
    // The caption has to be read before the move below leaves `difference` empty.
    canvas->Title = difference->Caption();
    canvas->ShowRadiationRain = false;
    canvas->adoptSource(std::move(difference));
    return canvas;
}

// Source comes first, because the parts made below read it, some of them in this function and
// others through the canvas. Nothing is drawn yet; the picture comes into being with the first
// Resize that gives it an area.
void TFilmCanvas::adoptSource(std::unique_ptr<TFilmDataSource> source) {
    if (!source)
        throw std::invalid_argument("film canvas without a data source");
    Source = std::move(source);
    Source->Owner = this;
    XAxis.AssignScale(Source->PositionAxis);
    Connector = std::make_unique<TEDIConnector>(Source->FileName);
    HeatGraph = std::make_unique<TFilmGraph>(this, 0);
    MoistureGraph = std::make_unique<TFilmGraph>(this, 1);
    RadiationBar = std::make_unique<TFilmBar>(this, TFilmBarKind::Radiation);
    RainBar = std::make_unique<TFilmBar>(this, isResultFolder(*Source) ? TFilmBarKind::LongWave
                                                                       : TFilmBarKind::Rain);
    Calender = std::make_unique<TFilmCalender>(this);
    // The callback keeps a plain `this`, which holds as ZoomBox is a member and goes together with
    // the canvas.
    ZoomBox.OnDone = [this](const TPixelRect& rect, int direction) {
        ZoomRectDone(rect, direction);
    };
    measureHeldHours();
}

// An invalid source counts as complete, so the calendar does not announce missing hours for it.
void TFilmCanvas::measureHeldHours() {
    // Leaves the film at its first step.
    HeldHours = Source->Valid ? Source->HeldHours() : Source->TotalHours;
}

TFilmCanvas::~TFilmCanvas() {
    // A pick waiting in its event loop must not touch the canvas after this.
    *m_alive = false;
}

void TFilmCanvas::DateSought() {
    TFilmMaster::Instance().Notify(kIdle);
}

QFont TFilmCanvas::RegularFont() const {
    QFont font = m_font;
    font.setBold(false);
    return font;
}

// With an axis from 0 to 20, PlotLeft 100 and PlotWidth 400, a value of 5 lands on column 200. The
// value is in display units, the axis must not be empty, and values outside it give columns
// outside the plot.
int TFilmCanvas::ValueToX(double v) const {
    return TruncPx((v - XAxis.Minimum) / (XAxis.Maximum - XAxis.Minimum) * PlotWidth) + PlotLeft;
}

// Inverse of ValueToX up to the rounding to pixels. After a layout PlotWidth is at least 1, so the
// division is defined.
double TFilmCanvas::XToValue(int x) const {
    return XAxis.Minimum + double(x - PlotLeft) / PlotWidth * (XAxis.Maximum - XAxis.Minimum);
}

// Converted to the unit of XAxis, so the two can be compared directly.
double TFilmCanvas::ComponentThickness() const {
    return FilmToDisplay(kQuantityLengthCm, m_siUnits, false, Source->PositionAxis.Maximum);
}

void TFilmCanvas::Resize(int width, int height) {
    // A size without area is allowed: layout() then drops the bitmap, and the drawing code checks
    // for that.
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    Relayout();
}

void TFilmCanvas::Relayout() {
    // The layout the settings ask for; while texts of it would not keep their room (large fonts,
    // small windows), the same without the secondary part whose going helps most, and only when
    // none helps, with smaller text.
    const int S = std::min(TruncPx(0.7 * m_width), m_height);
    // Starting from a fresh fit brings back parts that an earlier, smaller size had to give up.
    m_fit = TLayoutFit();
    // The text grows with the picture: a base S of 600 and a FontSize of 6 give 18 pixels, before
    // the lower limit is applied.
    m_fit.FontHeight = std::max(std::max(S * FontSize / 200, 1), kMinTextHeight);
    layout();
    int conflicts = m_width > 0 && m_height > 0 ? layoutConflicts() : 0;
    // Each round tries to leave out one of the parts still shown and keeps the choice with the
    // fewest conflicts. Only a round in which none helps reduces the text, by a tenth and at least
    // one pixel: 20, 18, 16, 14. As a round drops a part, shrinks the text or ends the loop, it
    // cannot run for ever.
    while (conflicts > 0) {
        const TLayoutFit current = m_fit;
        TLayoutFit best = current;
        int fewest = conflicts;
        for (bool TLayoutFit::*part : {&TLayoutFit::BarScales, &TLayoutFit::Bars,
                                       &TLayoutFit::Thickness, &TLayoutFit::Names}) {
            m_fit = current;
            if (!(m_fit.*part))
                continue;
            m_fit.*part = false;
            layout();
            const int left = layoutConflicts();
            // The strict comparison lets the earlier part in the list win a tie, so the bars'
            // scales go before the bars themselves.
            if (left < fewest) {
                best = m_fit;
                fewest = left;
            }
        }
        if (fewest == conflicts) {
            if (current.FontHeight <= kMinTextHeight)
                break;
            best = current;
            best.FontHeight = std::max(
                kMinTextHeight, std::min(current.FontHeight - 1, current.FontHeight * 9 / 10));
        }
        // The trials left m_fit and the positions at the last candidate, so the chosen one has to
        // be laid out again.
        m_fit = best;
        layout();
        conflicts = layoutConflicts();
    }

    // 18.-21. The static picture.
    if (!Bitmap.isNull()) {
        QPainter painter(&Bitmap);
        drawStaticPicture(painter);
    }
    // A new layout starts the mean sums afresh, with the current step as the first member of the
    // mean.
    MeanStart = Source->CurrentDate();
    MeanCount = 1;

    // 22. The calendar's clock face.
    if (!Bitmap.isNull()) {
        QPainter painter(&Bitmap);
        painter.setRenderHint(QPainter::Antialiasing, false);
        Calender->DrawFace(painter);
    }

    // 23. The current step.
    StepDrawn = false;
    ShowStep(true, TStepMove::Stay);
    // Nothing was loaded before this step, so its traces cannot show.
    TracesShown = false;
}

// The order matters: visibility decides the columns, the columns decide the rows of layer names,
// those rows decide the graph heights, and the heights place bars and calendar. Relayout calls
// this repeatedly for its trials, so positions are computed anew from the settings and m_fit, not
// adjusted from their previous values.
void TFilmCanvas::layout() {
    const int W = m_width;
    const int H = m_height;
    TFilmKurve& temperature = *HeatGraph->FirstCurve;
    TFilmKurve& dewpoint = *HeatGraph->SecondCurve;
    TFilmKurve& water = *MoistureGraph->FirstCurve;
    TFilmKurve& humidity = *MoistureGraph->SecondCurve;
    TFilmFlux& heatFlux = *temperature.Flux;
    TFilmFlux& moistureFlux = *water.Flux;

    // 1. Visibility.
    HeatGraph->Visible = temperature.Visible || dewpoint.Visible;
    MoistureGraph->Visible = water.Visible || humidity.Visible;
    RadiationBar->Visible = BarsShown();
    RainBar->Visible = BarsShown();
    const bool bothGraphs = HeatGraph->Visible && MoistureGraph->Visible;

    // 2. Font height (from the scale base, not below the smallest readable text).
    m_font = m_controlFont;
    m_font.setBold(false);
    m_fontHeight = m_fit.FontHeight;
    paint::SetCellHeight(m_font, m_fontHeight);
    const int F = m_fontHeight;

    // 3.-5. Columns, widened where the measured texts beside the plot need more room.
    PlotLeft = TruncPx(0.1 * W) + (BarsShown() ? TruncPx(0.09 * W) : 0);
    // With a width of 1000 and the bars shown, PlotLeft is 100 + 90 = 190 and PlotWidth 1000 - 190
    // - 100 = 710, of which a visible calendar takes 50.
    PlotWidth = W - PlotLeft - TruncPx(0.1 * W);
    if (Calender->Visible)
        PlotWidth -= TruncPx(0.05 * W);
    if (!HeatGraph->Visible)
        PlotWidth -= TruncPx(0.02 * W);
    fitColumns();

    // 6. Gaps (below, by what they separate).
    const bool heatFluxShown = heatFlux.Shown();
    const bool moistureFluxShown = moistureFlux.Shown();

    // 7. Layer names with the regular font; everything after uses the bold font.
    if (NamesShown()) {
        // The axis is in display units while the layers are placed in centimetres, so inches are
        // converted first.
        const double toCm = m_siUnits ? 1.0 : 2.54;
        const TLayerNamePlacement placement =
            PlaceLayerNames(PlotLeft, PlotWidth, W - PlotLeft - PlotWidth, 4, Source->Layers,
                            XAxis.Maximum * toCm, XAxis.Minimum * toCm, TFontTextMeasure(m_font));
        LayerLabels = placement.Labels;
        LabelRows = placement.Rows;
    } else {
        LayerLabels.clear();
        LabelRows = 0;
    }
    m_font.setBold(true);

    // 8.-11. Vertical measures and graph heights. The title's row keeps its room above the
    // first strip or graph, and the gaps keep the halves of the tick labels that reach beyond a
    // graph's top and bottom row clear of the strips, the other graph's labels and the
    // dimension line.
    const int fluxHeight = TruncPx(0.015 * H);
    const int gap = TruncPx(0.025 * H);
    const int halfLabel = (QFontMetrics(boldFont()).height() + 1) / 2;
    const int gapAfterHeatFlux = heatFluxShown ? std::max(gap, halfLabel) : 0;
    const int gapBetweenGraphs =
        bothGraphs ? std::max(gap, moistureFluxShown ? halfLabel : 2 * halfLabel) : 0;
    const int gapAfterMoistureFlux = moistureFluxShown ? std::max(gap, halfLabel) : 0;
    const int gapSum = gapAfterHeatFlux + gapBetweenGraphs + gapAfterMoistureFlux;
    // Half a tick label may reach further below the graph than the room above the dimension line.
    // With H = 400 that room is 8 rows, so a half label of 10 moves the line down by 2.
    DimensionDrop = ThicknessShown() ? std::max(halfLabel - TruncPx(0.02 * H), 0) : 0;
    const int bottomBlock = F + (ThicknessShown() ? TruncPx(0.02 * H) : 0) + DimensionDrop;
    const int topMargin = TruncPx(0.075 * H);
    const int nameBlock = F * LabelRows;
    const int firstTop = TruncPx(0.05 * H) + F;
    // The title occupies the rows from F to 2F. With H = 400, F = 14, a half label of 8 and no
    // strip, the first graph would start at row 34 but has to start at 28 + 8 = 36, so 2 rows are
    // added.
    const int titleRoom = std::max(2 * F + (heatFluxShown ? 1 : halfLabel) - firstTop, 0);
    int G = std::max(H - topMargin - gapSum - 2 * F - bottomBlock - nameBlock - titleRoom, 0);
    G -= (heatFluxShown ? fluxHeight : 0) + (moistureFluxShown ? fluxHeight : 0);
    // A canvas too small for its flux strips gets graphs of height 0, never negative ones.
    G = std::max(G, 0);
    if (bothGraphs) {
        // A total of 260 rows gives the moisture graph 162. The heat graph takes the rest, 98, so
        // that no row is lost to rounding.
        MoistureGraph->Height = TruncPx(G / 1.6);
        HeatGraph->Height = G - MoistureGraph->Height;
    } else {
        HeatGraph->Height = HeatGraph->Visible ? G : 0;
        MoistureGraph->Height = MoistureGraph->Visible ? G : 0;
    }
    heatFlux.Height = heatFluxShown ? fluxHeight : 0;
    moistureFlux.Height = moistureFluxShown ? fluxHeight : 0;

    // 12.-13. Bars and vertical positions.
    const int J = 5 * F / 2;
    // J, two and a half text rows, is the space above a bar's column for its icon and unit label.
    // The bars' Top below is moved down by the same amount.
    RadiationBar->Height = HeatGraph->Height - J;
    RainBar->Height = MoistureGraph->Height - J;
    // K is the next free row. It passes a strip and its gap only when that strip is shown.
    int K = firstTop + titleRoom;
    heatFlux.Top = K;
    if (heatFluxShown)
        K += fluxHeight + gapAfterHeatFlux;
    HeatGraph->Top = K;
    K += HeatGraph->Height;
    K += gapBetweenGraphs;
    moistureFlux.Top = K;
    if (moistureFluxShown)
        K += fluxHeight + gapAfterMoistureFlux;
    MoistureGraph->Top = K;
    RadiationBar->IconTop = HeatGraph->Top;
    RadiationBar->Top = HeatGraph->Top + J;
    RainBar->IconTop = MoistureGraph->Top;
    RainBar->Top = MoistureGraph->Top + J;

    // 14. Backgrounds, curve positions, new mean sums.
    HeatGraph->Prepare();
    MoistureGraph->Prepare();

    // 15. Measured values of the current date.
    Connector->Update(Source->CurrentDate());

    // 16.-17. Bitmap and unit texts.
    if (W > 0 && H > 0) {
        // The bitmap is kept while the size stays, so the trials of Relayout do not allocate it
        // again. A new QImage has undefined pixels, which the white fill of drawStaticPicture
        // replaces.
        if (Bitmap.width() != W || Bitmap.height() != H)
            Bitmap = QImage(W, H, QImage::Format_RGB32);
    } else {
        Bitmap = QImage();
    }
    XAxisTitle = TranslateFilmText(QStringLiteral("Cross Section")) + u' ' +
                 FilmUnitLabel(kUnitRowThicknessCm, m_siUnits, true);
    heatFlux.UnitText = FilmUnitLabel(kUnitRowHeatFlux, m_siUnits, false);
    moistureFlux.UnitText = isResultFolder(*Source)
                                ? QStringLiteral("µm")
                                : FilmUnitLabel(kUnitRowMoistureFlux, m_siUnits, false);
    RadiationBar->SetScaleForUnits();
    RainBar->SetScaleForUnits();

    // The rotated axis titles clear of their tick labels, the bars clear of the titles.
    const QFontMetrics bold(m_font);
    HeatGraph->PlaceTitles(bold);
    MoistureGraph->PlaceTitles(bold);
    // Has to follow the titles, because it reads their LeftTitleX.
    placeBars();

    // 22. The calendar's place.
    Calender->Layout(dateFont());
    // ShowStep overwrites m_font; Render and LayoutConflicts need this copy to draw the fixed
    // parts as they were laid out.
    m_layoutFont = m_font;
}

int TFilmCanvas::leftColumnNeed() const {
    // From the plot's edge leftwards: the tick labels and the rotated title and, with the bars,
    // a bar and its scale.
    const QFontMetrics bold(boldFont());
    int need = 0;
    for (const TFilmGraph* graph : {HeatGraph.get(), MoistureGraph.get()})
        if (graph->Visible)
            need = std::max(need, graph->LeftTitleOffset(bold));
    if (BarsShown()) {
        int scale = 0;
        if (BarScalesShown())
            for (const TFilmBar* bar : {RadiationBar.get(), RainBar.get()})
                scale = std::max(scale, bar->ScaleWidth(bold) + 3);
        // The 2 and the 0.015 of the width repeat placeBars, and the 3 repeats the label gap of
        // TFilmBar::DrawFrame, so a change there has to be made here as well. A title offset of
        // 40, a width of 1000 and labels of 25 pixels need 40 + 2 + 15 + 28 = 85.
        need += 2 + TruncPx(0.015 * m_width) + scale;
    }
    return need;
}

int TFilmCanvas::rightColumnNeed() const {
    // The humidity's tick labels and rotated title; beside the moisture graph, the calendar
    // comes after them, and its date box must hold a whole date.
    const int W = m_width;
    const QFontMetrics bold(boldFont());
    const bool humidity = MoistureGraph->Visible && MoistureGraph->SecondCurve->Visible;
    const int labels =
        humidity ? MoistureGraph->RightTitleOffset(bold) + MoistureGraph->TitleCellHeight() + 2 : 0;
    if (!Calender->Visible)
        return labels;
    const bool onMoisture = !HeatGraph->Visible;
    // Follows the left edge that TFilmCalender::Layout computes for its date box; the two have to
    // stay in step or the date no longer fits.
    int before = TruncPx(0.03 * W) + (onMoisture ? TruncPx(0.02 * W) : 0);
    if (onMoisture)
        before = std::max(before, labels);
    // The 2 is the outline that DateBoxWidth takes off, the 5 the margin that the calendar leaves
    // at the right edge of the picture.
    return std::max(labels, before + TFilmCalender::DateWidth(QFontMetrics(dateFont())) + 2 + 5);
}

void TFilmCanvas::fitColumns() {
    // Only where the texts would collide does the plot give way; the proportions stay otherwise.
    const int left = leftColumnNeed();
    // The plot's right edge stays where it is: with PlotLeft 190, PlotWidth 660 and a need of 210,
    // the plot becomes 640 wide from 210 on and still ends at 850.
    if (PlotLeft < left) {
        PlotWidth -= left - PlotLeft;
        PlotLeft = left;
    }
    const int right = rightColumnNeed();
    // Here the left edge stays: at a width of 1000 and a PlotLeft of 210, a need of 170 on the
    // right leaves 620 for the plot.
    if (m_width - PlotLeft - PlotWidth < right)
        PlotWidth = m_width - PlotLeft - right;
    // The column conversions divide by PlotWidth, so it must not reach 0, however narrow the
    // picture is.
    PlotWidth = std::max(PlotWidth, 1);
}

void TFilmCanvas::placeBars() {
    const int W = m_width;
    // Both bars share one position, the leftmost that the visible graphs' titles demand, so that
    // they stand one below the other.
    int left = PlotLeft - TruncPx(0.11 * W);
    const int width = TruncPx(0.015 * W);
    // Clear of the rotated axis titles beside them.
    for (const TFilmGraph* graph : {HeatGraph.get(), MoistureGraph.get()})
        if (graph->Visible)
            left = std::min(left, graph->LeftTitleX - 2 - width);
    for (TFilmBar* bar : {RadiationBar.get(), RainBar.get()}) {
        bar->Left = left;
        bar->Width = width;
    }
}

QFont TFilmCanvas::boldFont() const {
    // Works on a copy, so that the columns can be measured in bold while m_font is still the
    // regular font of the layer names.
    QFont font = m_font;
    font.setBold(true);
    return font;
}

QFont TFilmCanvas::dateFont() const {
    QFont font = boldFont();
    // Three quarters of the layout's text height, 15 for 20, but not below the readable minimum.
    paint::SetCellHeight(font, std::max(m_fontHeight * 3 / 4, kMinTextHeight));
    return font;
}

// Draws the fixed picture and the calendar's step on a TTextFootprint instead of the bitmap,
// gathers the areas that texts have to keep off, and lets the footprint report the conflicts.
// Relayout uses only the number of lines. It judges the positions of the latest layout(), so that
// has to run first.
QStringList TFilmCanvas::LayoutConflicts() {
    QStringList conflicts;
    // The plot keeps most of the width: texts beside it go before it dwindles.
    if (PlotWidth < m_width / 3)
        conflicts << QStringLiteral("the plot is %1 of %2 pixels wide").arg(PlotWidth).arg(m_width);
    // Compares the widest possible date, not the current one, so that the layout does not depend
    // on the step shown. Without a date the calendar draws no text.
    if (Calender->Visible && Source->CurrentDate() != 0 &&
        TFilmCalender::DateWidth(QFontMetrics(dateFont())) > Calender->DateBoxWidth())
        conflicts << QStringLiteral("the date is wider than its box");
    TTextFootprint footprint(QSize(m_width, m_height));
    {
        // The layout's font, as Relayout draws with it (a step drawn since has another).
        const QFont font = m_font;
        m_font = m_layoutFont;
        // The enclosing block ends this painter before the footprint is asked for its result.
        QPainter painter(&footprint);
        drawStaticPicture(painter);
        painter.setFont(stepFont());
        Calender->DrawStep(painter);
        m_font = font;
    }
    std::vector<QRect> areas;
    for (const TFilmGraph* graph : {HeatGraph.get(), MoistureGraph.get()}) {
        if (!graph->Visible)
            continue;
        areas.push_back(graph->ClipRect());
        const TFilmFlux& strip = *graph->FirstCurve->Flux;
        // A strip wipes its rows across the whole picture.
        if (strip.Shown() && strip.Height > 0)
            areas.emplace_back(0, strip.Top, m_width, strip.Height + 1);
    }
    // DrawValue sizes the icon by the step font, not by the layout's font, so its area is measured
    // the same way.
    const int stepTextHeight = QFontMetrics(stepFont()).height();
    for (const TFilmBar* bar : {RadiationBar.get(), RainBar.get()})
        if (bar->Visible) {
            areas.emplace_back(bar->Left, bar->Top, bar->Width + 1, std::max(bar->Height, 0) + 1);
            areas.push_back(bar->IconRect(stepTextHeight));
        }
    if (Calender->Visible)
        for (const QRect& area : Calender->Areas())
            areas.push_back(area);
    return conflicts + footprint.ConflictTexts(areas);
}

int TFilmCanvas::layoutConflicts() {
    return int(LayoutConflicts().size());
}

// Shared by Relayout, Render and the conflict check, so it paints through the given painter alone.
// It expects m_font to be the layout's font and starts with a white fill, which removes whatever
// was there. DrawFrame also resets the visible bars' icon state, so the next DrawValue draws their
// icons again.
void TFilmCanvas::drawStaticPicture(QPainter& painter) {
    TFilmKurve& temperature = *HeatGraph->FirstCurve;
    TFilmKurve& dewpoint = *HeatGraph->SecondCurve;
    TFilmKurve& water = *MoistureGraph->FirstCurve;
    TFilmKurve& humidity = *MoistureGraph->SecondCurve;
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setFont(m_font);
    paint::FillRect(painter, 0, 0, m_width + 1, m_height + 1, kWinWhite);
    for (TFilmGraph* graph : {HeatGraph.get(), MoistureGraph.get()}) {
        graph->DrawBackground(painter, true, true);
        graph->DrawLabels(painter);
    }
    if (HeatGraph->Visible)
        RadiationBar->DrawFrame(painter);
    if (MoistureGraph->Visible)
        RainBar->DrawFrame(painter);
    if (temperature.Visible || dewpoint.Visible)
        HeatGraph->LeftAxis->DrawTickLabels(painter);
    if (water.Visible)
        MoistureGraph->LeftAxis->DrawTickLabels(painter);
    if (humidity.Visible)
        MoistureGraph->RightAxis->DrawTickLabels(painter);
    drawTopTexts(painter);
}

void TFilmCanvas::drawTopTexts(QPainter& painter) {
    const QFontMetrics metrics(painter.font());
    const QString product = TranslateFilmText(QStringLiteral("TAVO"));
    const int productWidth = metrics.horizontalAdvance(product);
    paint::TextOut(painter, m_width - productWidth, 0, product, kWinBlack);
    // Texts longer than their room are cut with an ellipsis, not run into each other.
    const QString title = metrics.elidedText(Title, Qt::ElideRight, m_width);
    paint::TextOut(painter, (m_width - metrics.horizontalAdvance(title)) / 2, m_fontHeight, title,
                   kWinBlack);
    // The location shares the first row with the text at the right edge and gets what that leaves,
    // less 4 pixels. The title has the second row to itself and may use the full width.
    if (!Source->Location.isEmpty())
        paint::TextOut(painter, 0, 0,
                       metrics.elidedText(TranslateFilmText(QStringLiteral("Location:")) + u' ' +
                                              Source->Location,
                                          Qt::ElideRight, m_width - productWidth - 4),
                       kWinBlack);
}

QFont TFilmCanvas::stepFont() const {
    // Derived from m_controlFont, so its size does not follow the text height that the layout has
    // chosen.
    QFont font = m_controlFont;
    font.setFamily(QStringLiteral("Arial Narrow"));
    font.setBold(true);
    return font;
}

void TFilmCanvas::drawStepPicture(QPainter& painter) {
    HeatGraph->DrawStep(painter);
    MoistureGraph->DrawStep(painter);
    // Tells the next ShowStep that there are markers to take off the picture.
    StepDrawn = true;
    if (HeatGraph->Visible)
        RadiationBar->DrawValue(painter);
    if (MoistureGraph->Visible)
        RainBar->DrawValue(painter);
    Calender->DrawStep(painter);
}

// Repeats the picture on another painter without loading a step. The fields that the drawing reads
// or changes are saved first and restored afterwards, so that the next ShowStep finds the bitmap's
// state as it was.
void TFilmCanvas::Render(QPainter& painter) {
    if (m_width <= 0 || m_height <= 0)
        return;
    const QFont font = m_font;
    const bool stepDrawn = StepDrawn;
    const bool meanMode = MeanMode;
    // The static part reads the layout's fonts from the canvas, as during Relayout.
    m_font = m_layoutFont;
    // MeanMode may have been switched since the bitmap was painted; MeanShown holds what the
    // bitmap really shows.
    MeanMode = MeanShown;
    drawStaticPicture(painter);
    Calender->DrawFace(painter);
    m_font = font;
    painter.setFont(stepFont());
    // The other surface has no earlier step on it, whatever the bitmap holds.
    StepDrawn = false;
    drawStepPicture(painter);
    StepDrawn = stepDrawn;
    MeanMode = meanMode;
}

// Erases, moves, loads and paints in that order, because erasing and leaving a trace need the old
// step's values, which LoadStep replaces. With `draw` false the new step is loaded but not
// painted, and OnBitmapChanged is not called.
void TFilmCanvas::ShowStep(bool draw, TStepMove move) {
    // Texts drawn per step use the canvas's own font height.
    m_font = stepFont();

    std::unique_ptr<QPainter> painter;
    if (!Bitmap.isNull()) {
        painter = std::make_unique<QPainter>(&Bitmap);
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setFont(m_font);
    }
    // 2.-3. Erase the previous profile, or leave it behind as a trace.
    for (TFilmGraph* graph : {HeatGraph.get(), MoistureGraph.get()}) {
        if (!painter)
            continue;
        if (graph->Visible)
            graph->DrawBackground(*painter, draw, false);
        if (graph->ShowTraces) {
            TracesShown = true;
            graph->FirstCurve->Draw(*painter, true);
            graph->SecondCurve->Draw(*painter, true);
            graph->DrawExtData(*painter, true);
        } else if (StepDrawn) {
            // Humidity in the moisture graph and temperature in the heat graph are the curves
            // whose markers are taken off. StepDrawn keeps this from being done on a picture that
            // has no step yet.
            TFilmKurve& marked =
                graph->IsMoistureGraph() ? *graph->SecondCurve : *graph->FirstCurve;
            marked.DrawMarkers(*painter, false);
        }
    }
    // 4.-5. Move and load.
    if (move == TStepMove::Forward)
        Source->Next();
    else if (move == TStepMove::Backward)
        Source->Previous();
    for (TFilmGraph* graph : {HeatGraph.get(), MoistureGraph.get()}) {
        graph->FirstCurve->LoadStep();
        graph->SecondCurve->LoadStep();
    }
    // 6. Measured values of the new date.
    Connector->Update(Source->CurrentDate());
    // Stays false if nothing is painted below. Without a bitmap the step has still been moved and
    // loaded.
    StepDrawn = false;
    if (!draw || !painter)
        return;
    drawStepPicture(*painter);
    // Kept for Render, which has to repeat this picture even after a change of mode.
    MeanShown = MeanMode;
    // The painter has to end before the callback, since a listener may copy or paint the bitmap,
    // and QImage does not allow a second painter while one is active.
    painter.reset();
    if (OnBitmapChanged)
        OnBitmapChanged();
}

void TFilmCanvas::SaveFilmProperties(const QString& fileName) const {
    // The prefix is needed: inside the class the plain name finds this method and not the free
    // function.
    kinetra::SaveFilmProperties(*this, fileName);
}

void TFilmCanvas::LoadFilmProperties(const QString& fileName) {
    kinetra::LoadFilmProperties(*this, fileName);
}

void TFilmCanvas::ResetToStart() {
    // An unset callback counts as not playing. During playback the call has no effect.
    if (IsPlaying && IsPlaying())
        return;
    Source->OpenFile();
    // A film that grows holds more after its file was opened again.
    measureHeldHours();
    // measureHeldHours has left the film at its first step, so the new picture shows the start.
    Relayout();
}

void TFilmCanvas::TakeGrowth() {
    // Capped at the total, so that the calendar does not report more hours than the film is meant
    // to hold.
    HeldHours = std::min(Source->LastStepHours(), Source->TotalHours);
    if (OnGrown)
        OnGrown();
}

void TFilmCanvas::ReplaceSource(std::unique_ptr<TFilmDataSource> source) {
    // Checked before the old source is released, so a refused call leaves the canvas as it was.
    // Unlike adoptSource, this keeps the graphs, bars, scales and connector that already exist.
    if (!source)
        throw std::invalid_argument("film canvas without a data source");
    Source = std::move(source);
    Source->Owner = this;
    measureHeldHours();
    Relayout();
}

// A null graph stands for both. The position axis is reset in either case, because the graphs
// share it. The picture is not laid out again here; that is left to the caller.
void TFilmCanvas::RestoreDefaultScales(TFilmGraph* graph) {
    const bool si = m_siUnits;
    auto convert = [si](TAxis& target, const TAxis& source, int type, int incrementType, bool alt) {
        target.SetScale(FilmToDisplay(type, si, alt, source.Minimum),
                        FilmToDisplay(type, si, alt, source.Maximum),
                        FilmToDisplay(incrementType, si, alt, source.Increment));
        target.Automatic = true;
    };
    if (!graph || graph == MoistureGraph.get()) {
        convert(*MoistureGraph->LeftAxis, Source->WaterContentAxis, kQuantityWaterContent,
                kQuantityWaterContent, MoistureGraph->FirstCurve->AltQuantity);
        convert(*MoistureGraph->RightAxis, Source->HumidityAxis, kQuantityHumidity,
                kQuantityHumidity, MoistureGraph->SecondCurve->AltQuantity);
    }
    // The increment is converted as a difference, because the Fahrenheit scale has an offset: a
    // step of 10 °C is 18 °F, while the temperature 10 °C is 50 °F.
    if (!graph || graph == HeatGraph.get())
        convert(*HeatGraph->LeftAxis, Source->TemperatureAxis, kQuantityTemperature,
                kQuantityTemperatureDifference, false);
    convert(XAxis, Source->PositionAxis, kQuantityLengthCm, kQuantityLengthCm, false);
    ShowLeftBoundary = true;
    ShowRightBoundary = true;
    // Otherwise a later ResetZoom would put the scales from before the zoom over these defaults.
    ForgetZoom();
}

// --- mouse, status, picks -------------------------------------------------------------------

TFilmVisualElement* TFilmCanvas::ElementAt(int x, int y) const {
    TFilmVisualElement* const candidates[] = {Calender.get(),
                                              HeatGraph.get(),
                                              MoistureGraph.get(),
                                              HeatGraph->FirstCurve->Flux.get(),
                                              MoistureGraph->FirstCurve->Flux.get(),
                                              RadiationBar.get(),
                                              RainBar.get()};
    // The search does not stop at a hit, so the last one wins: the strips and bars take precedence
    // over the graphs, and the graphs over the calendar.
    TFilmVisualElement* found = nullptr;
    for (TFilmVisualElement* element : candidates)
        if (element->HitTest(x, y))
            found = element;
    return found;
}

void TFilmCanvas::ShowPointInfo(int x, int y) {
    if (!OnPointInfo)
        return;
    // Empty texts go out first, so that a point outside all elements clears what was shown before.
    OnPointInfo(*this, QString(), QString(), QString());
    if (TFilmVisualElement* element = ElementAt(x, y)) {
        QString caption, position, value;
        element->DescribePoint(x, y, caption, position, value);
        OnPointInfo(*this, caption, position, value);
    }
}

void TFilmCanvas::MouseDown(TMouseButton button, int x, int y) {
    if (button == TMouseButton::Right && OnFocusRequest)
        OnFocusRequest();
    // During a position pick the click belongs to the pick. A range pick does start the box, as
    // the drag marks the range, and ZoomRectDone then leaves the scales alone.
    if (!PickingPosition) {
        TFilmVisualElement* element = ElementAt(x, y);
        if (button == TMouseButton::Left &&
            (element == HeatGraph.get() || element == MoistureGraph.get())) {
            ZoomTarget = static_cast<TFilmGraph*>(element);
            ZoomBox.Start(button, x, y);
            if (OnPointInfo)
                OnPointInfo(*this, QString(), QString(), QString());
        }
    }
    if (button != TMouseButton::Left) {
        // -2 means no element. Another button thus cancels a position pick, because PickPosition
        // accepts only results from 0 up.
        PickStart = -2;
    } else {
        // Takes the element that the latest MouseMove found under the pointer: -1 stands for the
        // bar's column, -2 for nothing.
        PickStart = HoverElement;
        if (PickStart >= 0 && PickStart < Source->ElementCount) {
            const float depth =
                PickingPosition ? Source->Centres[PickStart] : Source->Boundaries[PickStart];
            // Centimetres to metres: a boundary at 12.5 becomes 0.125. A single position means the
            // element's centre, a range begins at the element's left boundary.
            PickDepth = depth / 100.0;
        }
    }
    // Ends the wait in PickPosition, so it comes after the results have been stored.
    PickingPosition = false;
}

void TFilmCanvas::MouseMove(int x, int y) {
    if (ZoomTarget) {
        // The box follows the pointer only while it is over the graph in which the drag began.
        if (ElementAt(x, y) == ZoomTarget)
            ZoomBox.Move(x, y);
    } else {
        ShowPointInfo(x, y);
    }
    HintText.clear();
    if (!PickingPosition && !PickingRange) {
        // A hint left from a pick must not stay on screen.
        if (OnHint)
            OnHint(HintText, QPoint(x + 5, y - 5));
        return;
    }
    HoverElement = -2;
    HintText = QStringLiteral("----");
    if (x >= PlotLeft && x <= PlotLeft + PlotWidth && Source->ElementCount > 0 &&
        !Source->Layers.empty()) {
        const TFilmDataSource::ElementHit hit = Source->FindElementAt(XToValue(x));
        HoverElement = hit.Element;
        HoverLayer = hit.Layer;
        HoverPosition = hit.Centre;
        HintText = FormatGeneral(HoverPosition, 4) + u' ' +
                   FilmUnitLabel(kUnitRowThicknessCm, m_siUnits, false) + QStringLiteral("\r\n") +
                   Source->Layers[hit.Layer].Name;
    }
    // Over the bar the hint stays "----", but -1 can serve as an end of a range: PickRange turns a
    // negative start into the first element and a negative end into the last.
    if (BarsShown() && x >= RadiationBar->Left && x <= RadiationBar->Left + RadiationBar->Width)
        HoverElement = -1;
    if (OnHint)
        OnHint(HintText, QPoint(x + 5, y - 5));
}

void TFilmCanvas::MouseUp(TMouseButton button, int, int) {
    if (PickingRange) {
        PickEnd = HoverElement;
        if (PickEnd >= 0 && PickEnd < Source->ElementCount) {
            PickDepth2 = Source->Boundaries[PickEnd + 1] / 100.0;
            if (PickStart == PickEnd) {
                // One element: its middle; the surfaces themselves for the outermost elements.
                if (PickStart == 0)
                    PickDepth = 0;
                else if (PickStart == Source->ElementCount - 1)
                    PickDepth = PickDepth2;
                else
                    PickDepth = (PickDepth + PickDepth2) / 2;
                // A range within one element collapses to one depth: boundaries at 10 and 12 cm
                // give 0.11 for both ends, the first element gives 0 and the last one its outer
                // boundary.
                PickDepth2 = PickDepth;
            }
        }
    }
    if (button == TMouseButton::Left && ZoomTarget)
        ZoomBox.Finish(button);
    // ZoomRectDone, the box's callback, reads ZoomTarget and PickingRange, so they are cleared
    // only after Finish. Clearing PickingRange also ends the wait in PickRange.
    ZoomTarget = nullptr;
    PickingRange = false;
}

void TFilmCanvas::setCursor(TCanvasCursor cursor) {
    Cursor = cursor;
    if (OnCursorChanged)
        OnCursorChanged(cursor);
}

// Waits in a nested event loop until MouseDown or CancelPicking clears the flag, and returns false
// at once if a pick is already under way. The result is left in PickStart and PickDepth.
bool TFilmCanvas::PickPosition() {
    if (PickingPosition || PickingRange)
        return false;
    PickingPosition = true;
    setCursor(TCanvasCursor::HandPoint);
    // The events handled in the loop may destroy the canvas. This copy of the shared flag outlives
    // it, and it is tested before any member is read, in the loop as well as after it.
    const std::shared_ptr<bool> alive = m_alive;
    while (*alive && PickingPosition)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (!*alive)
        return false;
    setCursor(TCanvasCursor::Cross);
    return PickStart >= 0;
}

// With layers of 3, 5 and 4 elements, element 2 belongs to layer 0, element 3 to layer 1 and
// element 8 to layer 2. Numbers past the end give the last layer.
int TFilmCanvas::layerOfElement(int element) const {
    int cumulative = 0;
    for (int k = 0; k < Source->LayerCount; ++k) {
        cumulative += Source->Layers[k].ElementCount;
        if (cumulative > element)
            return k;
    }
    return Source->LayerCount - 1;
}

bool TFilmCanvas::PickRange() {
    if (PickingPosition || PickingRange)
        return false;
    PickingRange = true;
    const std::shared_ptr<bool> alive = m_alive;
    while (*alive && PickingRange)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (!*alive)
        return false;
    setCursor(TCanvasCursor::Cross);
    // Only two missing ends mean a cancelled pick; a single one is taken below as a drag that
    // began or ended outside the elements.
    if (PickStart == -2 && PickEnd == -2)
        return false;
    if (Source->ElementCount <= 0)
        return false;
    if (PickStart < 0) {
        PickStart = 0;
        PickDepth = 0;
    }
    if (PickEnd < 0) {
        PickEnd = Source->ElementCount - 1;
        PickDepth2 = Source->Boundaries.back() / 100.0;
    }
    // The range counts only within one layer and from left to right. The pick fields are filled in
    // even when the answer is false.
    return layerOfElement(PickStart) == layerOfElement(PickEnd) && PickEnd >= PickStart;
}

void TFilmCanvas::CancelPicking() {
    // A range pick is ended too: its wait would otherwise outlive a closing window.
    if (PickingPosition || PickingRange) {
        // With both ends at -2 the waiting pick returns false, whichever of the two it is.
        PickStart = -2;
        PickEnd = -2;
        PickingPosition = false;
        PickingRange = false;
    }
}

// The rows reach from the top strip, if it is shown, or else the upper visible graph, down to the
// foot of the lowest one. An invalid element, or one outside the zoomed axis, gives an empty
// rectangle.
QRect TFilmCanvas::ElementColumn(int element) const {
    if (element < 0 || element >= Source->ElementCount ||
        element + 1 >= int(Source->Boundaries.size()))
        return {};
    const auto column = [this](float cm) {
        return ValueToX(FilmToDisplay(kQuantityLengthCm, m_siUnits, false, cm));
    };
    const int left = std::max(column(Source->Boundaries[element]), PlotLeft);
    const int right = std::min(column(Source->Boundaries[element + 1]), PlotLeft + PlotWidth);
    const TFilmFlux& topStrip = *HeatGraph->FirstCurve->Flux;
    int top = HeatGraph->Visible ? HeatGraph->Top : MoistureGraph->Top;
    if (HeatGraph->Visible && topStrip.Shown())
        top = topStrip.Top;
    const int bottom = MoistureGraph->Visible ? MoistureGraph->Top + MoistureGraph->Height
                                              : HeatGraph->Top + HeatGraph->Height;
    // At least one pixel wide, so that a thin element still shows.
    if (right < left || bottom <= top)
        return {};
    // QRect includes both corners, hence the - 1: columns 200 to 205 cover 200 to 204, and the
    // next element starts at 205 without overlap.
    return QRect(QPoint(left, top), QPoint(std::max(right, left + 1) - 1, bottom));
}

void TFilmCanvas::ZoomRectDone(const TPixelRect& rect, int direction) {
    // A box of 10 pixels or less in either direction counts as a click and not as a zoom.
    if (!PickingRange && ZoomTarget && rect.Height() > 10 && rect.Width() > 10)
        ZoomGraph(*ZoomTarget, rect, direction);
    // Directions 1 and 2, which undo a zoom in ZoomGraph, cancel a range pick instead.
    if (PickingRange && (direction == 1 || direction == 2)) {
        PickStart = -2;
        PickEnd = -2;
    }
    if (rect.Height() > 0 || rect.Width() > 0)
        Relayout();
}

namespace {

// The zoomed range from `low` to `high` widened to whole multiples of a round step (1, 2, 2.5
// or 5 times a power of ten), the largest that gives at least `ticks` intervals, so that the tick
// labels are round numbers and the range stays close to the one asked for.
struct RoundScale {
    double Minimum = 0;
    double Maximum = 0;
    double Increment = 0;
};

// From 0.13 to 0.47 with 5 ticks the rough step is 0.068, the round one 0.05, and the result runs
// from 0.1 to 0.5 in 8 intervals.
RoundScale roundScale(double low, double high, int ticks) {
    const double rough = (high - low) / ticks;
    // An empty or reversed range, or one that is not finite, has no logarithm to work with and is
    // returned unchanged.
    if (!(rough > 0) || !std::isfinite(rough))
        return {low, high, rough};
    const int exponent = int(std::floor(std::log10(rough)));
    const double power = std::pow(10.0, std::abs(exponent));
    // 1 fits by the choice of the exponent, and the candidates rise, so the last one that fits is
    // the largest. The small tolerance accepts a step that rounding has put just above the rough
    // one.
    double mantissa = 1;
    for (const double m : {2.0, 2.5, 5.0})
        if ((exponent >= 0 ? m * power : m / power) <= rough * (1 + 1e-12))
            mantissa = m;
    // k times the step, made from the exact mantissa and power: 3 × 0.1 is 0.3, not 0.30000000004.
    const auto multiple = [&](double k) {
        return exponent >= 0 ? k * mantissa * power : k * mantissa / power;
    };
    const double step = multiple(1);
    // A rectangle edge a hair beyond a multiple takes that multiple, not the next one.
    const double first = std::floor(low / step + 1e-9);
    const double last = std::ceil(high / step - 1e-9);
    // At least one whole step is kept, so the scale cannot collapse to a single value.
    return {multiple(first), multiple(std::max(last, first + 1)), step};
}

} // namespace

TFilmCanvas::ZoomMemory& TFilmCanvas::zoomMemory(const TFilmGraph& graph) {
    return graph.IsMoistureGraph() ? m_moistureZoom : m_heatZoom;
}

void TFilmCanvas::restoreZoom(ZoomMemory& memory, TAxis& first, TAxis* second) {
    if (!memory.Held)
        return;
    first = memory.First;
    if (second)
        *second = memory.Second;
    // The memory serves once; a further reset does nothing until a new zoom has filled it.
    memory.Held = false;
}

void TFilmCanvas::ZoomGraph(TFilmGraph& graph, const TPixelRect& rect, int direction) {
    ZoomMemory& memory = zoomMemory(graph);
    if (direction == 1 || direction == 2) {
        restoreZoom(memory, *graph.LeftAxis, graph.RightAxis.get());
        // The boundary flags are taken before restoreZoom, which clears Held.
        if (m_xZoom.Held) {
            ShowLeftBoundary = m_xZoom.LeftBoundary;
            ShowRightBoundary = m_xZoom.RightBoundary;
        }
        restoreZoom(m_xZoom, XAxis, nullptr);
        return;
    }
    // Stored only by the first zoom, so that after several zooms in a row a reset leads back to
    // the scales before the first one.
    if (!m_xZoom.Held)
        m_xZoom = {true, XAxis, XAxis, ShowLeftBoundary, ShowRightBoundary};
    if (!memory.Held)
        memory = {true, *graph.LeftAxis, graph.RightAxis ? *graph.RightAxis : TAxis(), true, true};

    const double thickness = ComponentThickness();
    const RoundScale x = roundScale(std::max(0.0, XToValue(rect.Left)),
                                    std::min(thickness, XToValue(rect.Right)), 5);
    // Rounding may widen the range beyond the component, so it is limited again. For a thickness
    // of 24.5 a box from 3.2 to 24.4 gets the step 2.5 and the range 2.5 to 25, which is cut to
    // 24.5.
    const double minimum = std::max(0.0, x.Minimum);
    const double maximum = std::min(thickness, x.Maximum);
    // Set only after both edges have been converted, because XToValue reads this axis.
    XAxis.SetScale(minimum, maximum, x.Increment);
    XAxis.Automatic = false;
    // A surface is shown only if the range reaches it. The right one has a tolerance of 0.001, as
    // the thickness is a converted value.
    ShowLeftBoundary = minimum == 0;
    ShowRightBoundary = !(maximum < thickness - 0.001);

    const bool moisture = graph.IsMoistureGraph();
    // Rows grow downwards, so the box's bottom gives the lower value.
    const RoundScale left = roundScale(graph.YToValue(false, rect.Bottom),
                                       graph.YToValue(false, rect.Top), moisture ? 5 : 3);
    graph.LeftAxis->SetScale(left.Minimum, left.Maximum, left.Increment);
    graph.LeftAxis->Automatic = false;
    if (graph.RightAxis) {
        const RoundScale right =
            roundScale(graph.YToValue(true, rect.Bottom), graph.YToValue(true, rect.Top), 5);
        graph.RightAxis->SetScale(right.Minimum, right.Maximum, right.Increment);
        graph.RightAxis->Automatic = false;
    }
}

bool TFilmCanvas::ResetZoom() {
    // Without a zoom there is nothing to lay out again, and the result tells the caller so.
    if (!Zoomed())
        return false;
    restoreZoom(m_heatZoom, *HeatGraph->LeftAxis, nullptr);
    restoreZoom(m_moistureZoom, *MoistureGraph->LeftAxis, MoistureGraph->RightAxis.get());
    if (m_xZoom.Held) {
        ShowLeftBoundary = m_xZoom.LeftBoundary;
        ShowRightBoundary = m_xZoom.RightBoundary;
    }
    restoreZoom(m_xZoom, XAxis, nullptr);
    Relayout();
    return true;
}

// Drops the remembered scales without applying them, so the present ones stay in force.
void TFilmCanvas::ForgetZoom() {
    m_xZoom.Held = false;
    m_heatZoom.Held = false;
    m_moistureZoom.Held = false;
}

} // namespace kinetra
