#pragma once

#include <QPainter>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <vector>

namespace kinetra {

// Draws a polyline with the film curves' pen (3 pixels wide, round caps and joins, no
// antialiasing) by writing cached pixel runs straight into the painter's picture: the same pixels
// as QPainter::drawPolyline with that pen and `clip`, without the stroker's cost. Returns false
// and draws nothing where the painter is not a plain RGB32 picture without transform, blending
// or antialiasing, or where no segment has a length; the caller then draws with the painter.
bool StampPolyline(QPainter& painter, const std::vector<QPoint>& points, const QRect& clip,
                   std::uint32_t color);

} // namespace kinetra
