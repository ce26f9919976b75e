/*
 * Shows a pick request with its cancel hint in the status bar for the object's lifetime; the
 * QPointer lets the destructor skip a bar that is already gone.
 */
#include "app/PickPrompt.h"

#include "app/MainWindow.h"
#include "app/UiText.h"

#include <QStatusBar>

namespace kinetra {

using namespace Qt::StringLiterals;

TPickPrompt::TPickPrompt(TFormMainKinetra& window, const QString& what)
    : m_statusBar(window.statusBar()) {
    m_statusBar->showMessage(Text(what));
}

TPickPrompt::~TPickPrompt() {
    if (m_statusBar)
        m_statusBar->clearMessage();
}

QString TPickPrompt::Text(const QString& what) {
    return what + u" - "_s + TranslateUiText(u"Esc cancels"_s);
}

} // namespace kinetra
