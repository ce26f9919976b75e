#pragma once

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace kinetra {

// Reads files through one after the other, in blocks, on a thread of its own: copying the next
// blocks out of the page cache overlaps the caller's work on this one, so a pass over a long film
// takes about the time of that work alone. Files are opened as InputFile opens them.
class TReadAhead {
public:
    explicit TReadAhead(QStringList paths);
    // Stops the reading and waits for its thread.
    ~TReadAhead();
    TReadAhead(const TReadAhead&) = delete;
    TReadAhead& operator=(const TReadAhead&) = delete;

    // The next block, valid until the next call; empty after the last. Throws
    // std::runtime_error naming a file that cannot be read.
    std::span<const char> Next();

private:
    static constexpr std::size_t kBlocks = 4;
    static constexpr std::size_t kBlockBytes = std::size_t(256) << 10; // stays in the L2 cache

    void run();
    bool readFile(const QString& path);
    // Fills the block at m_tail: its length, 0 at the end of the file, or -1 when stopped or on
    // an error, then described in `error`.
    qint64 fill(int descriptor, QString& error);

    QStringList m_paths;
    std::vector<char> m_memory;
    std::size_t m_lengths[kBlocks] = {};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::size_t m_head = 0;   // the next block for the caller
    std::size_t m_tail = 0;   // the next block to fill
    std::size_t m_filled = 0; // blocks read and not yet given back, including the caller's
    bool m_holding = false;   // the caller still has the block before m_head
    bool m_ended = false;
    bool m_stop = false;
    QString m_error;
    std::thread m_thread;
};

} // namespace kinetra
