#pragma once

#include <QChartView>
#include <QPoint>

#include <functional>

class QRubberBand;

namespace kinetra {

// A course chart: a left drag to the lower right zooms into the rectangle, one to the upper left
// shows everything again, a right drag scrolls; a press and release without any movement asks
// for the pop-up menu instead.
class TCourseChartView : public QChartView {
public:
    explicit TCourseChartView(QChart* chart, QWidget* parent = nullptr);

    std::function<void(QPoint)> OnMenu; // view pixels
    // After every zoom and scroll (false) and un-zoom (true).
    std::function<void(bool reset)> OnZoomed;
    std::function<void(QPoint)> OnHover; // every mouse move

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRubberBand* m_band = nullptr;
    QPoint m_pressed;
    QPoint m_last;
    Qt::MouseButton m_button = Qt::NoButton;
    bool m_moved = false;
};

} // namespace kinetra
