#pragma once

#include <QPointer>
#include <QString>

class QStatusBar;

namespace kinetra {

class TFormMainKinetra;

// While a pick waits for the mouse, the main window's status bar says what to click and how to
// cancel; the text goes when the prompt does.
class TPickPrompt {
public:
    // `what` is the translated request ("Click the element to assess").
    TPickPrompt(TFormMainKinetra& window, const QString& what);
    ~TPickPrompt();
    TPickPrompt(const TPickPrompt&) = delete;
    TPickPrompt& operator=(const TPickPrompt&) = delete;

    // The whole text shown for a request.
    static QString Text(const QString& what);

private:
    QPointer<QStatusBar> m_statusBar;
};

} // namespace kinetra
