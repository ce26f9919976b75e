#pragma once

#include <QPaintDevice>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace kinetra {

// A text as it was drawn: its cell (ascent to descent, advance wide) in device pixels, cut to the
// clip it was drawn with, and the height of its font's cell.
struct TDrawnText {
    QString Text;
    QRectF Box;
    int CellHeight = 0;
};

// A paint device that draws nothing and keeps where every text drawn on it lies, rotated ones as
// the rectangle they cover: the film picture's layout draws itself onto one to learn whether its
// texts keep their room.
class TTextFootprint : public QPaintDevice {
public:
    explicit TTextFootprint(QSize size);
    ~TTextFootprint() override;
    TTextFootprint(const TTextFootprint&) = delete;
    TTextFootprint& operator=(const TTextFootprint&) = delete;

    const std::vector<TDrawnText>& Texts() const;
    // How many texts leave the device, and how many pairs of a text and another text or an
    // `obstacle` (an area drawn over texts or under them: plots, strips, bars, the clock)
    // overlap; 0 when every text keeps its room. Cells may share two pixels, which their side
    // bearings leave empty.
    int Conflicts(const std::vector<QRect>& obstacles) const;
    // Each conflict described ("text" at x,y w×h meets ...), for messages.
    QStringList ConflictTexts(const std::vector<QRect>& obstacles) const;
    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    QSize m_size;
    std::unique_ptr<Engine> m_engine;
};

} // namespace kinetra
