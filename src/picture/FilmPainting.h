#pragma once

#include "picture/PixelMath.h"

#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygon>

#include <algorithm>
#include <cstdint>

namespace kinetra::paint {

// Drawing with the pixel conventions of the film picture: a line leaves out its end point, a
// filled rectangle and an outlined rectangle cover [x1, x2) × [y1, y2), text is placed by the top
// left corner of its cell.

// Gives `font` the largest pixel size whose cell (ascent + descent) is at most `cellHeight`: the
// picture's text heights count the whole cell, not the em.
inline void SetCellHeight(QFont& font, int cellHeight) {
    int size = std::max(cellHeight, 1);
    font.setPixelSize(size);
    while (size > 1 && QFontMetrics(font).height() > cellHeight)
        font.setPixelSize(--size);
}

inline QPen Pen(std::uint32_t color, int width = 1) {
    QPen pen(ToQColor(color));
    pen.setWidth(width);
    if (width > 1) {
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    } else {
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
    }
    return pen;
}

inline void Line(QPainter& p, int x1, int y1, int x2, int y2) {
    if (x1 == x2 && y1 == y2)
        return;
    if (p.pen().width() <= 1) {
        // The end point stays out, as with the platform's line drawing.
        if (y1 == y2)
            x2 += x2 > x1 ? -1 : 1;
        else if (x1 == x2)
            y2 += y2 > y1 ? -1 : 1;
        p.drawLine(x1, y1, x2, y2);
        return;
    }
    p.drawLine(x1, y1, x2, y2);
}

inline void FillRect(QPainter& p, int x1, int y1, int x2, int y2, std::uint32_t color) {
    if (x2 > x1 && y2 > y1)
        p.fillRect(x1, y1, x2 - x1, y2 - y1, ToQColor(color));
}

// Outline with the current pen, interior with the current brush.
inline void Rectangle(QPainter& p, int x1, int y1, int x2, int y2) {
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    if (x2 - x1 < 1 || y2 - y1 < 1)
        return;
    if (x2 - x1 == 1 || y2 - y1 == 1) {
        p.fillRect(x1, y1, x2 - x1, y2 - y1, p.pen().color());
        return;
    }
    p.drawRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
}

// Qt's SVG generator leaves clipping out, so what is drawn for it is cut by the caller.
inline bool DeviceClips(const QPainter& p) {
    const QPaintEngine* engine = p.paintEngine();
    return !engine || engine->type() != QPaintEngine::SVG;
}

// A polyline with the current pen, cut to `clip` (the painter's clip) also where the device does
// not clip: there the stroke's outline, cut, is filled in the pen's colour.
inline void ClippedPolyline(QPainter& p, const QPoint* points, int count, const QRect& clip) {
    if (DeviceClips(p) || count < 2) {
        p.drawPolyline(points, count);
        return;
    }
    QPainterPath line(points[0]);
    for (int i = 1; i < count; ++i)
        line.lineTo(points[i]);
    QPainterPath area;
    area.addRect(clip);
    p.fillPath(QPainterPathStroker(p.pen()).createStroke(line).intersected(area), p.pen().color());
}

inline void TextOut(QPainter& p, int x, int y, const QString& text, std::uint32_t color) {
    const QFontMetrics metrics(p.font());
    const QPen old = p.pen();
    p.setPen(ToQColor(color));
    p.drawText(x, y + metrics.ascent(), text);
    p.setPen(old);
}

} // namespace kinetra::paint
