/*
 * Draws a vertical scale beside a graph, fills it up to the current step's value and answers mouse
 * queries about it. The constructor fixes the record slot, colour, icons and kind of scale;
 * SetScaleForUnits supplies the numbers that the drawing depends on and has to run again when the
 * unit system changes. DrawFrame paints the outline and labels and marks the icon as undrawn, then
 * DrawValue repaints the column for a step; both go through ValueToRow, so ticks and column agree.
 * DescribePoint reports the Value that the latest DrawValue stored.
 */
#include "picture/FilmBar.h"

#include "common/FilmDisplay.h"
#include "common/NumberFormat.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmLabels.h"
#include "picture/FilmPainting.h"
#include "picture/WeatherIcons.h"

#include <algorithm>
#include <cmath>

namespace kinetra {

namespace {

// Ends a tick walk whose step is tiny against the maximum, which would otherwise stall the
// drawing. The scales set here need far fewer: 0 to 1000 by 250 gives 5 ticks.
constexpr int kMaxBarTicks = 1000;

} // namespace

TFilmBar::TFilmBar(TFilmCanvas* canvas, TFilmBarKind kind)
    : Canvas(canvas)
    , Kind(kind) {
    ClearIcon = ClearSkyIcon();
    switch (kind) {
    case TFilmBarKind::Radiation:
        QuantityName = TranslateFilmText(QStringLiteral(" Radiation"));
        RecordIndex = kSlotRadiation1;
        Color = WinRgb(255, 211, 60);
        ActiveIcon = SunIcon(Color);
        break;
    case TFilmBarKind::Rain:
        QuantityName = TranslateFilmText(QStringLiteral("Rain"));
        RecordIndex = kSlotRain1;
        Logarithmic = true;
        Color = WinRgb(166, 202, 240);
        ActiveIcon = RainIcon();
        // The namespace prefix is needed because the member of the same name hides the free
        // function here.
        SnowIcon = kinetra::SnowIcon();
        break;
    case TFilmBarKind::LongWave:
        QuantityName = TranslateFilmText(QStringLiteral("Long-Wave Radiation"));
        // The same slot as rain: only the kind tells how the number is to be read. Logarithmic
        // stays false, so DrawValue converts it as a heat flux.
        RecordIndex = kSlotRain1;
        Color = WinRgb(192, 192, 192);
        ActiveIcon = ClearSkyIcon();
        break;
    }
    Caption = TranslateFilmText(QStringLiteral("Boundary Cond. ")) + QuantityName;
    SetScaleForUnits();
}

void TFilmBar::SetScaleForUnits() {
    const bool si = Canvas->SIUnits();
    if (Kind == TFilmBarKind::Rain) {
        UnitText = si ? TranslateFilmText(QStringLiteral("mm/h"))
                      : TranslateFilmText(QStringLiteral("in/h"));
        // Both unit systems span four decades, 0.01 to 100 or 0.001 to 10, so a decade takes a
        // quarter of the bar's height in either.
        IncrementOrMinimum = si ? 0.01 : 0.001;
        Maximum = si ? 100 : 10;
        return;
    }
    UnitText = FilmUnitLabel(kUnitRowHeatFlux, si, false);
    if (Kind == TFilmBarKind::Radiation) {
        // The linear maxima are whole multiples of the increment (1000 = 4 × 250, 500 = 5 × 100),
        // so that the last tick lands on Maximum and TickLabels can find it by an exact
        // comparison.
        Maximum = si ? 1000 : 400;
        IncrementOrMinimum = si ? 250 : 100;
    } else {
        // 500 W/m² are about 158 Btu/(h ft²).
        Maximum = si ? 500 : 200;
        IncrementOrMinimum = si ? 100 : 50;
    }
}

// Counts rows upwards from the bottom of the column. With a Height of 200, 500 on a linear scale
// to 1000 lies 100 rows above the bottom, and so does 1 mm/h on the rain scale, being two of its
// four decades up. The result is not clamped at Top; DrawValue does that.
int TFilmBar::ValueToRow(double v) const {
    const int bottom = Top + Height;
    if (Logarithmic) {
        // Values at or below the foot of the scale, zero among them, have no usable logarithm
        // here. The negated test also catches NaN.
        if (!(v > IncrementOrMinimum))
            return bottom;
        return bottom - TruncPx(std::log10(v / IncrementOrMinimum) /
                                std::log10(Maximum / IncrementOrMinimum) * Height);
    }
    return bottom - TruncPx(v / Maximum * Height);
}

// Multiplies by ten on a logarithmic scale and adds the increment on a linear one. Rain in SI
// units from 0.01 with the maximum included visits 0.01, 0.1, 1, 10 and 100.
template <typename Visit>
void TFilmBar::forEachTick(double first, bool includeMaximum, Visit visit) const {
    double v = first;
    for (int count = 0; count < kMaxBarTicks; ++count) {
        if (includeMaximum ? !(v <= Maximum) : !(v < Maximum))
            return;
        visit(v);
        const double next = Logarithmic ? v * 10 : v + IncrementOrMinimum;
        // An increment of zero, a negative one or one too small to change v would repeat the same
        // tick, so the walk ends here.
        if (!(next > v))
            return;
        v = next;
    }
}

void TFilmBar::DrawFrame(QPainter& painter) {
    if (!Visible)
        return;
    painter.setPen(paint::Pen(kWinBlack, 1));
    painter.setBrush(Qt::NoBrush);
    paint::Rectangle(painter, Left, Top, Left + Width, Top + Height);
    // IconStateFor returns no such state, so the next DrawValue is bound to draw the icon. It is
    // set before the return below, so that a bar without its scale gets its icon too.
    IconState = kBarIconNone;
    // Without room for its scale the bar shows its column alone.
    if (!Canvas->BarScalesShown())
        return;
    const QFontMetrics metrics(painter.font());
    const int h = metrics.height();
    const QString unit =
        TranslateFilmText(QStringLiteral("[")) + UnitText + TranslateFilmText(QStringLiteral("]"));
    // Ending at the latest where the graph's rotated title begins (a pixel of it may touch).
    const TFilmGraph& graph =
        Kind == TFilmBarKind::Radiation ? *Canvas->HeatGraph : *Canvas->MoistureGraph;
    const int x = std::min(Left + Width - metrics.horizontalAdvance(UnitText),
                           graph.LeftTitleX + 1 - metrics.horizontalAdvance(unit));
    paint::TextOut(painter, x, IconTop + h, unit, kWinBlack);
    // From the top down, a label that would run into the one above it is left out (the top
    // one, the maximum, always shows).
    const int halfDigit = metrics.height() / 2;
    const std::vector<std::pair<double, QString>> labels = TickLabels();
    int freeFrom = IconTop + 2 * h; // below the unit label
    // With h = 12 a label for row 100 starts at row 94 and frees the rows from 106 on: a tick at
    // row 110 would start at 104 and is left out, one at row 112 starts at 106 and is drawn.
    for (auto it = labels.rbegin(); it != labels.rend(); ++it) {
        const int top = ValueToRow(it->first) - halfDigit;
        if (top < freeFrom && it != labels.rbegin())
            continue;
        paint::TextOut(painter, Left - metrics.horizontalAdvance(it->second) - 3, top, it->second,
                       kWinBlack);
        freeFrom = top + h;
    }
}

int TFilmBar::ScaleWidth(const QFontMetrics& metrics) const {
    int width = 0;
    for (const auto& tick : TickLabels())
        width = std::max(width, metrics.horizontalAdvance(tick.second));
    return width;
}

// Centred on the bar's left edge. Halving first keeps both sides equal for odd heights: 15 gives a
// width of 14, from Left - 7.
QRect TFilmBar::IconRect(int textHeight) const {
    return QRect(Left - textHeight / 2, IconTop, 2 * (textHeight / 2), textHeight);
}

std::vector<std::pair<double, QString>> TFilmBar::TickLabels() const {
    std::vector<std::pair<double, QString>> labels;
    // A logarithmic walk cannot start at 0, as ten times 0 does not advance.
    forEachTick(Logarithmic ? IncrementOrMinimum : 0.0, true, [&](double v) {
        QString label = FormatGeneral(v, 15);
        if (v == Maximum)
            label.prepend(u'>');
        labels.emplace_back(v, label);
    });
    return labels;
}

std::uint8_t TFilmBar::IconStateFor(double value) const {
    if (!(value > 0))
        return kBarIconClear;
    if (Logarithmic && Canvas->Source->FirstElementBelowZero())
        return kBarIconSnow;
    return kBarIconActive;
}

const QImage& TFilmBar::iconFor(std::uint8_t state) const {
    // A snow state without a snow picture falls through to the clear icon, not to the active one.
    if (state == kBarIconSnow && !SnowIcon.isNull())
        return SnowIcon;
    return state == kBarIconActive ? ActiveIcon : ClearIcon;
}

void TFilmBar::DrawValue(QPainter& painter) {
    if (!Visible)
        return;
    const TFilmCanvas& canvas = *Canvas;
    // Wipes the inside only, so the outline from DrawFrame stays while a previous, higher column
    // disappears.
    paint::FillRect(painter, Left + 1, Top + 1, Left + Width - 1, Top + Height - 1, kWinWhite);

    const std::vector<float>& r = canvas.Source->Values;
    double raw = std::size_t(RecordIndex) < r.size() ? double(r[RecordIndex]) : 0.0;
    // A mean shows an empty bar, and HitTest refuses the bar in that mode, so this zero is not
    // offered as a reading. Negative values and NaN count as zero too.
    if (canvas.MeanMode || !(raw >= 0))
        raw = 0;
    Value = FilmToDisplay(Logarithmic ? kQuantityLengthMm : kQuantityHeatFlux, canvas.SIUnits(),
                          false, raw);

    painter.setPen(paint::Pen(kWinBlack, 1));
    painter.setBrush(ToQColor(Color));
    // Clamped at Top: 1500 on a scale to 1000 with a Height of 200 would otherwise reach 100 rows
    // above the column.
    paint::Rectangle(painter, Left, Top + Height, Left + Width, std::max(ValueToRow(Value), Top));
    painter.setBrush(Qt::NoBrush);
    // Drawn after the column so that the lines show on top of it. Zero and the maximum are left
    // out, as they coincide with the outline.
    forEachTick(IncrementOrMinimum, false, [&](double v) {
        const int y = ValueToRow(v);
        paint::Line(painter, Left, y, Left + Width, y);
    });

    const std::uint8_t state = IconStateFor(Value);
    // The wipe above covers only the column, so an icon of the same state is still on the picture.
    if (state == IconState)
        return;
    IconState = state;
    painter.drawImage(IconRect(QFontMetrics(painter.font()).height()), iconFor(state));
}

bool TFilmBar::HitTest(int x, int y) const {
    return Visible && Left <= x && x <= Left + Width && IconTop <= y && y <= Top + Height &&
           !Canvas->MeanMode;
}

void TFilmBar::DescribePoint(int, int, QString& caption, QString& positionText,
                             QString& valueText) {
    caption = Caption;
    positionText = FormatGeneral(Value, 3) + u' ' + UnitText;
    valueText.clear();
}

} // namespace kinetra
