#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QWidget;

namespace kinetra {

class TFormMainKinetra;

// Held while a long tool loop processes events on the film of a document window: the window
// refuses to close, and the film control's keys (F4 to F8) are off, so that nothing moves or
// removes the film the loop reads.
class TToolLoopGuard : public QObject {
public:
    TToolLoopGuard(QWidget& filmWindow, const TFormMainKinetra& mainWindow);
    ~TToolLoopGuard() override;
    TToolLoopGuard(const TToolLoopGuard&) = delete;
    TToolLoopGuard& operator=(const TToolLoopGuard&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_filmWindow;
    QList<QPointer<QAction>> m_playKeys;
};

} // namespace kinetra
