/*
 * Connects the reader interface to a line cursor over a loaded text file: opening, skipping the
 * header and rewinding move that one cursor, and failed reads are reported as climate errors.
 */
#include "climate/AsciiClimate.h"

namespace kinetra {

void TAsciiClimate::OpenFile() {
    QString error;
    if (!m_file.load(m_FileName, error))
        failOpening(error);
}

ClimateLine TAsciiClimate::recordLine() {
    ClimateLine line;
    if (!m_file.nextLine(line))
        fail(kClimateRecord);
    return line;
}

// HeaderSize counts lines here, while TBinaryClimate uses it as a byte offset.
void TAsciiClimate::setHeaderLines(int lines) {
    m_HeaderSize = lines;
    m_file.skipHeader(lines);
}

// Base state and cursor go back together; resetting one alone would leave them out of step.
void TAsciiClimate::Rewind() {
    TClimateReader::Rewind();
    m_file.rewind();
}

int TAsciiClimate::fixedInteger(const ClimateLine& line, int first, int last) {
    int value = 0;
    if (!ClimateLine::parseFixedInteger(line.columns(first, last), value))
        fail(kClimateRecord);
    return value;
}

} // namespace kinetra
