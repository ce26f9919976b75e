/*
 * A worker thread reads the files in turn into a ring of blocks while Next() hands the blocks to
 * the caller in the same order. Both sides share the ring's counters, flags and error text under
 * one mutex, and one condition variable announces each change. Block contents are copied outside
 * the lock, which works because a block counts as filled until the caller returns for the next
 * one.
 */
#include "common/ReadAhead.h"

#include "common/InputFile.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

namespace kinetra {

// The thread starts last because m_thread is declared last, so everything run() uses is already
// constructed.
TReadAhead::TReadAhead(QStringList paths)
    : m_paths(std::move(paths))
    , m_memory(kBlocks * kBlockBytes)
    , m_thread([this] { run(); }) {}

TReadAhead::~TReadAhead() {
    {
        // Setting the flag under the lock keeps the worker from missing it between testing its
        // condition and going to sleep.
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

std::span<const char> TReadAhead::Next() {
    std::unique_lock lock(m_mutex);
    // Giving back the previous block lets the worker overwrite it, which ends the validity of the
    // span returned before.
    if (m_holding) {
        m_holding = false;
        --m_filled;
        m_changed.notify_all();
    }
    m_changed.wait(lock, [this] { return m_filled > 0 || m_ended; });
    // An error surfaces only once the ring is drained, so blocks read before it still reach the
    // caller.
    if (m_filled == 0) {
        if (!m_error.isEmpty())
            throw std::runtime_error(m_error.toStdString());
        return {};
    }
    const std::size_t block = m_head;
    m_head = (m_head + 1) % kBlocks;
    m_holding = true;
    return {m_memory.data() + block * kBlockBytes, m_lengths[block]};
}

void TReadAhead::run() {
    for (const QString& path : m_paths)
        if (!readFile(path))
            break;
    const std::lock_guard lock(m_mutex);
    m_ended = true;
    m_changed.notify_all();
}

bool TReadAhead::readFile(const QString& path) {
    QString error;
    const int descriptor = InputFile::openDescriptor(path, error);
    if (descriptor >= 0) {
        QString reason;
        qint64 length = 0;
        while ((length = fill(descriptor, reason)) > 0) {
        }
        ::close(descriptor);
        // An empty file also ends here, and reading goes on with the next path.
        if (length == 0)
            return true;
        error = QStringLiteral("%1: cannot be read (%2)").arg(path, reason);
    }
    const std::lock_guard lock(m_mutex);
    m_error = error;
    return false;
}

qint64 TReadAhead::fill(int descriptor, QString& error) {
    std::size_t block = 0;
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_filled < kBlocks || m_stop; });
        if (m_stop)
            return -1;
        // Only this thread moves m_tail, and the block there is not counted as filled, so it can
        // be written without the lock.
        block = m_tail;
    }
    ssize_t length = 0;
    do
        length = ::read(descriptor, m_memory.data() + block * kBlockBytes, kBlockBytes);
    while (length < 0 && errno == EINTR);
    if (length < 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return -1;
    }
    // A zero length is not queued, since Next() would pass on an empty span, which means the end
    // of all files.
    if (length > 0) {
        const std::lock_guard lock(m_mutex);
        m_lengths[block] = std::size_t(length);
        m_tail = (m_tail + 1) % kBlocks;
        ++m_filled;
        m_changed.notify_all();
    }
    return length;
}

} // namespace kinetra
