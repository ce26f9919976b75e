/*
 * Turns the mouse events of a chart view into zooming, scrolling and callbacks. A press stores
 * button and position, and moves redraw the rubber band or scroll by the distance from the last
 * point. The release clears the button and picks between menu, zoom and reset from what the press
 * and the moves left behind.
 */
#include "tools/CourseChartView.h"

#include <QMouseEvent>
#include <QRubberBand>

namespace kinetra {

TCourseChartView::TCourseChartView(QChart* chart, QWidget* parent)
    : QChartView(chart, parent)
    , m_band(new QRubberBand(QRubberBand::Rectangle, this)) {
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    setFocusPolicy(Qt::ClickFocus);
}

void TCourseChartView::mousePressEvent(QMouseEvent* event) {
    m_button = event->button();
    m_pressed = m_last = event->position().toPoint();
    m_moved = false;
    event->accept();
}

void TCourseChartView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (m_button != Qt::NoButton && at != m_last) {
        m_moved = true;
        if (m_button == Qt::LeftButton) {
            m_band->setGeometry(QRect(m_pressed, at).normalized());
            m_band->show();
        } else if (m_button == Qt::RightButton) {
            const QPoint step = at - m_last;
            // Opposite signs let the chart follow the pointer: 10 pixels right and 5 down give
            // scroll(-10, 5).
            chart()->scroll(-step.x(), step.y());
            if (OnZoomed)
                OnZoomed(false);
        }
        m_last = at;
    }
    if (OnHover)
        OnHover(at);
    event->accept();
}

void TCourseChartView::mouseReleaseEvent(QMouseEvent* event) {
    const Qt::MouseButton button = m_button;
    m_button = Qt::NoButton;
    m_band->hide();
    event->accept();
    if (event->button() != button)
        return;
    if (!m_moved) {
        if (OnMenu)
            OnMenu(event->position().toPoint());
        return;
    }
    if (button != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    // No movement to the right, or none downward, counts as a reset: a drag from (50, 50) to (90,
    // 40) leaves the zoom alone here and calls OnZoomed(true).
    const bool reset = at.x() <= m_pressed.x() || at.y() <= m_pressed.y();
    if (!reset) {
        const QRectF rect = QRectF(mapToScene(m_pressed), mapToScene(at)).normalized();
        chart()->zoomIn(chart()->mapFromScene(rect).boundingRect());
    }
    if (OnZoomed)
        OnZoomed(reset);
}

} // namespace kinetra
