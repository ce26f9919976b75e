#pragma once

#include "film/Axis.h"

#include <QFontMetrics>

class QPainter;

namespace kinetra {

class TFilmGraph;

// The vertical scale of a profile graph; draws its grid lines and tick labels into the canvas's
// bitmap. Values are in display units.
class TYAxis : public TAxis {
public:
    TYAxis(TFilmGraph* graph, bool rightSide);

    TFilmGraph* Graph = nullptr; // not owned
    bool RightSide = false;

    // Both do nothing while the graph is not visible.
    void DrawGridLines(QPainter& painter) const;
    void DrawTickLabels(QPainter& painter) const;
    // Width of the widest tick label in `metrics`; 0 while the graph is not visible.
    int LabelWidth(const QFontMetrics& metrics) const;
};

// The values Minimum, Minimum + Increment, ... up to Maximum by repeated addition (a sum that
// passes Maximum by rounding alone still counts: 0.3 + 0.1 + 0.1 ends on 0.5); the first is
// always visited. A scale that was not accepted (increment not positive) visits only the first,
// and the count is bounded so that a tiny increment cannot stall a drawing.
template <typename Visit> void ForEachTick(const TAxis& axis, Visit visit) {
    constexpr int kMaxTicks = 10000;
    double v = axis.Minimum;
    int count = 0;
    do {
        visit(v);
        if (!(axis.Increment > 0))
            break;
        v += axis.Increment;
    } while (v <= axis.Maximum + axis.Increment * 1e-9 && ++count < kMaxTicks);
}

} // namespace kinetra
