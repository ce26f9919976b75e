/*
 * Places, scales and paints a strip of horizontal arrows, one per layer interface, and answers
 * pointer queries on it. Reset works out the value slots, pixel columns, full arrow length and
 * starting scale from the canvas layout, LoadStep converts the current step's raw values, and
 * DrawStep settles the scale and paints. Reset has to run first, because it sizes the two arrays
 * that the others index up to Count. DescribePoint finds its interface through the same columns
 * that DrawStep paints at.
 */
#include "picture/FilmFlux.h"

#include "common/FilmDisplay.h"
#include "common/NumberFormat.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmGraph.h"
#include "picture/FilmKurve.h"
#include "picture/FilmLabels.h"
#include "picture/FilmPainting.h"

#include <cmath>

namespace kinetra {

TFilmFlux::TFilmFlux(TFilmKurve* curve, bool heat, bool condensate)
    : Curve(curve)
    , Heat(heat) {
    // The condensate flag only picks the caption and is not kept. Values of such a strip are
    // converted as moisture flux, see displayType.
    if (heat)
        Caption = TranslateFilmText(QStringLiteral("Heat Flux"));
    else if (condensate)
        Caption = TranslateFilmText(QStringLiteral("Condesate Layer"));
    else
        Caption = TranslateFilmText(QStringLiteral("Moisture Flux"));
}

bool TFilmFlux::Shown() const {
    return Visible && Curve && Curve->Visible;
}

int TFilmFlux::displayType() const {
    return Heat ? kQuantityHeatFlux : kQuantityMoistureFlux;
}

void TFilmFlux::Reset() {
    const TFilmCanvas& canvas = *Curve->Graph->Canvas;
    const TFilmDataSource& source = *canvas.Source;
    const bool si = canvas.SIUnits();
    // Interface values follow the header and three values per element, with heat and moisture
    // alternating. With 10 header values and 20 elements, heat starts at slot 70 and moisture at
    // 71; interface 2 is then at 74 or 75.
    FirstIndex = source.HeaderCount + 3 * source.ElementCount + (Heat ? 0 : 1);
    Count = std::max(source.LayerCount + 1, 0);
    XPositions.assign(Count, 0);
    Values.assign(Count, 0.0);
    if (Shown() && !source.Boundaries.empty()) {
        const int last = int(source.Boundaries.size()) - 1;
        // The clamp keeps the lookup inside Boundaries even if the layers' element counts add up
        // to more than the table holds.
        auto column = [&](int boundary) {
            const float cm = source.Boundaries[std::clamp(boundary, 0, last)];
            return canvas.ValueToX(FilmToDisplay(kQuantityLengthCm, si, false, cm));
        };
        int boundary = 0;
        for (int j = 0; j < Count; ++j) {
            // The last interface is pinned to the last boundary. Layers of 3 and 5 elements give
            // boundaries 0, 3 and 8.
            if (j == Count - 1)
                boundary = last;
            XPositions[j] = column(boundary);
            if (j < int(source.Layers.size()))
                boundary += source.Layers[j].ElementCount;
        }
    }
    Scale = GlobalMaximum ? FilmToDisplay(displayType(), si, false,
                                          Heat ? source.HeatFluxScale : source.MoistureFluxScale)
                          : 0;
    // The third of Height taken off is the arrow tip that DrawStep adds. For a canvas 800 wide and
    // a strip 30 high the body gets 70 pixels and the tip 10, together a tenth of the width.
    MaximumLength = TruncPx(0.1 * canvas.Width()) - Height / 3;
}

void TFilmFlux::LoadStep() {
    if (!Shown())
        return;
    const TFilmCanvas& canvas = *Curve->Graph->Canvas;
    const std::vector<float>& r = canvas.Source->Values;
    const bool si = canvas.SIUnits();
    for (int j = 0; j < Count; ++j) {
        const std::size_t slot = std::size_t(FirstIndex + 2 * j);
        const double raw = canvas.MeanMode || slot >= r.size() ? 0.0 : double(r[slot]);
        Values[j] = FilmToDisplay(displayType(), si, false, raw);
    }
}

int TFilmFlux::ArrowLength(double value) const {
    const double ratio = Scale == 0 ? 0.0 : std::abs(value) / Scale;
    int length = 0;
    // Ratio 1 gives (0 - 3) / -3 = 1, the full length; 0.1 gives two thirds and 0.001 gives 0.
    // Smaller ratios turn negative and are cut to 0.
    if (Logarithmic) {
        // Three decades: the scale gives the full length, a thousandth of it none. A ratio of 0
        // (no scale, or a flux too small to divide) is no arrow, not a full one.
        if (ratio > 0)
            length = std::max(TruncPx((-std::log10(ratio) - 3) / -3 * MaximumLength), 0);
    } else {
        length = TruncPx(ratio * MaximumLength);
    }
    if (value < 0)
        return -length;
    return value > 0 ? length : 0;
}

void TFilmFlux::DrawStep(QPainter& painter) {
    if (!Shown())
        return;
    const TFilmCanvas& canvas = *Curve->Graph->Canvas;
    const int W = canvas.Width();
    const int left = canvas.PlotLeft;
    const int right = canvas.PlotLeft + canvas.PlotWidth;
    // Wiped across the whole canvas, since an arrow near the plot's edge can point beyond it.
    paint::FillRect(painter, 0, Top, W, Top + Height + 1, kWinWhite);

    double largest = 0;
    for (double v : Values)
        if (std::isfinite(v))
            largest = std::max(largest, std::abs(v));
    // With a global maximum the scale can only grow until the next Reset, so a step above the
    // film's stated maximum still fits the full length.
    Scale = GlobalMaximum ? std::max(largest, Scale) : largest;

    painter.setPen(paint::Pen(Curve->Color, 1));
    painter.setBrush(ToQColor(Curve->TraceColor));
    const int h = Height;
    for (int j = 0; j < Count; ++j) {
        const int x = XPositions[j];
        // A strip of under two rows has no inside for an arrow: one drawn there would reach
        // rows the next step does not wipe.
        if (x < left || x > right || h < 2)
            continue;
        const int length = ArrowLength(Values[j]);
        const int s = length > 0 ? 1 : (length < 0 ? -1 : 0);
        // Tail, two shoulders and a tip at half height. With h = 30 and length 40 the shoulders
        // are at x + 40 and the tip at x + 50.
        const QPoint arrow[] = {{x, Top + 1},
                                {x + length, Top + 1},
                                {x + length + (s * h) / 3, Top + h / 2},
                                {x + length, Top + h - 1},
                                {x, Top + h - 1}};
        painter.drawPolygon(arrow, 5);
    }

    painter.setPen(paint::Pen(kWinBlack, 1));
    painter.setBrush(Qt::black);
    paint::Line(painter, left, Top, right, Top);
    paint::Line(painter, left, Top + Height, right, Top + Height);
    for (int x : XPositions)
        if (x >= left && x <= right)
            paint::Line(painter, x, Top, x, Top + Height);
    painter.setBrush(Qt::NoBrush);
}

bool TFilmFlux::HitTest(int x, int y) const {
    const TFilmCanvas& canvas = *Curve->Graph->Canvas;
    return Shown() && canvas.PlotLeft <= x && x <= canvas.PlotLeft + canvas.PlotWidth && Top <= y &&
           y <= Top + Height && !canvas.MeanMode;
}

void TFilmFlux::DescribePoint(int x, int, QString& caption, QString& positionText,
                              QString& valueText) {
    caption = Caption;
    positionText.clear();
    valueText.clear();
    int found = -1;
    // A column at 100 answers for 97 to 103. Where two interfaces are closer than that, the later
    // one wins.
    for (int j = 0; j < Count; ++j)
        if (XPositions[j] - 4 < x && x < XPositions[j] + 4)
            found = j;
    if (found >= 0)
        positionText = FormatGeneral(Values[found], 3) + u' ' + UnitText;
}

} // namespace kinetra
