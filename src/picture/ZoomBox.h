#pragma once

#include <functional>

namespace kinetra {

enum class TMouseButton { Left, Right, Middle };

// A rectangle in pixels; Right and Bottom are the far corner's coordinates.
struct TPixelRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
};

// The rubber-band rectangle of a zoom drag. It holds the state only; the view that shows the
// canvas draws the rectangle (an exclusive-or outline) while Dragging.
class TZoomBox {
public:
    enum State { Idle = 0, Dragging = 1, Finished = 2 };

    // Called on finishing with the rectangle and the drag direction: 0 right and up, 1 left and
    // up, 2 left and down, 3 right and down.
    std::function<void(const TPixelRect&, int)> OnDone;
    // Called whenever the rectangle on screen changes.
    std::function<void()> OnChanged;

    bool Enabled = true;

    void Start(TMouseButton button, int x, int y);
    void Move(int x, int y);
    void Finish(TMouseButton button);

    State state() const { return m_state; }
    const TPixelRect& rect() const { return m_rect; }
    int direction() const { return m_direction; }

private:
    static constexpr int kBound = 10000;
    State m_state = Idle;
    int m_startX = 0;
    int m_startY = 0;
    TPixelRect m_rect;
    int m_direction = 0;
};

} // namespace kinetra
