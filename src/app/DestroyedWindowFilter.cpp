#include "app/DestroyedWindowFilter.h"

#include <QApplication>
#include <QPointer>

#include <cstdint>

namespace kinetra {

namespace {

// The X11 DestroyNotify event as XCB delivers it (X11 protocol, event code 17).
struct DestroyNotify {
    std::uint8_t responseType;
    std::uint8_t pad0;
    std::uint16_t sequence;
    std::uint32_t event;
    std::uint32_t window;
};
constexpr std::uint8_t kDestroyNotify = 17;
// The top bit marks an event sent by another client.
constexpr std::uint8_t kSentEvent = 0x80;

} // namespace

bool TDestroyedWindowFilter::nativeEventFilter(const QByteArray& eventType, void* message,
                                               qintptr*) {
    if (eventType != "xcb_generic_event_t" || !message)
        return false;
    const auto* event = static_cast<const DestroyNotify*>(message);
    if ((event->responseType & ~kSentEvent) == kDestroyNotify)
        CloseDestroyed(WId(event->window));
    // Qt sees the event as before.
    return false;
}

bool TDestroyedWindowFilter::CloseDestroyed(WId window) {
    // A window the viewer destroys itself belongs to no widget by then (deleted, or created
    // anew under another id), so only windows destroyed by others are found.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->internalWinId() != window || !widget->isVisible())
            continue;
        QMetaObject::invokeMethod(
            widget,
            [shown = QPointer<QWidget>(widget)] {
                if (shown)
                    shown->close();
            },
            Qt::QueuedConnection);
        return true;
    }
    return false;
}

} // namespace kinetra
