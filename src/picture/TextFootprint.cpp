/*
 * Records the texts a QPainter draws and works out which of them collide. A painter opened on the
 * device is given the engine, which drops shapes and images and turns each text item into a box in
 * device pixels. The boxes gather in one list that is not emptied between paintings, so a layout
 * drawn twice on the same object meets itself. The conflict queries read that list and therefore
 * come after the drawing.
 */
#include "picture/TextFootprint.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>

namespace kinetra {

class TTextFootprint::Engine : public QPaintEngine {
public:
    // With all features claimed, QPainter leaves transform and clip to the engine, so drawTextItem
    // applies both itself.
    Engine()
        : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
    }
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    Type type() const override { return QPaintEngine::User; }

    void drawTextItem(const QPointF& at, const QTextItem& item) override {
        const QFontMetricsF metrics(item.font());
        // `at` lies on the baseline: at y 50 with an ascent of 12 the cell starts at 38.
        const QRectF cell(at.x(), at.y() - metrics.ascent(), metrics.horizontalAdvance(item.text()),
                          metrics.height());
        const QTransform& transform = painter()->transform();
        QRectF box = transform.mapRect(cell);
        // The clip's bounds come in logical coordinates and need the same transform as the cell
        // before the two can be cut.
        if (painter()->hasClipping())
            box &= transform.mapRect(painter()->clipBoundingRect());
        if (box.isEmpty())
            return;
        Texts.push_back({item.text(), box, qRound(metrics.height())});
    }

    std::vector<TDrawnText> Texts;
};

TTextFootprint::TTextFootprint(QSize size)
    : m_size(size)
    , m_engine(std::make_unique<Engine>()) {}

// Defined here, where Engine is complete, as the unique_ptr needs to delete it.
TTextFootprint::~TTextFootprint() = default;

const std::vector<TDrawnText>& TTextFootprint::Texts() const {
    return m_engine->Texts;
}

namespace {

constexpr qreal kShared = 2; // pixels two cells may share

// Both directions must exceed the allowance: spans 0 to 10 and 8 to 20 share exactly 2 and do not
// overlap.
bool overlap(const QRectF& a, const QRectF& b) {
    const QRectF common = a & b;
    return common.width() > kShared && common.height() > kShared;
}

QString described(const TDrawnText& text) {
    return QStringLiteral("\"%1\" at %2,%3 %4x%5")
        .arg(text.Text)
        .arg(qRound(text.Box.x()))
        .arg(qRound(text.Box.y()))
        .arg(qRound(text.Box.width()))
        .arg(qRound(text.Box.height()));
}

} // namespace

QStringList TTextFootprint::ConflictTexts(const std::vector<QRect>& obstacles) const {
    // Widened by the same allowance, so a box starting at x = -2 still fits and one at -3 leaves.
    const QRectF device =
        QRectF(QPointF(0, 0), QSizeF(m_size)).adjusted(-kShared, -kShared, kShared, kShared);
    const std::vector<TDrawnText>& texts = m_engine->Texts;
    QStringList conflicts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const QRectF& box = texts[i].Box;
        if (!device.contains(box))
            conflicts << described(texts[i]) + QStringLiteral(" leaves the picture");
        for (const QRect& obstacle : obstacles)
            if (overlap(box, QRectF(obstacle)))
                conflicts << described(texts[i]) + QStringLiteral(" meets the area at %1,%2 %3x%4")
                                                       .arg(obstacle.x())
                                                       .arg(obstacle.y())
                                                       .arg(obstacle.width())
                                                       .arg(obstacle.height());
        // Starting after i reports each pair of texts once and never a text with itself.
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            if (overlap(box, texts[j].Box))
                conflicts << described(texts[i]) + QStringLiteral(" meets ") + described(texts[j]);
    }
    return conflicts;
}

int TTextFootprint::Conflicts(const std::vector<QRect>& obstacles) const {
    return int(ConflictTexts(obstacles).size());
}

QPaintEngine* TTextFootprint::paintEngine() const {
    return m_engine.get();
}

int TTextFootprint::metric(PaintDeviceMetric metric) const {
    switch (metric) {
    case PdmWidth:
        return m_size.width();
    case PdmHeight:
        return m_size.height();
    case PdmWidthMM:
        // 25.4 mm per inch at 96 dpi, in integers: 960 pixels give 254 mm.
        return m_size.width() * 254 / 960;
    case PdmHeightMM:
        return m_size.height() * 254 / 960;
    case PdmNumColors:
        return 0x7fffffff;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return 96;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(QPaintDevice::devicePixelRatioFScale());
    default:
        return 0;
    }
}

} // namespace kinetra
