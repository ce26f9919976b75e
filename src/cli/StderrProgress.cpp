/*
 * Draws a percentage line on a stream and wipes it again. Drawing happens only between
 * ShowProgress and CloseProgress, and only where the stream counts as a terminal. The destructor
 * closes too, so the line is also wiped when an exception unwinds the job.
 */
#include "cli/StderrProgress.h"

#include "cli/CliApp.h"

#include <algorithm>

#include <unistd.h>

namespace kinetra {

TStderrProgress::TStderrProgress(QString label)
    : TStderrProgress(std::move(label), stderr,
                      CurrentCliVerbosity() != CliVerbosity::Quiet && ::isatty(STDERR_FILENO)) {}

TStderrProgress::TStderrProgress(QString label, std::FILE* stream, bool terminal)
    : m_label(label.toUtf8())
    , m_stream(stream)
    , m_enabled(terminal) {}

TStderrProgress::~TStderrProgress() {
    CloseProgress();
}

void TStderrProgress::ShowProgress(double maximum, double minimum) {
    if (m_shown)
        return;
    m_shown = true;
    m_minimum = minimum;
    m_maximum = maximum;
    m_percent = -1;
    SetProgress(minimum);
}

void TStderrProgress::SetProgress(double value) {
    if (!m_shown || !m_enabled)
        return;
    const double span = m_maximum - m_minimum;
    // An empty range counts as finished (100 %), which also avoids a division by zero.
    const double share = span > 0 ? (value - m_minimum) / span : 1.0;
    const int percent = int(std::clamp(share, 0.0, 1.0) * 100);
    if (percent == m_percent)
        return;
    m_percent = percent;
    // fprintf also counts the carriage return, which takes no column: for "mean: 42 %" it returns
    // 11 and the width is 10.
    m_width = std::fprintf(m_stream, "\r%s: %d %%", m_label.constData(), percent) - 1;
    std::fflush(m_stream);
}

void TStderrProgress::CloseProgress() {
    if (m_shown && m_enabled && m_width > 0) {
        std::fprintf(m_stream, "\r%*s\r", m_width, "");
        std::fflush(m_stream);
    }
    m_width = 0;
    m_shown = false;
}

} // namespace kinetra
