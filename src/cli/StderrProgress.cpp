#include "cli/StderrProgress.h"

#include <algorithm>
#include <cstdio>

namespace kinetra {

TStderrProgress::TStderrProgress(QString label)
    : m_label(std::move(label)) {}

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
    if (!m_shown)
        return;
    const double span = m_maximum - m_minimum;
    const double share = span > 0 ? (value - m_minimum) / span : 1.0;
    const int percent = int(std::clamp(share, 0.0, 1.0) * 100);
    if (percent == m_percent)
        return;
    m_percent = percent;
    std::fprintf(stderr, "%s: %d %%\n", m_label.toLocal8Bit().constData(), percent);
    std::fflush(stderr);
}

void TStderrProgress::CloseProgress() {
    m_shown = false;
}

} // namespace kinetra
