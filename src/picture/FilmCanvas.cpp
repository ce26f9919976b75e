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

#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>
#include <stdexcept>

namespace kinetra {

namespace {

// A result folder's film is named after no file, so the reader tells it.
bool isResultFolder(const TFilmDataSource& source) {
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
    if (!source)
        throw std::runtime_error(
            QStringLiteral("%1: not a film file (unknown extension)").arg(fileName).toStdString());
    canvas->adoptSource(std::move(source));
    return canvas;
}

std::unique_ptr<TFilmCanvas> TFilmCanvas::CreateDifference(const QString& a, const QString& b,
                                                           const TDifferenceOptions& options) {
    std::unique_ptr<TFilmCanvas> canvas(new TFilmCanvas());
    canvas->m_absoluteYears = options.AbsoluteYears;
    std::unique_ptr<TFilmDifference> difference =
        TFilmDifference::Open(canvas.get(), a, b, options);
    canvas->Title = difference->Caption();
    canvas->ShowRadiationRain = false;
    canvas->adoptSource(std::move(difference));
    return canvas;
}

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
    ZoomBox.OnDone = [this](const TPixelRect& rect, int direction) {
        ZoomRectDone(rect, direction);
    };
    measureHeldHours();
}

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

int TFilmCanvas::ValueToX(double v) const {
    return TruncPx((v - XAxis.Minimum) / (XAxis.Maximum - XAxis.Minimum) * PlotWidth) + PlotLeft;
}

double TFilmCanvas::XToValue(int x) const {
    return XAxis.Minimum + double(x - PlotLeft) / PlotWidth * (XAxis.Maximum - XAxis.Minimum);
}

double TFilmCanvas::ComponentThickness() const {
    return FilmToDisplay(kQuantityLengthCm, m_siUnits, false, Source->PositionAxis.Maximum);
}

void TFilmCanvas::Resize(int width, int height) {
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    Relayout();
}

void TFilmCanvas::Relayout() {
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
    RadiationBar->Visible = ShowRadiationRain;
    RainBar->Visible = ShowRadiationRain;
    const bool bothGraphs = HeatGraph->Visible && MoistureGraph->Visible;

    // 2. Font height from the scale base.
    const int S = std::min(TruncPx(0.7 * W), H);
    m_font = m_controlFont;
    m_font.setBold(false);
    m_fontHeight = std::max(S * FontSize / 200, 1);
    paint::SetCellHeight(m_font, m_fontHeight);
    const int F = m_fontHeight;

    // 3.-5. Columns.
    PlotLeft = TruncPx(0.1 * W) + (ShowRadiationRain ? TruncPx(0.09 * W) : 0);
    PlotWidth = W - PlotLeft - TruncPx(0.1 * W);
    if (Calender->Visible)
        PlotWidth -= TruncPx(0.05 * W);
    if (!HeatGraph->Visible)
        PlotWidth -= TruncPx(0.02 * W);
    for (TFilmBar* bar : {RadiationBar.get(), RainBar.get()}) {
        bar->Left = PlotLeft - TruncPx(0.11 * W);
        bar->Width = TruncPx(0.015 * W);
    }

    // 6. Gaps.
    const bool heatFluxShown = heatFlux.Shown();
    const bool moistureFluxShown = moistureFlux.Shown();
    const int gaps = (bothGraphs ? 1 : 0) + (heatFluxShown ? 1 : 0) + (moistureFluxShown ? 1 : 0);

    // 7. Layer names with the regular font; everything after uses the bold font.
    if (ShowLayerNames) {
        const double toCm = m_siUnits ? 1.0 : 2.54;
        const TLayerNamePlacement placement =
            PlaceLayerNames(PlotLeft, PlotWidth, W - PlotLeft - PlotWidth, 4, Source->Layers,
                            XAxis.Maximum * toCm, XAxis.Minimum * toCm, TFontTextMeasure(m_font));
        LayerLabels = placement.Labels;
        LabelRows = placement.Rows;
    } else {
        LabelRows = 0;
    }
    m_font.setBold(true);

    // 8.-11. Vertical measures and graph heights.
    const int fluxHeight = TruncPx(0.015 * H);
    const int gap = TruncPx(0.025 * H);
    const int bottomBlock = F + (ShowLayerThickness ? TruncPx(0.02 * H) : 0);
    const int topMargin = TruncPx(0.075 * H);
    const int nameBlock = F * LabelRows;
    int G = std::max(H - topMargin - gaps * gap - 2 * F - bottomBlock - nameBlock, 0);
    G -= (heatFluxShown ? fluxHeight : 0) + (moistureFluxShown ? fluxHeight : 0);
    // A canvas too small for its flux strips gets graphs of height 0, never negative ones.
    G = std::max(G, 0);
    if (bothGraphs) {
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
    RadiationBar->Height = HeatGraph->Height - J;
    RainBar->Height = MoistureGraph->Height - J;
    int K = TruncPx(0.05 * H) + F;
    heatFlux.Top = K;
    if (heatFluxShown)
        K += fluxHeight + gap;
    HeatGraph->Top = K;
    K += HeatGraph->Height;
    if (bothGraphs)
        K += gap;
    moistureFlux.Top = K;
    if (moistureFluxShown)
        K += fluxHeight + gap;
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

    // 18.-21. The static picture.
    m_layoutFont = m_font;
    if (!Bitmap.isNull()) {
        QPainter painter(&Bitmap);
        drawStaticPicture(painter);
    }
    MeanStart = Source->CurrentDate();
    MeanCount = 1;

    // 22. The calendar's place and its clock face.
    {
        const int textHeight = QFontMetrics(m_font).height();
        Calender->Layout(textHeight);
        if (!Bitmap.isNull()) {
            QPainter painter(&Bitmap);
            painter.setRenderHint(QPainter::Antialiasing, false);
            Calender->DrawFace(painter);
        }
    }

    // 23. The current step.
    StepDrawn = false;
    ShowStep(true, TStepMove::Stay);
    // Nothing was loaded before this step, so its traces cannot show.
    TracesShown = false;
}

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
    paint::TextOut(painter, m_width - metrics.horizontalAdvance(product), 0, product, kWinBlack);
    paint::TextOut(painter, (m_width - metrics.horizontalAdvance(Title)) / 2, m_fontHeight, Title,
                   kWinBlack);
    if (!Source->Location.isEmpty())
        paint::TextOut(painter, 0, 0,
                       TranslateFilmText(QStringLiteral("Location:")) + u' ' + Source->Location,
                       kWinBlack);
}

QFont TFilmCanvas::stepFont() const {
    QFont font = m_controlFont;
    font.setFamily(QStringLiteral("Arial Narrow"));
    font.setBold(true);
    return font;
}

void TFilmCanvas::drawStepPicture(QPainter& painter) {
    HeatGraph->DrawStep(painter);
    MoistureGraph->DrawStep(painter);
    StepDrawn = true;
    if (HeatGraph->Visible)
        RadiationBar->DrawValue(painter);
    if (MoistureGraph->Visible)
        RainBar->DrawValue(painter);
    Calender->DrawStep(painter);
}

void TFilmCanvas::Render(QPainter& painter) {
    if (m_width <= 0 || m_height <= 0)
        return;
    const QFont font = m_font;
    const bool stepDrawn = StepDrawn;
    const bool meanMode = MeanMode;
    // The static part reads the layout's fonts from the canvas, as during Relayout.
    m_font = m_layoutFont;
    MeanMode = MeanShown;
    drawStaticPicture(painter);
    Calender->DrawFace(painter);
    m_font = font;
    painter.setFont(stepFont());
    StepDrawn = false;
    drawStepPicture(painter);
    StepDrawn = stepDrawn;
    MeanMode = meanMode;
}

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
    StepDrawn = false;
    if (!draw || !painter)
        return;
    drawStepPicture(*painter);
    MeanShown = MeanMode;
    painter.reset();
    if (OnBitmapChanged)
        OnBitmapChanged();
}

