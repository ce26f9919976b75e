#pragma once

#include "common/ProgressSink.h"

#include "tools/FormProgress.h"

#include <QPointer>

namespace kinetra {

// The progress of the viewer's long film operations: one process-wide window at a time, shown
// without waiting, and the process-wide cancel flag its Cancel button sets.
class TProgressWindow : public TProgressSink {
public:
    // The process-wide instance.
    static TProgressWindow& Instance();

    void ShowProgress(double maximum, double minimum) override;
    // Sets the bar and processes pending events, so that Cancel is delivered.
    void SetProgress(double value) override;
    void CloseProgress() override;
    bool CancelRequested() const override { return m_cancelRequested; }
    void ClearCancel() override { m_cancelRequested = false; }
    void SetTask(const QString& task) override;

    // The window shown; null when none.
    TFormProgress* Window() const { return m_window; }

private:
    QPointer<TFormProgress> m_window;
    bool m_cancelRequested = false;
    QString m_task; // for the next window
};

} // namespace kinetra
