/*
 * Holds a whole climate file in memory and gives it out line by line. load fills the buffer,
 * skipHeader marks where the records begin, and nextLine moves the one cursor that rewind sets
 * back to that mark.
 */
#include "climate/ClimateText.h"

#include "common/InputFile.h"

#include <cstring>

namespace kinetra {

bool ClimateText::load(const QString& fileName, QString& error) {
    std::optional<QByteArray> text = InputFile::readAll(fileName, kMaxFileBytes, error);
    m_text = text ? std::move(*text) : QByteArray();
    m_position = 0;
    m_dataStart = 0;
    return text.has_value();
}

bool ClimateText::nextLine(ClimateLine& line) {
    const qsizetype size = m_text.size();
    if (m_position >= size)
        return false;
    const char* data = m_text.constData();
    const char* begin = data + m_position;
    const auto* newline = static_cast<const char*>(std::memchr(begin, '\n', size - m_position));
    const char* end = newline ? newline : data + size;
    // A last line without a newline is still returned; the cursor then stands at the size, so the
    // next call reports the end.
    m_position = newline ? newline - data + 1 : size;
    if (end > begin && end[-1] == '\r')
        --end;
    line = ClimateLine(begin, end);
    return true;
}

void ClimateText::skipHeader(int lines) {
    m_position = 0;
    ClimateLine line;
    for (int i = 0; i < lines && nextLine(line); ++i) {
    }
    // In a text of fewer than `lines` lines the mark lands at its end, so no record follows.
    m_dataStart = m_position;
}

bool ClimateText::atEnd() const {
    const char* data = m_text.constData();
    for (qsizetype i = m_position; i < m_text.size(); ++i) {
        const char c = data[i];
        // Trailing blank lines and an end-of-file mark hold no record.
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\x1a')
            return false;
    }
    return true;
}

} // namespace kinetra
