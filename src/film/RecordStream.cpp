/*
 * Reads fixed-size records ahead on a thread of its own, through two blocks that take turns:
 * readAhead fills one while the caller of Next works on the other. Filled says whose turn a block
 * is, the thread's while false and Next's while true; it changes only under m_mutex, and m_changed
 * wakes the other side.
 */
#include "film/RecordStream.h"

#include "platform/LargeBuffer.h"

#include <QSysInfo>
#include <QtEndian>

#include <algorithm>
#include <cerrno>

#include <unistd.h>

namespace kinetra {

namespace {

// Large enough that each read costs what the disk costs, small enough for the caches.
constexpr std::int64_t kBlockBytes = 1 << 20;

} // namespace

// The end is rounded down to whole records: offset 100, end 350 and 100-byte records give 300.
TRecordStream::TRecordStream(int handle, std::int64_t offset, std::int64_t recordBytes,
                             std::int64_t end, Buffers& buffers)
    : m_handle(handle)
    , m_recordBytes(recordBytes)
    , m_blockRecords(std::max<std::int64_t>(1, kBlockBytes / recordBytes))
    , m_blockSingles(std::size_t(m_blockRecords * recordBytes / 4))
    , m_offset(offset)
    , m_end(offset + std::max<std::int64_t>(0, end - offset) / recordBytes * recordBytes) {
    // The buffer stays with the caller, so a later stream can reuse it if large enough.
    if (!buffers || buffers->Size() < 2 * m_blockSingles * sizeof(float))
        buffers = std::make_unique<TLargeBuffer>(2 * m_blockSingles * sizeof(float));
    auto* singles = static_cast<float*>(buffers->Data());
    m_blocks[0].Singles = singles;
    m_blocks[1].Singles = singles + m_blockSingles;
    // Started last, because the thread uses the blocks set above.
    m_reader = std::thread([this] { readAhead(); });
}

TRecordStream::~TRecordStream() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_reader.join();
}

bool TRecordStream::readBlock(Block& block, std::int64_t offset, std::int64_t records) const {
    auto* bytes = reinterpret_cast<char*>(block.Singles);
    const std::int64_t wanted = records * m_recordBytes;
    std::int64_t got = 0;
    while (got < wanted) {
        // Reads at an explicit offset, leaving the handle's file position alone; a short read just
        // continues the loop.
        const ssize_t read =
            ::pread(m_handle, bytes + got, std::size_t(wanted - got), offset + got);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            return false;
        got += read;
    }
    if constexpr (QSysInfo::ByteOrder != QSysInfo::LittleEndian) {
        for (std::size_t i = 0; i < std::size_t(records * m_recordBytes / 4); ++i)
            block.Singles[i] = qFromLittleEndian(block.Singles[i]);
    }
    return true;
}

void TRecordStream::readAhead() {
    for (int next = 0;; next = 1 - next) {
        Block& block = m_blocks[next];
        std::int64_t offset = 0;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return m_stop || !block.Filled; });
            if (m_stop)
                return;
            offset = m_offset;
            if (offset >= m_end) {
                m_done = true;
                m_changed.notify_all();
                return;
            }
        }
        // Read without the lock: Next leaves a block alone until it is Filled.
        const std::int64_t records = std::min(m_blockRecords, (m_end - offset) / m_recordBytes);
        const bool whole = readBlock(block, offset, records);
        std::lock_guard lock(m_mutex);
        block.Records = records;
        block.Filled = whole;
        m_offset = offset + records * m_recordBytes;
        // A block cut short is dropped entirely, including records that did arrive.
        if (!whole) {
            m_cut = true;
            m_done = true;
        }
        m_changed.notify_all();
        if (!whole)
            return;
    }
}

const float* TRecordStream::Next(std::int64_t& count, bool& whole) {
    std::unique_lock lock(m_mutex);
    // Asking again gives the previous block back, so its pointer must no longer be used.
    if (m_handed >= 0) {
        m_blocks[m_handed].Filled = false;
        m_handed = -1;
        m_changed.notify_all();
    }
    Block& block = m_blocks[m_nextToHand];
    m_changed.wait(lock, [&] { return block.Filled || m_done; });
    // May already be false while an earlier, complete block is still handed out.
    whole = !m_cut;
    if (!block.Filled) {
        count = 0;
        return nullptr;
    }
    m_handed = m_nextToHand;
    m_nextToHand = 1 - m_nextToHand;
    count = block.Records;
    return block.Singles;
}

} // namespace kinetra
