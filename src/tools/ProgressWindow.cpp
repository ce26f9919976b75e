/*
 * Runs one shared progress window for long operations: ShowProgress opens it, SetProgress moves
 * its bar, CloseProgress deletes it. The cancel flag outlives the window and stays set until
 * ClearCancel.
 */
#include "tools/ProgressWindow.h"

#include "tools/FormProgress.h"

#include <QCoreApplication>

#include <utility>

namespace kinetra {

TProgressWindow& TProgressWindow::Instance() {
    static TProgressWindow instance;
    return instance;
}

void TProgressWindow::ShowProgress(double maximum, double minimum) {
    // A nested ShowProgress keeps the open window and its range.
    if (m_window)
        return;
    m_window = new TFormProgress();
    // CloseProgress deletes the window, so closing it must not.
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    m_window->OnCancel = [this] { m_cancelRequested = true; };
    m_window->SetRange(ProgressPosition(minimum), ProgressPosition(maximum));
    // The task belongs to this report alone.
    m_window->SetTask(std::exchange(m_task, QString()));
    m_window->show();
}

void TProgressWindow::SetTask(const QString& task) {
    m_task = task;
    if (m_window)
        m_window->SetTask(task);
}

void TProgressWindow::SetProgress(double value) {
    if (m_window)
        m_window->SetPosition(ProgressPosition(value));
    QCoreApplication::processEvents();
}

void TProgressWindow::CloseProgress() {
    delete m_window.data();
    m_window = nullptr;
}

} // namespace kinetra
