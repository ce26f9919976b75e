/*
 * Draws the grid lines and tick labels of a graph's vertical scale and measures the labels. All
 * three walk the same ticks, and lines and labels take their heights from the graph's ValueToY, so
 * they line up. Measuring and drawing format a value alike, so the width holds only for the font
 * that is drawn with.
 */
#include "picture/YAxis.h"

#include "common/NumberFormat.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmGraph.h"
#include "picture/FilmKurve.h"
#include "picture/FilmPainting.h"

#include <algorithm>
#include <optional>

namespace kinetra {

TYAxis::TYAxis(TFilmGraph* graph, bool rightSide)
    : Graph(graph)
    , RightSide(rightSide) {}

void TYAxis::DrawGridLines(QPainter& painter) const {
    if (!Graph->Visible)
        return;
    const TFilmCanvas& canvas = *Graph->Canvas;
    painter.setPen(paint::Pen(kWinBlack));
    const int right = canvas.PlotLeft + canvas.PlotWidth;
    // The right scale gets short marks at the plot's right edge instead of lines across it.
    const int left = RightSide ? right - TruncPx(0.02 * canvas.PlotWidth) : canvas.PlotLeft;
    ForEachTick(*this, [&](double v) {
        const int y = Graph->ValueToY(RightSide, v);
        paint::Line(painter, left, y, right, y);
    });
}

int TYAxis::LabelWidth(const QFontMetrics& metrics) const {
    if (!Graph->Visible)
        return 0;
    int width = 0;
    ForEachTick(*this, [&](double v) {
        width = std::max(width, metrics.horizontalAdvance(FormatGeneral(v, 3)));
    });
    return width;
}

void TYAxis::DrawTickLabels(QPainter& painter) const {
    if (!Graph->Visible)
        return;
    const TFilmCanvas& canvas = *Graph->Canvas;
    // The curve on this axis's side must exist here, as its colour is read without a check.
    const std::uint32_t color = RightSide ? Graph->SecondCurve->Color : Graph->FirstCurve->Color;
    const QFontMetrics metrics(painter.font());
    const int h = metrics.height();
    const int a = TruncPx(0.02 * canvas.Width());
    // From the bottom up, a label that would run into the one below it is left out: a short
    // graph shows every second or third tick's label rather than a black blob.
    std::optional<int> lastTop;
    ForEachTick(*this, [&](double v) {
        const QString label = FormatGeneral(v, 3);
        const int y = Graph->ValueToY(RightSide, v) - h / 2;
        // Only drawn labels move lastTop. With h = 12 and tops at 100, 95, 90 and 85, the second
        // and third overlap the first and are dropped, while the fourth ends at 97 and is drawn.
        if (lastTop && y + h > *lastTop && y < *lastTop + h)
            return;
        lastTop = y;
        const int x = RightSide ? canvas.PlotLeft + canvas.PlotWidth + a
                                : canvas.PlotLeft - a - metrics.horizontalAdvance(label);
        paint::TextOut(painter, x, y, label, color);
    });
}

} // namespace kinetra
