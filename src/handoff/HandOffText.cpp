/*
 * Formats the numbers, dates and texts of the hand-off files, encodes their lines with CR LF ends
 * and writes the bytes to disk. XML text passes through two stages: EscapeXmlText treats the
 * content of an element, then EncodeXmlLines turns finished lines into bytes.
 */
#include "handoff/HandOffText.h"

#include "common/FilmCalendar.h"
#include "common/NumberFormat.h"
#include "common/TextCodec.h"
#include "platform/StorageErrors.h"

#include <QFile>

namespace kinetra {

using namespace Qt::StringLiterals;

namespace {

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

bool IsXmlCharacter(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

} // namespace

QString HandOffNumber(double value) {
    return FormatGeneral(value, 15, u'.');
}

QString HandOffDate(double date) {
    const DateParts p = DecodeDate(date);
    return u"%1-%2-%3 %4:%5:%6"_s.arg(p.year, 4, 10, QChar(u'0'))
        .arg(p.month, 2, 10, QChar(u'0'))
        .arg(p.day, 2, 10, QChar(u'0'))
        .arg(p.hour, 2, 10, QChar(u'0'))
        .arg(p.minute, 2, 10, QChar(u'0'))
        .arg(p.second, 2, 10, QChar(u'0'));
}

// Works on whole code points, so a surrogate pair counts as one character, and in a single pass,
// so the "&" of an inserted "&lt;" is not escaped again.
QString EscapeXmlText(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (c == u'&')
            result += u"&amp;"_s;
        else if (c == u'<')
            result += u"&lt;"_s;
        else if (c == u'>')
            result += u"&gt;"_s;
        else if (!IsXmlCharacter(c))
            result += u'?';
        else
            result += QString::fromUcs4(&c, 1);
    }
    return result;
}

// Expects lines whose content is already escaped, since markup characters pass unchanged. U+20AC
// lies above 0xFF and becomes "&#8364;".
QByteArray EncodeXmlLines(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        for (const char32_t c : line.toUcs4()) {
            if (c <= 0xFF)
                bytes += char(c);
            else
                bytes += "&#" + QByteArray::number(quint32(c)) + ';';
        }
        bytes += kLineEnd;
    }
    return bytes;
}

QByteArray EncodeDataLines(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += EncodeWindows1252(line) + kLineEnd;
    return bytes;
}

// NewOnly makes the open fail when the path exists, so an earlier file must be deleted first. The
// flush brings out write errors that buffering would otherwise hold back until the file closes.
void WriteHandOffFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(bytes) != bytes.size() || !file.flush())
        throw EFileWrite(path);
}

} // namespace kinetra
