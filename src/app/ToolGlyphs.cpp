#include "app/ToolGlyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace kinetra {

namespace {

const QColor kInk(0x20, 0x40, 0x80);
const QColor kPaper(0xff, 0xff, 0xff);
const QColor kAccent(0xd0, 0x30, 0x30);

// A document window: frame with a title bar.
void window(QPainter& p, const QRectF& r) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(r);
    p.fillRect(QRectF(r.left(), r.top(), r.width(), 2.5), kInk);
}

// A page with a folded corner.
void page(QPainter& p) {
    QPainterPath path;
    path.moveTo(3.5, 1.5);
    path.lineTo(10.5, 1.5);
    path.lineTo(13.5, 4.5);
    path.lineTo(13.5, 14.5);
    path.lineTo(3.5, 14.5);
    path.closeSubpath();
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawPath(path);
}

// A profile curve across the glyph.
void curve(QPainter& p, const QColor& color) {
    QPainterPath path;
    path.moveTo(2, 12);
    path.cubicTo(6, 2, 9, 14, 14, 4);
    p.setPen(QPen(color, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void drawGlyph(QPainter& p, int glyph) {
    switch (glyph) {
    case kGlyphJumpTo: // an arrow jumping to a bar
        p.setPen(QPen(kInk, 1.6));
        p.drawLine(QPointF(2, 8), QPointF(11, 8));
        p.drawLine(QPointF(8, 5), QPointF(11, 8));
        p.drawLine(QPointF(8, 11), QPointF(11, 8));
        p.fillRect(QRectF(12.5, 3, 1.8, 10), kAccent);
        break;
    case kGlyphProperties: // a list with check marks
        page(p);
        p.setPen(QPen(kInk, 1));
        for (double y : {5.5, 8.5, 11.5})
            p.drawLine(QPointF(6, y), QPointF(11.5, y));
        break;
    case kGlyphDeleteHistory: // a faded curve crossed out
        curve(p, QColor(0xa0, 0xb0, 0xc8));
        p.setPen(QPen(kAccent, 1.8));
        p.drawLine(QPointF(3, 3), QPointF(13, 13));
        p.drawLine(QPointF(13, 3), QPointF(3, 13));
        break;
    case kGlyphMeanUpTo: // a curve with its mean as a bar
        curve(p, kInk);
        p.setPen(QPen(kAccent, 1.6, Qt::DashLine));
        p.drawLine(QPointF(1, 8), QPointF(15, 8));
        break;
    case kGlyphAviFilm: // a film strip
        p.fillRect(QRectF(2, 3, 12, 10), kInk);
        for (double x : {3.0, 6.0, 9.0, 12.0}) {
            p.fillRect(QRectF(x, 4, 1.2, 1.2), kPaper);
            p.fillRect(QRectF(x, 10.8, 1.2, 1.2), kPaper);
        }
        p.fillRect(QRectF(4, 6, 8, 4), QColor(0x9b, 0xcf, 0xec));
        break;
    case kGlyphPicture: // a framed landscape
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(0x9b, 0xcf, 0xec));
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.setBrush(QColor(0x30, 0x90, 0x40));
        p.drawPolygon(QPolygonF(
            {QPointF(2, 13), QPointF(7, 7), QPointF(10, 10), QPointF(14, 6), QPointF(14, 13)}));
        break;
    case kGlyphAscProfile: // a text page
        page(p);
        p.setPen(QPen(kInk, 1));
        for (double y : {5.5, 7.5, 9.5, 11.5})
            p.drawLine(QPointF(5, y), QPointF(y < 7 ? 9 : 12, y));
        break;
    case kGlyphOpen: // an open folder
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(0xf0, 0xc8, 0x50));
        p.drawPolygon(QPolygonF({QPointF(1.5, 4.5), QPointF(6, 4.5), QPointF(7.5, 6),
                                 QPointF(13.5, 6), QPointF(13.5, 13.5), QPointF(1.5, 13.5)}));
        p.setBrush(QColor(0xf8, 0xe0, 0x90));
        p.drawPolygon(QPolygonF(
            {QPointF(3.5, 8.5), QPointF(15.5, 8.5), QPointF(13.5, 13.5), QPointF(1.5, 13.5)}));
        break;
    case kGlyphPrint: // a printer with its sheet
        p.setPen(QPen(kInk, 1));
        p.setBrush(kPaper);
        p.drawRect(QRectF(4.5, 1.5, 7, 6));
        p.setBrush(QColor(0xb0, 0xb0, 0xb0));
        p.drawRect(QRectF(1.5, 7.5, 13, 5));
        p.setBrush(kPaper);
        p.drawRect(QRectF(4.5, 10.5, 7, 4));
        break;
    case kGlyphTileHorizontally: // two windows one above the other
        window(p, QRectF(1.5, 1.5, 13, 6));
        window(p, QRectF(1.5, 8.5, 13, 6));
        break;
    case kGlyphTileVertically: // two windows side by side
        window(p, QRectF(1.5, 1.5, 6, 13));
        window(p, QRectF(8.5, 1.5, 6, 13));
        break;
    case kGlyphCascade: // three windows stepped down
        window(p, QRectF(1.5, 1.5, 9, 7));
        window(p, QRectF(3.5, 4.5, 9, 7));
        window(p, QRectF(5.5, 7.5, 9, 7));
        break;
    case kGlyphCreateCourse: // a course over time with a cross-hair at its position
        p.setPen(QPen(kInk, 1));
        p.drawLine(QPointF(1.5, 1.5), QPointF(1.5, 14.5));
        p.drawLine(QPointF(1.5, 14.5), QPointF(14.5, 14.5));
        curve(p, kAccent);
        break;
    case kGlyphMouldRisk: // a wall surface with spots of mould and a warning mark
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(0xe8, 0xe4, 0xd8));
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x40, 0x60, 0x30));
        for (const QPointF& spot : {QPointF(4.5, 11), QPointF(6.5, 12.5), QPointF(4, 8.5),
                                    QPointF(7.5, 10), QPointF(10, 12.5)})
            p.drawEllipse(spot, 1.3, 1.3);
        p.setBrush(QColor(0x70, 0x90, 0x50));
        for (const QPointF& spot : {QPointF(6, 7), QPointF(9, 9), QPointF(12, 11)})
            p.drawEllipse(spot, 0.9, 0.9);
        p.fillRect(QRectF(11.2, 2.5, 1.8, 4.8), kAccent);
        p.fillRect(QRectF(11.2, 8.2, 1.8, 1.6), kAccent);
        break;
    case kGlyphStatisticsUpTo: // a band from lowest to highest with its mean
        p.fillRect(QRectF(1, 4, 14, 8), QColor(0xf4, 0xb8, 0xb8));
        p.fillRect(QRectF(1, 6, 14, 4), QColor(0xe8, 0x80, 0x80));
        p.setPen(QPen(kAccent, 1.6, Qt::DashLine));
        p.drawLine(QPointF(1, 8), QPointF(15, 8));
        break;
    case kGlyphComponentOverview: // a table with a green, an amber and a red verdict
        p.setPen(QPen(kInk, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        for (int row = 0; row < 3; ++row)
            p.fillRect(QRectF(9, 3 + 4 * row, 4.5, 3), QColor::fromHsv(120 - 60 * row, 200, 230));
        for (int row = 0; row < 3; ++row)
            p.fillRect(QRectF(3, 4 + 4 * row, 5, 1), kInk);
        break;
    case kGlyphTimeDepthMap: // colour layers over time with a contour
        for (int row = 0; row < 4; ++row)
            p.fillRect(QRectF(1.5, 2 + 3 * row, 13, 3), QColor::fromHsv(240 - 60 * row, 160, 230));
        p.setPen(QPen(kInk, 1.2));
        p.drawLine(QPointF(1.5, 10), QPointF(6, 6));
        p.drawLine(QPointF(6, 6), QPointF(14.5, 9));
        break;
    default:
        break;
    }
}

} // namespace

QIcon ToolGlyphIcon(int glyph) {
    constexpr int kSize = 32; // drawn large, scaled down by the tool bar
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(kSize / 16.0, kSize / 16.0);
    drawGlyph(painter, glyph);
    painter.end();
    return QIcon(pixmap);
}

} // namespace kinetra
