#pragma once

#include <QString>

#include <cmath>

namespace kinetra {

// How a long film operation reports its progress and learns that the user cancelled it. The
// viewer shows a progress window; the command-line tool writes to stderr. Values are hours of
// film time or counts of time steps, whatever the operation measures.
class TProgressSink {
public:
    virtual ~TProgressSink() = default;
    // Starts a report over minimum .. maximum; while one is shown a second call changes nothing.
    virtual void ShowProgress(double maximum, double minimum) = 0;
    // Also the moment to deliver pending user input (a click on Cancel).
    virtual void SetProgress(double value) = 0;
    virtual void CloseProgress() = 0;
    virtual bool CancelRequested() const = 0;
    // Cleared by each operation before its loop.
    virtual void ClearCancel() = 0;
    // What the next report is about (task and period, translated), set before the operation
    // starts; it ends with CloseProgress. Reports that show no text ignore it.
    virtual void SetTask(const QString&) {}
};

// A progress value as a whole position of sixtieths (minutes of film hours), halves to even.
// Values beyond the int range are held at its ends.
inline int ProgressPosition(double value) {
    const double position = std::nearbyint(value * 60);
    if (!(position > -2147483647.0))
        return -2147483647;
    return position < 2147483647.0 ? static_cast<int>(position) : 2147483647;
}

// Reports nothing and is never cancelled.
class TSilentProgress : public TProgressSink {
public:
    void ShowProgress(double, double) override {}
    void SetProgress(double) override {}
    void CloseProgress() override {}
    bool CancelRequested() const override { return false; }
    void ClearCancel() override {}
};

} // namespace kinetra
