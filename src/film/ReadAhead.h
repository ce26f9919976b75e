#pragma once

#include <QFile>

#include <cstdint>
#include <vector>

namespace kinetra {

// Reads the records of a film file through one block buffer. A record next to the one read before
// (in either direction) starts a block read in that direction, growing with the run, so stepping
// through a film costs about what reading the file costs; a record elsewhere costs one read of its
// own size. The file stays owned and opened by the caller; bytes at or after `end` are never read.
class TReadAhead {
public:
    TReadAhead(QFile& file, std::int64_t end);

    // The `bytes` bytes at `offset`, valid until the next call; null when the file ends before
    // them (it may have been cut short since it was opened).
    const char* Read(std::int64_t offset, std::int64_t bytes);
    // Forgets the buffered bytes, as when the file was closed.
    void Clear();
    // Moves the end that is never read past, e.g. to the last whole record of a film that grew.
    void SetEnd(std::int64_t end);

private:
    bool fill(std::int64_t start, std::int64_t length);

    QFile& m_file;
    std::int64_t m_end;
    std::vector<char> m_block;
    std::int64_t m_blockStart = 0;
    std::int64_t m_blockLength = 0;
    std::int64_t m_lastOffset = -1;
    std::int64_t m_ahead = 0; // bytes the next block in the same direction reads
};

} // namespace kinetra
