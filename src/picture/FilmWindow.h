#pragma once

namespace kinetra {

// The window that shows a film canvas, as far as the display settings file concerns it: the file
// stores whether the window is maximised and its client size. The document window implements it
// and hands itself to the canvas (TFilmCanvas::Window); without one the canvas only records what a
// settings file asked for (TFilmCanvas::RecordedWindow).
class TFilmWindow {
public:
    virtual ~TFilmWindow() = default;
    // Whether the window is maximised now; saved with the settings.
    virtual bool IsMaximized() const = 0;
    // Maximises the window (true) or restores it to its normal state (false).
    virtual void SetMaximized(bool maximized) = 0;
    // The client size in pixels (already clamped to what a screen can show). The window's resize
    // reaches the canvas through TFilmCanvas::Resize as usual.
    virtual void SetClientSize(int width, int height) = 0;
};

// What a settings file asked of the window when the canvas has none (headless use).
struct TRecordedFilmWindow {
    bool Loaded = false; // a settings file got as far as the window size
    bool Maximized = false;
    int Width = 0; // pixels; 0: the file's size was not usable
    int Height = 0;
};

} // namespace kinetra
