/*
 * Construction installs an event filter on the film window and disables the play actions;
 * destruction undoes both, so the protection lasts as long as the guard lives.
 */
#include "app/ToolLoopGuard.h"

#include "app/MainWindow.h"

#include <QAction>
#include <QEvent>
#include <QWidget>

namespace kinetra {

TToolLoopGuard::TToolLoopGuard(QWidget& filmWindow, const TFormMainKinetra& mainWindow)
    : m_filmWindow(&filmWindow) {
    filmWindow.installEventFilter(this);
    for (const char16_t* name : {u"actPlayReset", u"actPlayBackward", u"actPlayBackwardStep",
                                 u"actPlayForwardStep", u"actPlayForward"})
        if (QAction* action = mainWindow.Command(QString::fromUtf16(name));
            action && action->isEnabled()) {
            // Only actions found enabled are remembered, so the destructor never switches on one
            // that was already off before.
            action->setEnabled(false);
            m_playKeys << action;
        }
}

TToolLoopGuard::~TToolLoopGuard() {
    if (m_filmWindow)
        m_filmWindow->removeEventFilter(this);
    for (QAction* action : m_playKeys)
        if (action)
            action->setEnabled(true);
}

bool TToolLoopGuard::eventFilter(QObject*, QEvent* event) {
    if (event->type() != QEvent::Close)
        return false;
    // Swallowing the event is not enough: a close event starts out accepted, and close() goes by
    // that flag.
    event->ignore();
    return true;
}

} // namespace kinetra
