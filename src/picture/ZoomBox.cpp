/*
 * Tracks a left-button drag as a rectangle with a direction and reports it on release. Start has
 * to come first, because Move and Finish do nothing unless a drag is running.
 */
#include "picture/ZoomBox.h"

#include <algorithm>

namespace kinetra {

void TZoomBox::Start(TMouseButton button, int x, int y) {
    if (!Enabled)
        return;
    if (button != TMouseButton::Left) {
        m_state = Idle;
        if (OnChanged)
            OnChanged();
        return;
    }
    m_state = Dragging;
    m_startX = x;
    m_startY = y;
    m_rect = {x, y, x, y};
    m_direction = 0;
}

void TZoomBox::Move(int x, int y) {
    if (m_state != Dragging)
        return;
    const int cx = std::clamp(x, 0, kBound);
    const int cy = std::clamp(y, 0, kBound);
    m_rect = {std::min(m_startX, cx), std::min(m_startY, cy), std::max(m_startX, cx),
              std::max(m_startY, cy)};
    // The direction comes from the unclamped pointer: a drag from x = 0 to x = -5 counts as
    // leftward although the rectangle has no width.
    const bool left = x < m_startX;
    const bool below = y >= m_startY;
    m_direction = left ? (below ? 2 : 1) : (below ? 3 : 0);
    if (OnChanged)
        OnChanged();
}

void TZoomBox::Finish(TMouseButton button) {
    if (button != TMouseButton::Left || m_state != Dragging)
        return;
    m_state = Finished;
    if (OnDone)
        OnDone(m_rect, m_direction);
    // A rectangle that changed no scale is no longer shown either.
    if (OnChanged)
        OnChanged();
}

} // namespace kinetra