void TFilmCanvas::SaveFilmProperties(const QString& fileName) const {
    kinetra::SaveFilmProperties(*this, fileName);
}

void TFilmCanvas::LoadFilmProperties(const QString& fileName) {
    kinetra::LoadFilmProperties(*this, fileName);
}

void TFilmCanvas::ResetToStart() {
    if (IsPlaying && IsPlaying())
        return;
    Source->OpenFile();
    // A film that grows holds more after its file was opened again.
    measureHeldHours();
    Relayout();
}

void TFilmCanvas::TakeGrowth() {
    HeldHours = std::min(Source->LastStepHours(), Source->TotalHours);
    if (OnGrown)
        OnGrown();
}

void TFilmCanvas::ReplaceSource(std::unique_ptr<TFilmDataSource> source) {
    if (!source)
        throw std::invalid_argument("film canvas without a data source");
    Source = std::move(source);
    Source->Owner = this;
    measureHeldHours();
    Relayout();
}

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
    if (!graph || graph == HeatGraph.get())
        convert(*HeatGraph->LeftAxis, Source->TemperatureAxis, kQuantityTemperature,
                kQuantityTemperatureDifference, false);
    convert(XAxis, Source->PositionAxis, kQuantityLengthCm, kQuantityLengthCm, false);
    ShowLeftBoundary = true;
    ShowRightBoundary = true;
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
    TFilmVisualElement* found = nullptr;
    for (TFilmVisualElement* element : candidates)
        if (element->HitTest(x, y))
            found = element;
    return found;
}

