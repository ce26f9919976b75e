#pragma once

#include "common/ProgressSink.h"

#include <QString>

namespace kinetra {

// Progress of a command-line job on stderr: "LABEL: N %" lines, one per whole percent reached.
// Never cancelled (the user ends the program instead).
class TStderrProgress : public TProgressSink {
public:
    explicit TStderrProgress(QString label);

    void ShowProgress(double maximum, double minimum) override;
    void SetProgress(double value) override;
    void CloseProgress() override;
    bool CancelRequested() const override { return false; }
    void ClearCancel() override {}

private:
    QString m_label;
    double m_minimum = 0;
    double m_maximum = 0;
    int m_percent = -1;
    bool m_shown = false;
};

} // namespace kinetra
