/*
 * Paints a ready map image at the widget's top left corner, so mouse positions serve unchanged as
 * image pixels for the map's ValueAt, DateAtX and DepthAtY. SetMap and SetCurrentDate only store
 * their value and request a repaint; the results of mouse moves and clicks go out through
 * callbacks, which may be unset.
 */
#include "tools/TimeDepthMapView.h"

#include <QMouseEvent>
#include <QPainter>

namespace kinetra {

TTimeDepthMapView::TTimeDepthMapView(QWidget* parent)
    : QWidget(parent) {
    // Without tracking, move events come only while a button is held, and hovering would report
    // nothing.
    setMouseTracking(true);
    setMinimumSize(320, 200);
}

void TTimeDepthMapView::SetMap(TTimeDepthMap map) {
    m_map = std::move(map);
    m_hasMap = true;
    update();
}

void TTimeDepthMapView::SetCurrentDate(double date) {
    if (date == m_currentDate)
        return;
    m_currentDate = date;
    update();
}

int TTimeDepthMapView::CurrentDateColumn() const {
    return m_hasMap && m_currentDate != 0 ? m_map.XAtDate(m_currentDate) : -1;
}

void TTimeDepthMapView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!m_hasMap)
        return;
    painter.drawImage(0, 0, m_map.Image);
    // On the view only, so that the map and its exports stay as built: a black line with a white
    // edge shows on every colour of the field.
    if (const int x = CurrentDateColumn(); x >= 0) {
        const QRect& plot = m_map.Plot;
        // For x = 100 white covers columns 99 to 101 and black then covers 100, so the order
        // matters.
        painter.fillRect(x - 1, plot.top(), 3, plot.height(), Qt::white);
        painter.fillRect(x, plot.top(), 1, plot.height(), Qt::black);
    }
}

void TTimeDepthMapView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    double value = 0;
    if (m_hasMap && m_map.ValueAt(at.x(), at.y(), value)) {
        if (OnHover)
            OnHover(m_map.DateAtX(at.x()), m_map.DepthAtY(at.y()), value);
    } else if (OnLeave) {
        OnLeave();
    }
}

void TTimeDepthMapView::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    double value = 0;
    if (event->button() == Qt::LeftButton && m_hasMap && m_map.ValueAt(at.x(), at.y(), value) &&
        OnPick)
        OnPick(m_map.DateAtX(at.x()));
}

void TTimeDepthMapView::leaveEvent(QEvent*) {
    if (OnLeave)
        OnLeave();
}

} // namespace kinetra
