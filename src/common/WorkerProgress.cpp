/*
 * Turns a raw progress value into whole percents and reports them when they change.
 */
#include "common/WorkerProgress.h"

namespace kinetra {

void TWorkerProgress::SetProgress(double value) {
    const double span = m_maximum - m_minimum;
    // An empty or reversed range gives 0; 2.5 in 0..8 gives 31.
    const int percent = span > 0 ? int(100 * (value - m_minimum) / span) : 0;
    if (percent == m_percent)
        return;
    m_percent = percent;
    if (m_onPercent)
        m_onPercent(percent);
}

} // namespace kinetra
