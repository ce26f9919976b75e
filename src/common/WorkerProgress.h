#pragma once

#include "common/ProgressSink.h"

#include <atomic>
#include <functional>
#include <memory>

namespace kinetra {

// The progress of an operation on a worker thread: whole percents go to `onPercent` (called on
// the worker thread, once per change: post them to the window), and the window's Cancel reaches
// the operation through the shared flag.
class TWorkerProgress : public TProgressSink {
public:
    TWorkerProgress(std::shared_ptr<std::atomic<bool>> cancel, std::function<void(int)> onPercent)
        : m_cancel(std::move(cancel))
        , m_onPercent(std::move(onPercent)) {}

    void ShowProgress(double maximum, double minimum) override {
        m_minimum = minimum;
        m_maximum = maximum;
    }
    void SetProgress(double value) override;
    void CloseProgress() override {}
    bool CancelRequested() const override { return m_cancel->load(); }
    // The flag belongs to this one operation: a Cancel given before its loop started must stay.
    void ClearCancel() override {}

private:
    std::shared_ptr<std::atomic<bool>> m_cancel;
    std::function<void(int)> m_onPercent;
    double m_minimum = 0;
    double m_maximum = 0;
    int m_percent = -1;
};

} // namespace kinetra
