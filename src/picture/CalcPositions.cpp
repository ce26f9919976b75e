/*
 * Computes pixel positions and texts for the labels of a film's layers: names on one or more rows,
 * thickness numbers on a single row. Both placements let layerSpans turn thicknesses into visible
 * pixel spans, centre each text on its span and then resolve overlaps. Names change rows or lose
 * characters, while numbers slide sideways within limits. Text sizes come from the caller's
 * measure object, and no state outlives a call.
 */
#include "picture/CalcPositions.h"

#include "common/NumberFormat.h"
#include "picture/PixelMath.h"

#include <algorithm>

namespace kinetra {

namespace {

// The passes need a bound: shorten leaves texts of four characters or fewer alone, so names that
// still collide would keep the loop running.
constexpr int kMaxPasses = 50;

struct Spans {
    std::vector<int> width; // visible pixel width per layer
    std::vector<int> start; // left column of the visible part
};

// Walks the layers from the left with `end` as the running depth. For width 100 and a range of 0
// to 10, thicknesses 4, 8 and 3 give k = 10 and widths 40, 60 and 0: the second layer is cut off
// at xMax, and the third comes out negative and is raised to 0.
Spans layerSpans(int left, int width, const std::vector<TFilmLayer>& layers, double divisor,
                 double xMax, double xMin) {
    Spans spans;
    const size_t n = layers.size();
    spans.width.assign(n, 0);
    spans.start.assign(n, left);
    const double range = xMax - xMin;
    // An empty range gives each layer width 0 instead of dividing by zero.
    const double k = range != 0 ? width / range : 0;
    double end = 0;
    double visibleLeft = xMin;
    for (size_t i = 0; i < n; ++i) {
        end += layers[i].Thickness / divisor;
        int w = 0;
        if (end >= xMin) {
            w = RoundEven(k * (std::min(end, xMax) - visibleLeft));
            visibleLeft = end;
        }
        spans.width[i] = std::max(w, 0);
        // Starts add up the rounded widths, so neighbouring spans meet without a gap or an
        // overlap.
        if (i > 0)
            spans.start[i] = spans.start[i - 1] + spans.width[i - 1];
    }
    return spans;
}

QString cutName(const QString& name) {
    QString text = name;
    const qsizetype paren = text.indexOf(u'(');
    if (paren >= 0)
        text.truncate(paren);
    const qsizetype comma = text.indexOf(u',');
    if (comma >= 0)
        text.truncate(comma);
    return text;
}

} // namespace

TLayerNamePlacement PlaceLayerNames(int left, int width, int rightMargin, int maxRows,
                                    const std::vector<TFilmLayer>& layers, double xMax, double xMin,
                                    const TTextMeasure& measure) {
    TLayerNamePlacement result;
    const int n = int(layers.size());
    if (n == 0 || maxRows < 1)
        return result;
    const int canvasWidth = left + width + rightMargin;
    const Spans spans = layerSpans(left, width, layers, 1.0, xMax, xMin);
    const std::vector<int>& w = spans.width;
    const std::vector<int>& s = spans.start;

    std::vector<QString> text(n);
    std::vector<int> tw(n), th(n), row(n, 0), tries(n, 0), x(n, 0);
    for (int i = 0; i < n; ++i) {
        if (w[i] > 0)
            text[i] = cutName(layers[i].Name);
        tw[i] = measure.TextWidth(text[i]);
        th[i] = measure.TextHeight(text[i]);
    }

    // Fitting: all names together may take at most the rows' width.
    for (;;) {
        double total = 0;
        for (int i = 0; i < n; ++i)
            if (w[i] > 0)
                total += tw[i];
        if (!(total / maxRows > canvasWidth))
            break;
        // One character at a time goes from the visible name with the most characters, the later
        // one on a tie, until the names fit or that name is empty.
        int longest = 0;
        for (int i = 0; i < n; ++i)
            if (w[i] > 0 && text[i].size() >= text[longest].size())
                longest = i;
        if (text[longest].isEmpty())
            break;
        text[longest].chop(1);
        tw[longest] = measure.TextWidth(text[longest]);
    }

    // Centres each label on its span, then holds the last one within the right margin and the
    // others at column 0 or beyond. It has to run again after shorten, which updates the width but
    // not x.
    auto position = [&] {
        for (int i = 0; i < n; ++i) {
            tw[i] = measure.TextWidth(text[i]);
            x[i] = RoundEven(w[i] / 2.0) + s[i] - RoundEven(tw[i] / 2.0);
            if (i < n - 1) {
                if (x[i] < 0)
                    x[i] = 0;
            } else {
                const int limit = s[i] + w[i] + rightMargin;
                if (x[i] + tw[i] > limit)
                    x[i] = limit - tw[i];
            }
        }
    };
    // Each call costs one character net: "Concrete" becomes "Conc...", then "Con...".
    auto shorten = [&](int i) {
        if (text[i].size() > 4) {
            text[i] = text[i].left(text[i].size() - 4) + QStringLiteral("...");
            tw[i] = measure.TextWidth(text[i]);
        }
    };

    for (int pass = 0; pass < kMaxPasses; ++pass) {
        position();
        bool changed = false;
        for (int i = 0; i < n; ++i) {
            for (int j = i + 1; j < n; ++j) {
                if (!(w[i] > 0 && row[i] == row[j] && x[j] < x[i] + tw[i]))
                    continue;
                int overlap = 60000;
                int owner = -1;
                int ownerRow = 0;
                // Looks for the row whose labels before j reach least far past x[j]; a negative d
                // means free space there. A row ending exactly at x[j] stops the search.
                for (int r = 0; r < maxRows; ++r) {
                    int end = 0;
                    int endOwner = -1;
                    for (int k = 0; k < j; ++k) {
                        if (row[k] == r && x[k] + tw[k] > end) {
                            end = x[k] + tw[k];
                            endOwner = k;
                        }
                    }
                    const int d = end - x[j];
                    if (d < overlap) {
                        overlap = d;
                        owner = endOwner;
                        ownerRow = r;
                    }
                    if (d == 0)
                        break;
                }
                // Unless a row fits exactly, a colliding name tries the next rows in turn, and
                // tries[j] stays below maxRows so the row is valid. Once those are used up it
                // takes the row found above, and the wider of the two names is shortened, the
                // row's owner on a tie.
                if (overlap == 0) {
                    row[j] = ownerRow;
                } else if (tries[j] + 1 >= maxRows) {
                    row[j] = ownerRow;
                    if (owner < 0 || tw[owner] < tw[j])
                        shorten(j);
                    else
                        shorten(owner);
                } else {
                    ++tries[j];
                    row[j] = tries[j];
                }
                changed = true;
            }
        }
        if (!changed)
            break;
    }
    // Positions of the final rows and texts (the last pass may have moved labels).
    position();

    result.Labels.resize(n);
    for (int i = 0; i < n; ++i) {
        result.Labels[i] = {x[i], row[i] * th[i], text[i]};
        result.Rows = std::max(result.Rows, row[i] + 1);
    }
    return result;
}

std::vector<TLayerLabel> PlaceThicknessLabels(int left, int width, int rightMargin,
                                              double unitDivisor,
                                              const std::vector<TFilmLayer>& layers, double xMax,
                                              double xMin, const TTextMeasure& measure) {
    const int n = int(layers.size());
    std::vector<TLayerLabel> labels(n);
    // Written as a negation so that a NaN divisor is caught too. The caller still gets one label
    // per layer, all blank.
    if (n == 0 || !(unitDivisor > 0))
        return labels;
    const int canvasWidth = left + width + rightMargin;
    const Spans spans = layerSpans(left, width, layers, unitDivisor, xMax, xMin);
    const std::vector<int>& w = spans.width;
    const std::vector<int>& s = spans.start;

    std::vector<QString> text(n);
    std::vector<int> tw(n), lower(n), upper(n), x(n);
    for (int i = 0; i < n; ++i) {
        if (w[i] > 0)
            text[i] = FormatGeneral(layers[i].Thickness / unitDivisor, 3);
        tw[i] = measure.TextWidth(text[i]);
    }
    for (int i = 0; i < n; ++i) {
        // A first number wider than the left margin would have a limit below column 0, so the
        // plot's left edge limits it instead.
        lower[i] = (i == 0 && tw[0] > left) ? left : s[i] - tw[i];
        upper[i] = s[i] + w[i] + tw[i];
    }
    upper[n - 1] = std::min(s[n - 1] + w[n - 1] + tw[n - 1], canvasWidth);
    for (int i = 0; i < n; ++i) {
        // The limits above use the bare text width; from here on tw includes the gap.
        tw[i] += 5; // gap between neighbours
        x[i] = s[i] + RoundEven(w[i] / 2.0) - RoundEven(tw[i] / 2.0);
    }
    // Moves a label right, at most until it ends at its upper limit. Raising lower to the new x
    // keeps the next pair from moving it back left.
    auto pushRight = [&](int i, int by) {
        if (x[i] + tw[i] + by >= upper[i])
            x[i] = upper[i] - tw[i];
        else
            x[i] += by;
        lower[i] = x[i];
    };
    // The left label gives way first, as far as its lower limit, and the right one takes the rest.
    // With x = 100, tw = 45, lower = 90 and the neighbour at 130, the overlap is 15: the left
    // label moves to 90 and the neighbour is pushed by 90 + 45 - 130 = 5.
    for (int i = 0; i + 1 < n; ++i) {
        const int overlap = x[i] + tw[i] - x[i + 1];
        if (overlap <= 0)
            continue;
        if (lower[i] >= x[i]) {
            pushRight(i + 1, overlap);
        } else if (lower[i] < x[i] - overlap) {
            x[i] -= overlap;
        } else {
            x[i] = lower[i];
            pushRight(i + 1, x[i] + tw[i] - x[i + 1]);
        }
    }
    for (int i = 0; i < n; ++i)
        labels[i] = {x[i], 0, text[i]};
    return labels;
}

} // namespace kinetra
