#pragma once

#include "film/DATResFile.h"

namespace kinetra {

// A climate table of a result folder. Its two header lines are dropped when it is read. The
// climate repeats cyclically: line 0 is used only for the very first step, after the last line
// the table goes on at line 1 and counts a cycle.
class TDATBCFile : public TDATResFile {
public:
    explicit TDATBCFile(const QString& path);

    void Rewind() override;
    void NextLine() override;
    void PreviousLine() override;
    // A cyclic table never ends.
    bool AtLimit(bool backward) const override;

    // Rewind, then k steps forward; false (and rewound) only for k < 0. Costs the same for any k.
    bool SeekStep(std::int64_t k);

    int StartLine() const { return m_startLine; }
    int CycleCount() const { return m_cycles; }

    Mark GetMark() const override { return {m_line, m_cycles}; }
    void RestoreMark(const Mark& mark) override;

private:
    int m_startLine = 0;
    int m_cycles = 0;
};

} // namespace kinetra
