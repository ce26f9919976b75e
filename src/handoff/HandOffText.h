#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kinetra {

// The texts of the hand-off files that result-analysis programs read.

// A number of a data file: 15 significant digits, fixed or scientific, always with a point, so
// that the file reads the same under every locale.
QString HandOffNumber(double value);

// A date (days since 1899-12-30) as "YYYY-MM-DD hh:mm:ss", seconds truncated.
QString HandOffDate(double date);

// Text as XML character data: "&", "<" and ">" escaped; control characters XML cannot carry
// become "?".
QString EscapeXmlText(const QString& text);

// XML lines in the encoding they declare (ISO 8859-1): characters beyond it become character
// references, so that every letter reaches the tool intact.
QByteArray EncodeXmlLines(const QStringList& lines);

// Data lines (numbers and tabs) in the single-byte Windows code page.
QByteArray EncodeDataLines(const QStringList& lines);

// Writes the bytes as a new file readable and writable by the user only. Throws EFileWrite.
void WriteHandOffFile(const QString& path, const QByteArray& bytes);

} // namespace kinetra