void TFilmCanvas::ShowPointInfo(int x, int y) {
    if (!OnPointInfo)
        return;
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
        PickStart = -2;
    } else {
        PickStart = HoverElement;
        if (PickStart >= 0 && PickStart < Source->ElementCount) {
            const float depth =
                PickingPosition ? Source->Centres[PickStart] : Source->Boundaries[PickStart];
            PickDepth = depth / 100.0;
        }
    }
    PickingPosition = false;
}

void TFilmCanvas::MouseMove(int x, int y) {
    if (ZoomTarget) {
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
    if (ShowRadiationRain && x >= RadiationBar->Left &&
        x <= RadiationBar->Left + RadiationBar->Width)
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
                PickDepth2 = PickDepth;
            }
        }
    }
    if (button == TMouseButton::Left && ZoomTarget)
        ZoomBox.Finish(button);
    ZoomTarget = nullptr;
    PickingRange = false;
}

void TFilmCanvas::setCursor(TCanvasCursor cursor) {
    Cursor = cursor;
    if (OnCursorChanged)
        OnCursorChanged(cursor);
}

bool TFilmCanvas::PickPosition() {
    if (PickingPosition || PickingRange)
        return false;
    PickingPosition = true;
    setCursor(TCanvasCursor::HandPoint);
    const std::shared_ptr<bool> alive = m_alive;
    while (*alive && PickingPosition)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (!*alive)
        return false;
    setCursor(TCanvasCursor::Cross);
    return PickStart >= 0;
}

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
    return layerOfElement(PickStart) == layerOfElement(PickEnd) && PickEnd >= PickStart;
}

void TFilmCanvas::CancelPicking() {
    // A range pick is ended too: its wait would otherwise outlive a closing window.
    if (PickingPosition || PickingRange) {
        PickStart = -2;
        PickEnd = -2;
        PickingPosition = false;
        PickingRange = false;
    }
}

void TFilmCanvas::ZoomRectDone(const TPixelRect& rect, int direction) {
    if (!PickingRange && ZoomTarget && rect.Height() > 10 && rect.Width() > 10)
        ZoomGraph(*ZoomTarget, rect, direction);
    if (PickingRange && (direction == 1 || direction == 2)) {
        PickStart = -2;
        PickEnd = -2;
    }
    if (rect.Height() > 0 || rect.Width() > 0)
        Relayout();
}

void TFilmCanvas::ZoomGraph(TFilmGraph& graph, const TPixelRect& rect, int direction) {
    if (direction == 1 || direction == 2) {
        RestoreDefaultScales(&graph);
        return;
    }
    const double thickness = ComponentThickness();
    const double x1 = XToValue(rect.Left);
    const double x2 = XToValue(rect.Right);
    const double minimum = std::max(0.0, x1);
    const double maximum = std::min(thickness, x2);
    XAxis.SetScale(minimum, maximum, (maximum - minimum) / 5);
    XAxis.Automatic = false;
    ShowLeftBoundary = minimum == 0;
    ShowRightBoundary = !(maximum < thickness - 0.001);

    const bool moisture = graph.IsMoistureGraph();
    const double leftMin = graph.YToValue(false, rect.Bottom);
    const double leftMax = graph.YToValue(false, rect.Top);
    graph.LeftAxis->SetScale(leftMin, leftMax, (leftMax - leftMin) / (moisture ? 5 : 3));
    graph.LeftAxis->Automatic = false;
    if (graph.RightAxis) {
        const double rightMin = graph.YToValue(true, rect.Bottom);
        const double rightMax = graph.YToValue(true, rect.Top);
        graph.RightAxis->SetScale(rightMin, rightMax, (rightMax - rightMin) / 5);
        graph.RightAxis->Automatic = false;
    }
}

} // namespace kinetra
