#pragma once

#include "common/ProgressSink.h"

#include <QString>

#include <cstdio>

namespace kinetra {

// Progress of a command-line job: "LABEL: N %" on one line of a terminal, redrawn in place at
// each whole percent and wiped when the job ends. Silent when the stream is not a terminal (a
// pipe, a file, a script's log) and with -q. Never cancelled (the user ends the program instead).
class TStderrProgress : public TProgressSink {
public:
    // `label` names the command and the film ("assess wall.fid").
    explicit TStderrProgress(QString label);
    // For tests: the stream and whether it counts as a terminal.
    TStderrProgress(QString label, std::FILE* stream, bool terminal);
    ~TStderrProgress() override;

    void ShowProgress(double maximum, double minimum) override;
    void SetProgress(double value) override;
    void CloseProgress() override;
    bool CancelRequested() const override { return false; }
    void ClearCancel() override {}

private:
    QByteArray m_label;
    std::FILE* m_stream;
    bool m_enabled;
    double m_minimum = 0;
    double m_maximum = 0;
    int m_percent = -1;
    int m_width = 0; // of the line drawn, to wipe it
    bool m_shown = false;
};

} // namespace kinetra
