#include "film/DATBCFile.h"

namespace kinetra {

namespace {
constexpr int kHeaderLines = 2;
}

TDATBCFile::TDATBCFile(const QString& path)
    : TDATResFile(path) {
    dropFirstLines(kHeaderLines);
}

void TDATBCFile::Rewind() {
    m_cycles = 0;
    setLine(m_startLine);
}

void TDATBCFile::NextLine() {
    int line = m_line + 1;
    // A table of one line (or none) has no cycle to repeat: stay beyond it, where reading fails
    // with the table's name instead of cycling forever.
    if (line == LineCount() && LineCount() > 1) {
        line = 1;
        ++m_cycles;
    }
    setLine(line);
}

void TDATBCFile::PreviousLine() {
    if (m_line == 1 && m_cycles > 0) {
        --m_cycles;
        setLine(LineCount() - 1);
    } else if (m_line > 0) {
        setLine(m_line - 1);
    }
}

bool TDATBCFile::AtLimit(bool) const {
    return false;
}

bool TDATBCFile::SeekStep(std::int64_t k) {
    Rewind();
    if (k < 0)
        return false;
    const std::int64_t lines = LineCount();
    const std::int64_t start = m_startLine;
    if (k == 0)
        return true;
    if (lines <= 1) {
        setLine(int(std::min<std::int64_t>(start + k, lines)));
        return true;
    }
    // The first steps run from the start line to the last line, every later cycle from line 1.
    const std::int64_t firstRun = lines - 1 - start;
    if (k <= firstRun) {
        setLine(int(start + k));
        return true;
    }
    const std::int64_t rest = k - firstRun - 1;
    m_cycles = int(std::min<std::int64_t>(1 + rest / (lines - 1), INT32_MAX));
    setLine(int(1 + rest % (lines - 1)));
    return true;
}

void TDATBCFile::RestoreMark(const Mark& mark) {
    m_cycles = mark.cycles;
    setLine(mark.line);
}

} // namespace kinetra
