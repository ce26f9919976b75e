#include "app/AboutPicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace kinetra {

namespace {

constexpr int kBandTop = 164;
constexpr int kBandHeight = 21;

// Layers from outside to inside, as shares of the wall's width.
struct Layer {
    double share;
    QColor color;
};

const Layer kLayers[] = {
    {0.10, QColor(0xC8, 0xC4, 0xBC)}, // render
    {0.50, QColor(0xB0, 0x50, 0x30)}, // brick
    {0.30, QColor(0xE0, 0xD0, 0x70)}, // insulation
    {0.10, QColor(0xE8, 0xE4, 0xDC)}, // plaster
};

// A smooth profile through the points given as shares of the wall's width and height.
QPainterPath profile(const QRectF& wall, std::initializer_list<QPointF> shares) {
    QPainterPath path;
    bool first = true;
    QPointF previous;
    for (const QPointF& share : shares) {
        const QPointF point(wall.left() + share.x() * wall.width(),
                            wall.top() + share.y() * wall.height());
        if (first) {
            path.moveTo(point);
            first = false;
        } else {
            const double dx = (point.x() - previous.x()) / 2;
            path.cubicTo(previous + QPointF(dx, 0), point - QPointF(dx, 0), point);
        }
        previous = point;
    }
    return path;
}

} // namespace

TAboutPicture::TAboutPicture(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("imgPanel"));
}

void TAboutPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ground(0, 0, width(), height());
    ground.setColorAt(0, QColor(0x14, 0x22, 0x38));
    ground.setColorAt(1, QColor(0x24, 0x44, 0x5C));
    painter.fillRect(rect(), ground);

    // The wall on the right, its layers side by side.
    const QRectF wall(width() * 0.58, 14, width() * 0.36, 148);
    double x = wall.left();
    for (const Layer& layer : kLayers) {
        const QRectF band(x, wall.top(), layer.share * wall.width(), wall.height());
        painter.fillRect(band, layer.color);
        x = band.right();
    }
    painter.setPen(QPen(QColor(0x10, 0x18, 0x28), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(wall);

    // Cold outside, warm inside; the humidity peaks where the brick meets the insulation.
    painter.setPen(QPen(QColor(0xF0, 0x60, 0x30), 3));
    painter.drawPath(profile(wall, {{0, 0.85}, {0.1, 0.8}, {0.6, 0.55}, {0.9, 0.2}, {1, 0.15}}));
    painter.setPen(QPen(QColor(0x40, 0xC0, 0xF0), 3));
    painter.drawPath(profile(wall, {{0, 0.45}, {0.3, 0.4}, {0.6, 0.18}, {0.75, 0.5}, {1, 0.6}}));

    // A band under the wall for the version and the process id.
    painter.fillRect(QRectF(0, kBandTop, width(), kBandHeight), QColor(0, 0, 0, 90));
}

} // namespace kinetra
