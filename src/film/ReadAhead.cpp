#include "film/ReadAhead.h"

#include <algorithm>

namespace kinetra {

namespace {

// A run of neighbouring records reads ahead this far first, twice as far with every block up to
// the largest: opening a film or stepping a few records reads little, long runs read large blocks
// that cost what the disk costs and still fit the caches.
constexpr std::int64_t kFirstBlockBytes = 1 << 16;
constexpr std::int64_t kLargestBlockBytes = 1 << 20;

} // namespace

TReadAhead::TReadAhead(QFile& file, std::int64_t end)
    : m_file(file)
    , m_end(end) {}

void TReadAhead::Clear() {
    m_blockLength = 0;
    m_lastOffset = -1;
}

void TReadAhead::SetEnd(std::int64_t end) {
    if (end < m_blockStart + m_blockLength)
        Clear();
    m_end = end;
}

bool TReadAhead::fill(std::int64_t start, std::int64_t length) {
    if (std::int64_t(m_block.size()) < length)
        m_block.resize(length);
    m_blockStart = start;
    m_blockLength = 0;
    if (!m_file.seek(start))
        return false;
    const qint64 read = m_file.read(m_block.data(), length);
    m_blockLength = std::max<qint64>(read, 0);
    return read == length;
}

const char* TReadAhead::Read(std::int64_t offset, std::int64_t bytes) {
    if (offset < 0 || bytes < 0 || offset > m_end - bytes)
        return nullptr;
    const std::int64_t previous = m_lastOffset;
    m_lastOffset = offset;
    if (offset >= m_blockStart && offset + bytes <= m_blockStart + m_blockLength)
        return m_block.data() + (offset - m_blockStart);
    const bool forward = previous >= 0 && offset == previous + bytes;
    const bool backward = previous >= 0 && offset == previous - bytes;
    m_ahead =
        forward || backward ? std::min(2 * m_ahead, kLargestBlockBytes) : kFirstBlockBytes / 2;
    const std::int64_t ahead = std::max(m_ahead, bytes);
    bool whole = false;
    if (forward) {
        whole = fill(offset, std::min(ahead, m_end - offset));
    } else if (backward) {
        const std::int64_t start = std::max<std::int64_t>(0, offset + bytes - ahead);
        whole = fill(start, offset + bytes - start);
    } else {
        whole = fill(offset, bytes);
    }
    if (whole || offset + bytes <= m_blockStart + m_blockLength)
        return m_block.data() + (offset - m_blockStart);
    Clear();
    return nullptr;
}

} // namespace kinetra
