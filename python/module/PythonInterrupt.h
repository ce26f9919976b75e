#pragma once

#include "common/ProgressSink.h"

#include <chrono>

namespace kinetra {

// Lets Ctrl+C stop a long read that runs without the GIL: a few times a second it takes the GIL
// and runs Python's signal handlers, on the main thread only (the only one Python delivers
// signals to). Once a handler raised, Requested() stays true and the exception stays pending for
// Raise(). Also a progress sink that reports nothing, for the core operations that take one.
class TPythonInterrupt : public TProgressSink {
public:
    // Must be made on a thread that holds the GIL; remembers whether it is the main thread.
    TPythonInterrupt();

    // True once a signal handler raised; cheap between checks.
    bool Requested() const;
    // Throws the pending exception when a handler raised; call with the GIL held.
    void Raise() const;

    void ShowProgress(double, double) override {}
    void SetProgress(double) override {}
    void CloseProgress() override {}
    bool CancelRequested() const override { return Requested(); }
    void ClearCancel() override {}

    // Records the calling thread as the main thread; called when the module is imported.
    static void RememberMainThread();

private:
    bool m_mainThread = false;
    mutable bool m_raised = false;
    mutable std::chrono::steady_clock::time_point m_nextCheck;
};

} // namespace kinetra
