#pragma once

#include <QAbstractNativeEventFilter>
#include <QWidget>

namespace kinetra {

// Closes a top-level window of the viewer whose native window another program destroyed (a close
// without a window manager, as `xdotool windowclose` does it). Qt does not notice that on its
// own: the widget stays "shown", and a modal dialog keeps the main window blocked for good. The
// destruction becomes a close request, as a window manager's close button would send it.
class TDestroyedWindowFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // Asks the shown top-level widget whose native window is `window` to close (queued, after
    // the event at hand); false when no shown window of ours has that id.
    static bool CloseDestroyed(WId window);
};

} // namespace kinetra
