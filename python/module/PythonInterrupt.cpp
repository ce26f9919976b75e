/*
 * Polls Python's signal handlers from long C++ loops. The thread and the clock are tested before
 * the GIL is taken, so frequent calls cost little.
 */
#include "PythonInterrupt.h"

#include <pybind11/pybind11.h>

#include <thread>

namespace py = pybind11;

namespace kinetra {

namespace {

constexpr std::chrono::milliseconds kCheckInterval{100};

// Until RememberMainThread() runs, this id matches no running thread and no check is made.
std::thread::id& mainThread() {
    static std::thread::id id;
    return id;
}

} // namespace

void TPythonInterrupt::RememberMainThread() {
    mainThread() = std::this_thread::get_id();
}

TPythonInterrupt::TPythonInterrupt()
    : m_mainThread(std::this_thread::get_id() == mainThread())
    , m_nextCheck(std::chrono::steady_clock::now() + kCheckInterval) {}

bool TPythonInterrupt::Requested() const {
    if (m_raised || !m_mainThread)
        return m_raised;
    const auto now = std::chrono::steady_clock::now();
    if (now < m_nextCheck)
        return false;
    m_nextCheck = now + kCheckInterval;
    py::gil_scoped_acquire gil;
    // A nonzero result means a handler raised; its exception stays pending in this thread's Python
    // state, where Raise() picks it up.
    m_raised = PyErr_CheckSignals() != 0;
    return m_raised;
}

void TPythonInterrupt::Raise() const {
    if (m_raised)
        throw py::error_already_set();
}

} // namespace kinetra
