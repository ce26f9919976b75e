#pragma once

#include "climate/ClimateReader.h"
#include "climate/ClimateText.h"

namespace kinetra {

// Base of the readers of text climate files. The file is read once when opened; stepping moves a
// cursor over its lines, and a rewind goes back to the line after the HeaderSize header lines.
class TAsciiClimate : public TClimateReader {
public:
    using TClimateReader::TClimateReader;

    // True when no further record line follows (trailing blank lines do not count).
    bool AtEnd() override { return m_file.atEnd(); }
    void Rewind() override;

protected:
    void OpenFile() override;

    // Goes to the first line of the file.
    void toFirstLine() { m_file.skipHeader(0); }
    bool nextLine(ClimateLine& line) { return m_file.nextLine(line); }
    // The next line or a record error.
    ClimateLine recordLine();
    // Sets HeaderSize and where every rewind goes back to.
    void setHeaderLines(int lines);
    // Number readers of the records: a failure is a record error naming the record count.
    double number(ClimateLine& line) {
        double value = 0;
        if (!line.number(value))
            fail(kClimateRecord);
        return value;
    }
    int integer(ClimateLine& line) {
        int value = 0;
        if (!line.integer(value))
            fail(kClimateRecord);
        return value;
    }
    void numbers(ClimateLine& line, double* values, int count) {
        if (!line.numbers(values, count))
            fail(kClimateRecord);
    }
    void integers(ClimateLine& line, int* values, int count) {
        if (!line.integers(values, count))
            fail(kClimateRecord);
    }
    int fixedInteger(const ClimateLine& line, int first, int last);

    ClimateText m_file;
};

} // namespace kinetra
