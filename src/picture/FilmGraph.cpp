/*
 * Paints one profile graph and describes the point under the pointer: two curves over depth, their
 * value axes, measured markers and the texts around the plot. Prepare paints the layer areas into
 * an image and resets the curves; for a step, DrawBackground puts that image back and DrawStep
 * paints the contents over it. DrawLabels writes outside the plot, at the title columns that
 * PlaceTitles has to set beforehand. Depths go through the canvas's ValueToX and marker values
 * through ValueToY for painting and hit testing alike, so a marker is found where it was drawn.
 */
#include "picture/FilmGraph.h"

#include "common/FilmDisplay.h"
#include "common/NumberFormat.h"
#include "film/FilmDifference.h"
#include "picture/CalcPositions.h"
#include "picture/ColorSystems.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmLabels.h"
#include "picture/FilmPainting.h"

#include <utility>
#include <vector>

namespace kinetra {

// Reads the canvas's Source and Connector at once, so both must be set before a graph is made.
// Without a connector ExtData stays null, which its users check for.
TFilmGraph::TFilmGraph(TFilmCanvas* canvas, int index)
    : Index(index)
    , Canvas(canvas) {
    const TFilmDataSource& source = *canvas->Source;
    LeftAxis = std::make_unique<TYAxis>(this, false);
    if (IsMoistureGraph()) {
        LeftAxis->AssignScale(source.WaterContentAxis);
        RightAxis = std::make_unique<TYAxis>(this, true);
        RightAxis->AssignScale(source.HumidityAxis);
        FirstCurve = std::make_unique<TFilmKurve>(this, kCurveWaterContent);
        SecondCurve = std::make_unique<TFilmKurve>(this, kCurveHumidity);
        // With traces on, DrawBackground leaves the old picture in place unless forced, so the
        // curves of earlier steps stay visible.
        ShowTraces = true;
    } else {
        LeftAxis->AssignScale(source.TemperatureAxis);
        FirstCurve = std::make_unique<TFilmKurve>(this, kCurveTemperature);
        SecondCurve = std::make_unique<TFilmKurve>(this, kCurveDewpoint);
    }
    if (canvas->Connector)
        ExtData = std::make_unique<TFilmExtData>(*canvas->Connector, IsMoistureGraph() ? 3 : 0);
}

TFilmGraph::~TFilmGraph() = default;

QRect TFilmGraph::ClipRect() const {
    return QRect(Canvas->PlotLeft, Top, std::max(Canvas->PlotWidth, 0), std::max(Height, 0));
}

// Maps linearly with larger values further up. For Top 100, Height 200 and an axis from 0 to 50,
// value 50 gives row 100, 25 gives 200 and 0 gives 300. Values beyond the axis land outside the
// plot, and the axis must span more than nothing because its range is the divisor.
int TFilmGraph::ValueToY(bool rightAxis, double v) const {
    const TAxis& a = axis(rightAxis);
    return TruncPx(Top + Height - (v - a.Minimum) / (a.Maximum - a.Minimum) * Height);
}

// The inverse of ValueToY, up to the pixel truncation there: with the same numbers row 200 gives
// 25. The cast keeps the division from being done in integers; Height must not be 0.
double TFilmGraph::YToValue(bool rightAxis, int y) const {
    const TAxis& a = axis(rightAxis);
    return a.Minimum + double(Top + Height - y) / Height * (a.Maximum - a.Minimum);
}

// The origin is passed in because the same areas go either to the prepared image, at (0, 0), or
// straight to a device, at the plot's corner.
void TFilmGraph::paintLayers(QPainter& painter, int left, int top) const {
    const TFilmCanvas& canvas = *Canvas;
    const QRect area(left, top, canvas.PlotWidth, Height);
    paint::FillRect(painter, area.left(), area.top(), area.right() + 1, area.bottom() + 1,
                    kWinWhite);
    if (!(canvas.GridFlags & kGridPicture))
        return;
    const double range = canvas.XAxis.Maximum - canvas.XAxis.Minimum;
    // Counted from the plot's left edge, so it is negative when the picture is zoomed in past
    // depth 0.
    int b = canvas.ValueToX(0) - canvas.PlotLeft;
    for (const TFilmLayer& layer : canvas.Source->Layers) {
        const double thickness =
            FilmToDisplay(kQuantityLengthCm, canvas.SIUnits(), false, layer.Thickness);
        // Each band starts where the one before ended, so truncating the widths leaves no gaps
        // between layers. At 400 pixels for a range of 40, a thickness of 10.06 takes 100 pixels.
        const int right = b + TruncPx(thickness / range * canvas.PlotWidth);
        // Cut to the plot area by hand: not every device clips (vector pictures).
        const QRect band =
            QRect(QPoint(left + b, top), QPoint(left + right - 1, top + Height)).intersected(area);
        if (!band.isEmpty())
            paint::FillRect(painter, band.left(), band.top(), band.right() + 1, band.bottom() + 1,
                            LightenColor(layer.Color, canvas.PictureLightness));
        b = right;
    }
}

// Has to run again whenever the plot's size, the depth axis or the layer colours change, since the
// image is not refreshed while drawing. A plot without area gets a null image, which makes
// DrawBackground do nothing, but the curves are reset all the same.
void TFilmGraph::Prepare() {
    const TFilmCanvas& canvas = *Canvas;
    if (canvas.PlotWidth > 0 && Height > 0) {
        Background = QImage(canvas.PlotWidth, Height, QImage::Format_RGB32);
        // QImage is also null when its memory cannot be allocated, and a painter cannot be opened
        // on it then.
        if (!Background.isNull()) {
            QPainter painter(&Background);
            paintLayers(painter, 0, 0);
        }
    } else {
        Background = QImage();
    }
    FirstCurve->Reset();
    SecondCurve->Reset();
}

// An ordinary request (draw) is ignored while traces are shown; force repaints in either case and
// so clears the traces.
void TFilmGraph::DrawBackground(QPainter& painter, bool draw, bool force) const {
    if (!Visible || Background.isNull())
        return;
    if (!(force || (draw && !ShowTraces)))
        return;
    // The prepared copy serves the canvas's own bitmap; any other device gets the areas drawn.
    if (painter.device() == &Canvas->Bitmap)
        painter.drawImage(Canvas->PlotLeft, Top, Background);
    else
        paintLayers(painter, Canvas->PlotLeft, Top);
}

// Extends 2 % of the canvas width past both sides of the plot, 16 pixels at a width of 800 (14 on
// the right). In that margin DescribePoint can be asked for boundary values beside the profile.
bool TFilmGraph::HitTest(int x, int y) const {
    const int a = TruncPx(0.02 * Canvas->Width());
    return Visible && Canvas->PlotLeft - a <= x &&
           x <= Canvas->PlotLeft + Canvas->PlotWidth + a - 2 && Top <= y && y <= Top + Height;
}

void TFilmGraph::drawGrid(QPainter& painter) const {
    const TFilmCanvas& canvas = *Canvas;
    const TFilmDataSource& source = *canvas.Source;
    const int bottom = Top + Height;
    painter.setPen(paint::Pen(kWinSilver));
    if (canvas.GridFlags & kGridElements && bottom > Top) {
        // One-pixel columns as rectangles: the same pixels as the lines (end row left out), but
        // filled row-wise instead of blended pixel by pixel.
        const QColor silver = ToQColor(kWinSilver);
        for (float b : source.Boundaries) {
            const int x =
                canvas.ValueToX(FilmToDisplay(kQuantityLengthCm, canvas.SIUnits(), false, b));
            // Outside the plot area (a zoomed picture) nothing shows, whether the device clips
            // or not.
            if (x >= canvas.PlotLeft && x < canvas.PlotLeft + canvas.PlotWidth)
                painter.fillRect(x, Top, 1, bottom - Top, silver);
        }
    }
    // With the thickness display on, the dimension line below the plot takes the place of the
    // depth scale, so its ticks are left out too.
    if (!canvas.ThicknessShown()) {
        painter.setPen(paint::Pen(kWinBlack));
        // Tick marks are 2 % of the graph's height but at least 3 pixels: 4 for a height of 200, 3
        // for a height of 100.
        const int t = std::max(TruncPx(0.02 * Height), 3);
        ForEachTick(canvas.XAxis, [&](double v) {
            const int c = canvas.ValueToX(v);
            if (canvas.GridFlags & kGridIncrement) {
                paint::Line(painter, c, Top, c, bottom);
            } else {
                paint::Line(painter, c, Top, c, Top + t);
                paint::Line(painter, c, bottom, c, bottom - t);
            }
        });
    }
}

// Sets a white, black-edged box between the last point of each layer and the first point of the
// next, over the full height. It covers whatever the curves have painted there, so it must come
// after them. The columns come from the first curve's points, which are used even when that curve
// is hidden.
void TFilmGraph::drawLayerSeparators(QPainter& painter) const {
    const TFilmDataSource& source = *Canvas->Source;
    const std::vector<QPoint>& points = FirstCurve->Points;
    painter.setPen(paint::Pen(kWinBlack));
    painter.setBrush(Qt::white);
    // Starts at -1 so that adding a layer's element count gives the index of its last element:
    // layers of 3 and 5 elements put the box between points 2 and 3.
    int lastOfLayer = -1;
    for (int k = 0; k + 1 < source.LayerCount; ++k) {
        lastOfLayer += source.Layers[k].ElementCount;
        const int firstOfNext = lastOfLayer + 1;
        // Skips a start without elements, points that are not there, and boxes that lie wholly
        // beside a zoomed plot.
        if (lastOfLayer < 0 || firstOfNext >= int(points.size()) ||
            points[firstOfNext].x() < Canvas->PlotLeft ||
            points[lastOfLayer].x() >= Canvas->PlotLeft + Canvas->PlotWidth)
            continue;
        paint::Rectangle(painter, points[lastOfLayer].x(), Top, points[firstOfNext].x(),
                         Top + Height);
    }
    painter.setBrush(Qt::NoBrush);
}

// Drawn with clipping off, as otherwise the clip would cut the outer part of the two-pixel line.
void TFilmGraph::drawFrame(QPainter& painter) const {
    const int left = Canvas->PlotLeft;
    const int right = Canvas->PlotLeft + Canvas->PlotWidth;
    const int bottom = Top + Height;
    painter.setPen(paint::Pen(kWinBlack, 2));
    const QPoint frame[] = {
        {left, Top}, {left, bottom}, {right, bottom}, {right, Top}, {left, Top}};
    painter.drawPolyline(frame, 5);
}

// Relies on the clip set by DrawStep: if an axis does not contain zero, its line falls outside the
// plot and must not show.
void TFilmGraph::drawZeroLines(QPainter& painter) const {
    const int left = Canvas->PlotLeft;
    const int right = Canvas->PlotLeft + Canvas->PlotWidth;
    const int zero = ValueToY(false, 0);
    // Twice a grid line's width: it stands out where zero is a tick too.
    painter.setPen(paint::Pen(kWinBlack, 2));
    paint::Line(painter, left, zero, right, zero);
    // When both axes put zero on the same row, one line serves both. Otherwise the right axis gets
    // its own, dashed in the second curve's colour.
    if (!RightAxis || ValueToY(true, 0) == zero)
        return;
    QPen pen = paint::Pen(SecondCurve->Color, 1);
    pen.setStyle(Qt::DashLine);
    painter.setPen(pen);
    paint::Line(painter, left, ValueToY(true, 0), right, ValueToY(true, 0));
}

// The order sets what covers what: grid, bands, zero lines, curves, layer boxes, markers, legend,
// frame. Markers come after the boxes so that a sensor near a layer interface is not hidden by the
// white.
void TFilmGraph::DrawStep(QPainter& painter) {
    if (!Visible)
        return;
    painter.setClipRect(ClipRect());
    drawGrid(painter);
    LeftAxis->DrawGridLines(painter);
    if (RightAxis)
        RightAxis->DrawGridLines(painter);
    // Both curves' bands first: no band covers the other curve.
    FirstCurve->DrawBands(painter);
    SecondCurve->DrawBands(painter);
    // Only a film of differences gets zero lines, since there zero means that both films agree.
    if (dynamic_cast<const TFilmDifference*>(Canvas->Source.get()))
        drawZeroLines(painter);
    FirstCurve->Draw(painter, false);
    SecondCurve->Draw(painter, false);
    // Set again so that the boxes, markers and legend are clipped whatever clip the curves' Draw
    // leaves behind.
    painter.setClipRect(ClipRect());
    drawLayerSeparators(painter);
    DrawExtData(painter, false);
    drawPeriodLegend(painter);
    // The frame's outer edge and the flux strip lie outside ClipRect, so both need clipping off.
    painter.setClipping(false);
    drawFrame(painter);
    if (FirstCurve->Flux)
        FirstCurve->Flux->DrawStep(painter);
}

// Explains the bands of one curve only, the first one if it has any. Without bands it appears just
// in the mean picture, with a single entry for the mean and the period up to the current date.
void TFilmGraph::drawPeriodLegend(QPainter& painter) const {
    const TFilmCanvas& canvas = *Canvas;
    const TFilmKurve* banded = FirstCurve->Visible && FirstCurve->HasBands()     ? FirstCurve.get()
                               : SecondCurve->Visible && SecondCurve->HasBands() ? SecondCurve.get()
                                                                                 : nullptr;
    if (!banded && !canvas.MeanMode)
        return;
    // What the shaded areas and the hollow or dashed line stand for, and over which period.
    const double from = banded ? banded->BandFrom : canvas.MeanStart;
    const double to = banded ? banded->BandTo : canvas.Source->CurrentDate();
    const QString period = FormatFilmPeriod(from, to);
    std::vector<std::pair<std::uint32_t, QString>> entries;
    if (banded) {
        entries.emplace_back(LightenColor(banded->Color, 8),
                             TranslateFilmText(QStringLiteral("Minimum - Maximum")));
        entries.emplace_back(LightenColor(banded->Color, 6),
                             TranslateFilmText(QStringLiteral("5 - 95 %")));
    }
    entries.emplace_back(banded ? banded->Color : FirstCurve->Color,
                         TranslateFilmText(QStringLiteral("Mean")));
    const QFontMetrics metrics(painter.font());
    const int h = metrics.height();
    // These sums must match the steps of x in the drawing loop below, or the white ground will not
    // fit the text. With h = 16, an entry whose text is 40 wide takes 16 + 3 + 40 + 8 = 67 pixels;
    // the 4 are the margins at both ends.
    int width = metrics.horizontalAdvance(period) + 4;
    for (const auto& entry : entries)
        width += h + 3 + metrics.horizontalAdvance(entry.second) + 8;
    // On white, so that grid lines and traces do not cross the words.
    int x = canvas.PlotLeft + 3;
    const int y = Top + 3;
    paint::FillRect(painter, x, y, x + width, y + h, kWinWhite);
    x += 2;
    for (const auto& [swatch, text] : entries) {
        // The swatch is as wide as the text is high but only its middle half in height: for h =
        // 16, rows 4 to 12 of the line.
        paint::FillRect(painter, x, y + h / 4, x + h, y + h - h / 4, swatch);
        x += h + 3;
        paint::TextOut(painter, x, y, text, kWinBlack);
        x += metrics.horizontalAdvance(text) + 8;
    }
    paint::TextOut(painter, x, y, period, kWinBlack);
}

// Serves both Draw and HitTest of ExtData. Humidity is placed on the right axis and temperature on
// the left one.
QPoint TFilmGraph::extDataPixel(double positionCm, double value) const {
    // Sensors report cm and °C or %; the picture may be in inches and °F.
    const bool si = Canvas->SIUnits();
    const double shown = IsMoistureGraph() ? FilmToDisplay(kQuantityHumidity, si, false, value)
                                           : FilmToDisplay(kQuantityTemperature, si, false, value);
    return QPoint(Canvas->ValueToX(FilmToDisplay(kQuantityLengthCm, si, false, positionCm)),
                  ValueToY(IsMoistureGraph(), shown));
}

void TFilmGraph::DrawExtData(QPainter& painter, bool trace) const {
    if (!ExtData || !Visible)
        return;
    ExtData->Draw(
        painter, ClipRect(), [this](double cm, double v) { return extDataPixel(cm, v); }, trace);
}

// Changes only the size of the given font, to three quarters of the canvas's font height but not
// below the minimum: 20 becomes 15. Weight and family stay.
QFont TFilmGraph::titleFont(const QFont& layoutFont) const {
    QFont rotated = layoutFont;
    paint::SetCellHeight(rotated,
                         std::max(Canvas->FontHeight() * 3 / 4, TFilmCanvas::kMinTextHeight));
    return rotated;
}

int TFilmGraph::TitleCellHeight() const {
    QFont bold = Canvas->RegularFont();
    bold.setBold(true);
    return QFontMetrics(titleFont(bold)).height();
}

// Distance from the plot's left edge to the title's left side. With "000" 24 wide, a bold height
// of 16 and a = 16, the proportions give 56; a label width of 32 and a title cell of 12 need 60,
// so the title moves out to 60.
int TFilmGraph::LeftTitleOffset(const QFontMetrics& bold) const {
    // Where the proportions put it, further out only where a tick label would be under it.
    const int a = TruncPx(0.02 * Canvas->Width());
    return std::max(bold.horizontalAdvance(QStringLiteral("000")) + bold.height() + a,
                    a + LeftAxis->LabelWidth(bold) + TitleCellHeight());
}

// Leaves out the title's own height, unlike the left side, because the rotated cell extends to the
// right of its x and so away from the plot.
int TFilmGraph::RightTitleOffset(const QFontMetrics& bold) const {
    const int a = TruncPx(0.02 * Canvas->Width());
    const QString digits = Canvas->SIUnits() ? QStringLiteral("000") : QStringLiteral("0.000");
    return std::max(a + bold.horizontalAdvance(digits),
                    RightAxis ? a + RightAxis->LabelWidth(bold) : 0);
}

// Needs the final PlotLeft and PlotWidth, so it has to be called again after every change of the
// layout and before DrawLabels.
void TFilmGraph::PlaceTitles(const QFontMetrics& bold) {
    const TFilmCanvas& canvas = *Canvas;
    LeftTitleX = canvas.PlotLeft - LeftTitleOffset(bold);
    RightTitleX = canvas.PlotLeft + canvas.PlotWidth + RightTitleOffset(bold);
}

void TFilmGraph::drawRotatedTitle(QPainter& painter, const TFilmKurve& curve, int x) const {
    const QFont saved = painter.font();
    painter.setFont(titleFont(saved));
    const QFontMetrics metrics(painter.font());
    // A title longer than its graph is high is cut, not drawn over what lies above and below.
    const QString title = metrics.elidedText(curve.Name() + u' ' + curve.BracketedUnitLabel(),
                                             Qt::ElideRight, std::max(Height, 0));
    // Centred by the layout font's width, as the title was measured, as long as it reaches no
    // further beyond the graph than a tick label does; else centred by its own width.
    const QFontMetrics layout(saved);
    const int reach = (layout.height() + 1) / 2;
    const int width = metrics.horizontalAdvance(title);
    // The text runs upwards, so y is its lower end. For Top 100, Height 200 and a layout width of
    // 120 it starts at row 260. A layout width of 230 would start it at 315, past the limit of 308
    // for a reach of 8, so a title really 180 wide is centred by that and starts at 290.
    int y = Top + Height - (Height - layout.horizontalAdvance(title)) / 2;
    if (y > Top + Height + reach || y - width < Top - reach)
        y = Top + Height - (Height - width) / 2;
    painter.save();
    // Reading upwards: the text's top faces left, its cell extends to the right of x.
    painter.translate(x, y);
    painter.rotate(-90);
    paint::TextOut(painter, 0, 0, title, curve.Color);
    painter.restore();
    painter.setFont(saved);
}

void TFilmGraph::DrawLabels(QPainter& painter) {
    TFilmCanvas& canvas = *Canvas;
    const int H = canvas.Height();
    if (Visible)
        drawRotatedTitle(painter, *FirstCurve, LeftTitleX);
    // In the temperature graph the second curve shares the left axis and gets no title of its own.
    if (SecondCurve->Visible && IsMoistureGraph())
        drawRotatedTitle(painter, *SecondCurve, RightTitleX);
    // While the moisture graph is visible, the temperature graph stops here and leaves the depth
    // labels, axis title and layer names to it, so that they are not written twice.
    if (!(IsMoistureGraph() || !canvas.MoistureGraph->Visible))
        return;
    const int bottom = Top + Height;
    if (canvas.ThicknessShown()) {
        drawDimensionLine(painter);
    } else {
        const QFontMetrics metrics(painter.font());
        // Their row is that of the lowest tick labels beside the plot: a label that would reach
        // under them is left out.
        const int a = TruncPx(0.02 * canvas.Width());
        const int from = canvas.PlotLeft - a;
        const int to = canvas.PlotLeft + canvas.PlotWidth + a;
        ForEachTick(canvas.XAxis, [&](double v) {
            const QString label = FormatGeneral(v, 3);
            const int x = canvas.ValueToX(v) - metrics.horizontalAdvance(label) / 2;
            if (x >= from && x + metrics.horizontalAdvance(label) <= to)
                paint::TextOut(painter, x, bottom, label, kWinBlack);
        });
    }
    {
        const QFontMetrics metrics(painter.font());
        const int width = metrics.horizontalAdvance(canvas.XAxisTitle);
        paint::TextOut(painter, canvas.PlotLeft + (canvas.PlotWidth - width) / 2,
                       H - TruncPx(0.025 * H) - canvas.FontHeight(), canvas.XAxisTitle, kWinBlack);
    }
    if (canvas.NamesShown()) {
        const QFont saved = painter.font();
        painter.setFont(canvas.RegularFont());
        // Thickness labels start 2 % of the canvas height plus DimensionDrop below the plot;
        // adding the same amount here keeps the names one font height beneath them.
        const int y = bottom + canvas.FontHeight() +
                      (canvas.ThicknessShown() ? TruncPx(0.02 * H) + canvas.DimensionDrop : 0);
        for (const TLayerLabel& label : canvas.LayerLabels)
            paint::TextOut(painter, label.X, y + label.Y, label.Text, kWinBlack);
        painter.setFont(saved);
    }
}

void TFilmGraph::drawDimensionLine(QPainter& painter) const {
    const TFilmCanvas& canvas = *Canvas;
    const TFilmDataSource& source = *canvas.Source;
    const int H = canvas.Height();
    const bool si = canvas.SIUnits();
    const TFontTextMeasure measure(painter.font());
    // Where the labels' row reaches the lowest humidity tick label, the labels stop before it.
    const int a = TruncPx(0.02 * canvas.Width());
    const bool humidityLabels = SecondCurve->Visible && RightAxis;
    // Half a label's height plus one pixel is compared with the 2 % gap. For text 16 high the
    // bound is 9: a canvas 600 high has a gap of 12 and the labels may use all the space to the
    // right, while one 400 high has 8 and they must stop after the margin a.
    const int rightMargin =
        humidityLabels && TruncPx(0.02 * H) < QFontMetrics(painter.font()).height() / 2 + 1
            ? a
            : canvas.Width() - canvas.PlotLeft - canvas.PlotWidth;
    const std::vector<TLayerLabel> labels =
        PlaceThicknessLabels(canvas.PlotLeft, canvas.PlotWidth, rightMargin, si ? 1.0 : 2.54,
                             source.Layers, canvas.XAxis.Maximum, canvas.XAxis.Minimum, measure);
    // Three pixels wider than the plot on each side, so that the slashed marks at its edges are
    // not cut down to half.
    const QRect clip(canvas.PlotLeft - 3, 0, canvas.PlotWidth + 6, 10000);
    const int r = Top + Height;
    // Row p carries the line, and q ends the marks and starts the labels. For H = 600, r = 300 and
    // no drop, p is 308, q is 312, g is 2 and t is 4, so a slash runs from (m + 4, 306) to (m - 4,
    // 310).
    const int p = r + TruncPx(0.014 * H) + canvas.DimensionDrop;
    const int q = r + TruncPx(0.02 * H) + canvas.DimensionDrop;
    const int g = (q - p) / 2;
    const int t = 2 * g;
    painter.setPen(paint::Pen(kWinGrey));
    // Where the device does not clip, the marks and the line are cut to the clip here.
    const bool cut = !paint::DeviceClips(painter);
    auto mark = [&](int m) {
        if (cut && (m < clip.left() || m > clip.right()))
            return;
        paint::Line(painter, m, r, m, q);
        paint::Line(painter, m + t, p - g, m - t, p + g);
    };
    auto line = [&](int from, int to) {
        // The upper limit is one past the clip because a line leaves out its end pixel. A layer
        // wholly outside collapses to a line without length.
        if (cut) {
            from = std::clamp(from, clip.left(), clip.right() + 1);
            to = std::clamp(to, clip.left(), clip.right() + 1);
        }
        paint::Line(painter, from, p, to, p);
    };
    double s = 0;
    int m = canvas.ValueToX(0);
    for (int i = 0; i < int(source.Layers.size()); ++i) {
        s += FilmToDisplay(kQuantityLengthCm, si, false, source.Layers[i].Thickness);
        // The column comes from the summed depth rather than from adding up pixel widths, so
        // truncation does not pile up from layer to layer.
        const int n = canvas.ValueToX(s);
        // Labels may reach beyond the clip, so it is lifted for the text and set again for the
        // line and its marks.
        painter.setClipping(false);
        if (i < int(labels.size()))
            paint::TextOut(painter, labels[i].X, q, labels[i].Text, kWinBlack);
        painter.setClipRect(clip);
        line(m, n);
        mark(m);
        m = n;
    }
    painter.setClipRect(clip);
    // The loop marks only the start of each layer; this closes the last one.
    mark(m);
    painter.setClipping(false);
}

// Inside the elements the first match wins: a measured marker, the first curve, the second curve
// and, in the moisture graph only, the mean of the layer. If nothing matches, the layer's name and
// the element's centre remain.
void TFilmGraph::DescribePoint(int x, int y, QString& caption, QString& positionText,
                               QString& valueText) {
    caption = Caption;
    positionText.clear();
    valueText.clear();
    const TFilmCanvas& canvas = *Canvas;
    const TFilmDataSource& source = *canvas.Source;
    // Without elements or layers there is nothing to look up, and the graph's own caption is the
    // answer.
    if (source.ElementCount <= 0 || source.Layers.empty())
        return;
    const TFilmDataSource::ElementHit hit = source.FindElementAt(canvas.XToValue(x));
    if (hit.Inside) {
        caption = source.Layers[hit.Layer].Name;
        positionText = FormatGeneral(hit.Centre, 3) + u' ' +
                       FilmUnitLabel(kUnitRowThicknessCm, canvas.SIUnits(), false);
        QString curveCaption, boundary, value;
        const int sensor =
            ExtData ? ExtData->HitTest(x, y,
                                       [this](double cm, double v) { return extDataPixel(cm, v); })
                    : -1;
        if (sensor >= 0) {
            const TFilmExtData::Description d =
                ExtData->Describe(sensor, TranslateFilmText(QStringLiteral("External Data")));
            // A marker replaces the position as well: its sensor has a depth of its own, not that
            // of the element's centre.
            caption = d.caption;
            positionText = d.position;
            valueText = d.value;
        } else if (FirstCurve->Describe(x, y, curveCaption, boundary, value) ||
                   SecondCurve->Describe(x, y, curveCaption, boundary, value)) {
            caption = curveCaption;
            valueText = value;
        } else if (IsMoistureGraph()) {
            valueText = FormatGeneral(FirstCurve->LayerMean(hit.Layer), 3) + u' ' +
                        FirstCurve->UnitLabel() + u' ' +
                        TranslateFilmText(QStringLiteral("(Mean)"));
        }
    } else {
        // Outside the elements the curve's boundary text is used instead of its value, and the
        // position stays empty. The moisture graph asks its humidity curve here, the other one its
        // temperature curve.
        const TFilmKurve& curve = IsMoistureGraph() ? *SecondCurve : *FirstCurve;
        QString curveCaption, boundary, value;
        // The boundary's value goes where every other value goes.
        if (curve.Describe(x, y, curveCaption, boundary, value)) {
            caption = curveCaption;
            valueText = boundary;
        }
    }
}

} // namespace kinetra
