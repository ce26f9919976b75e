#pragma once

#include "climate/ClimateLine.h"

#include <QByteArray>
#include <QString>

namespace kinetra {

// The lines of a text climate file, read once into memory, with a cursor and the position where
// the records start.
class ClimateText {
public:
    // Hourly records of a century in any of the text formats stay well below this.
    static constexpr qint64 kMaxFileBytes = qint64(256) << 20;

    // False and `error` when the file cannot be read.
    bool load(const QString& fileName, QString& error);

    // The next line; false at the end of the file.
    bool nextLine(ClimateLine& line);
    // Goes to the first line and skips `lines` lines; the records start there.
    void skipHeader(int lines);
    void rewind() { m_position = m_dataStart; }
    // True when nothing but blank space follows.
    bool atEnd() const;

private:
    QByteArray m_text;
    qsizetype m_position = 0;
    qsizetype m_dataStart = 0;
};

} // namespace kinetra
