#include "film/ReadAhead.h"

#include <algorithm>

namespace kinetra {

namespace {

// Large enough that a read costs what the disk costs, small enough to stay in the caches.
constexpr std::int64_t kBlockBytes = 1 << 20;

} // namespace

TReadAhead::TReadAhead(QFile& file, std::int64_t end)
    : m_file(file)
    , m_end(end) {}

void TReadAhead::Clear() {
    m_blockLength = 0;
    m_lastOffset = -1;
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
    const std::int64_t ahead = std::max(kBlockBytes, bytes);
    bool whole = false;
    if (previous >= 0 && offset == previous + bytes) {
        whole = fill(offset, std::min(ahead, m_end - offset));
    } else if (previous >= 0 && offset == previous - bytes) {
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
