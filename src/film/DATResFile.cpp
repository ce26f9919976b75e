/*
 * Holds a table as one byte buffer plus a list of spans, offset and length, one per line. Lines
 * and fields are views into that buffer; the current line is split at the first request and the
 * result kept until setLine marks it stale. Grow checks that the file still continues the bytes
 * held, appends the rest and cuts only the new part into lines, after which earlier views must not
 * be used.
 */
#include "film/DATResFile.h"

#include "common/InputFile.h"
#include "common/TextCodec.h"
#include "film/DATErrors.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <charconv>

namespace kinetra {

TDATResFile::TDATResFile(const QString& path, char separator)
    : m_fileName(path)
    , m_separator(separator) {
    QString error;
    std::optional<QByteArray> table = InputFile::readAll(path, kMaxTableBytes, error);
    if (!table)
        throw EDATFileRead(path, error);
    m_data = std::move(*table);
    splitLines(0);
}

// Blank lines get a span of length 0, so line indices match the file. For "a\r\nb" the spans are
// {0, 1} and {3, 1}, and m_wholeBytes is 3, where the next growth resumes.
void TDATResFile::splitLines(std::int64_t begin) {
    const char* data = m_data.constData();
    const std::int64_t size = m_data.size();
    // A line feed right after the carriage return that ended the lines before belongs to it.
    if (begin > 0 && begin < size && data[begin - 1] == '\r' && data[begin] == '\n')
        ++begin;
    for (std::int64_t i = begin; i < size; ++i) {
        if (data[i] != '\n' && data[i] != '\r')
            continue;
        m_lines.push_back({begin, i - begin});
        if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n')
            ++i;
        begin = i + 1;
    }
    m_wholeBytes = begin;
    m_tailCounted = begin < size && m_countsTail;
    if (m_tailCounted)
        m_lines.push_back({begin, size - begin});
}

TFilmGrowth TDATResFile::Grow() {
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        return TFilmGrowth::Unchanged; // being replaced: looked at again later
    const qint64 size = file.size();
    // The first line tells a new run from this one.
    constexpr qint64 kComparedBytes = 256;
    const qint64 compared = std::min<qint64>(m_wholeBytes, kComparedBytes);
    // Only the beginning and the last whole line are compared, which spares rereading a long table
    // at each call.
    if (size < m_wholeBytes || file.read(compared) != m_data.left(compared))
        return TFilmGrowth::Replaced;
    // A new run that already wrote as much again differs at the last line held.
    const std::size_t whole = m_lines.size() - (m_tailCounted ? 1 : 0);
    const qint64 lastLine = whole > 0 ? m_lines[whole - 1].begin : 0;
    if (!file.seek(lastLine) ||
        file.read(m_wholeBytes - lastLine) != m_data.mid(lastLine, m_wholeBytes - lastLine))
        return TFilmGrowth::Replaced;
    if (size > kMaxTableBytes || !file.seek(m_wholeBytes))
        return TFilmGrowth::Unchanged;
    const QByteArray after = file.read(size - m_wholeBytes);
    const QByteArray tail = m_data.mid(m_wholeBytes);
    // The unfinished line read earlier must still be how the new bytes begin; otherwise they do
    // not continue this table.
    if (!after.startsWith(tail))
        return TFilmGrowth::Replaced;
    if (after.size() == tail.size())
        return TFilmGrowth::Unchanged;
    // Counts ended lines only, so completing an unfinished last line is growth: three ended lines
    // and a tail become four.
    const std::size_t before = whole;
    // The tail's span has to go, because splitLines cuts that line again from its start.
    if (m_tailCounted)
        m_lines.pop_back();
    // Has to be cleared before splitLines, which would otherwise count a new unfinished line.
    m_countsTail = false;
    m_data.truncate(m_wholeBytes);
    m_data.append(after);
    splitLines(m_wholeBytes);
    // Fields of the current line point into the bytes just moved.
    setLine(m_line);
    return m_lines.size() > before ? TFilmGrowth::Grown : TFilmGrowth::Unchanged;
}

TDATResFile::~TDATResFile() = default;

void TDATResFile::setLine(int line) {
    m_line = line;
    m_split = false;
}

// Removes spans but leaves the bytes, so the remaining offsets and m_wholeBytes stay valid for
// Grow. The current index is kept and now means a later line.
void TDATResFile::dropFirstLines(int count) {
    const auto drop = std::min<std::size_t>(std::size_t(std::max(count, 0)), m_lines.size());
    m_lines.erase(m_lines.begin(), m_lines.begin() + std::ptrdiff_t(drop));
    setLine(m_line);
}

void TDATResFile::Rewind() {
    setLine(0);
}

void TDATResFile::NextLine() {
    setLine(m_line + 1);
}

// Does not stop at the first line: index -1 has no fields and Value throws there. Callers ask
// AtLimit first.
void TDATResFile::PreviousLine() {
    setLine(m_line - 1);
}

bool TDATResFile::AtLimit(bool backward) const {
    return backward ? m_line <= 0 : m_line >= LineCount() - 1;
}

bool TDATResFile::SeekLine(int index) {
    if (index < 0 || index >= LineCount()) {
        // The line stays, but its fields are split again at the next request.
        m_split = false;
        return false;
    }
    setLine(index);
    return true;
}

std::string_view TDATResFile::LineBytes(int index) const {
    if (index < 0 || index >= LineCount())
        return {};
    const Span& s = m_lines[std::size_t(index)];
    return {m_data.constData() + s.begin, std::size_t(s.length)};
}

// The returned vector is reused: its contents change with the next split after a move.
const std::vector<std::string_view>& TDATResFile::Fields() {
    if (!m_split) {
        SplitFields(LineBytes(m_line), m_separator, m_fields);
        m_split = true;
    }
    return m_fields;
}

double TDATResFile::Value(int column) {
    const std::vector<std::string_view>& fields = Fields();
    if (column < 0 || std::size_t(column) >= fields.size()) {
        QStringList texts;
        for (std::string_view f : fields)
            texts << Text(f);
        throw EDATLineTooShort(m_fileName, texts);
    }
    const std::string_view field = fields[std::size_t(column)];
    const std::optional<double> value = ParseDecimal(field);
    if (!value)
        throw EDATInvalidValue(m_fileName, Text(field));
    return *value;
}

void TDATResFile::SplitFields(std::string_view line, char separator,
                              std::vector<std::string_view>& fields) {
    fields.clear();
    std::size_t i = 0;
    const std::size_t size = line.size();
    while (i < size && line[i] == separator)
        ++i;
    while (i < size) {
        const std::size_t begin = i;
        while (i < size && line[i] != separator)
            ++i;
        fields.push_back(line.substr(begin, i - begin));
        if (i == size)
            break;
        while (i < size && line[i] == separator)
            ++i;
        // Reached when separators end the line: "1.5  20 " gives "1.5", "20" and an empty field. A
        // line of separators alone gives no fields.
        if (i == size)
            fields.push_back({});
    }
}

std::optional<double> TDATResFile::ParseDecimal(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    // Only decimal notation: from_chars would also take "inf", "nan" and hexadecimal forms.
    for (char c : text) {
        // Also refuses blanks and the decimal comma, so "1,5" is no number.
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return std::nullopt;
    }
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars takes no leading plus, so it is skipped here; the check after it keeps "+-5" from
    // passing as -5.
    if (*begin == '+') {
        ++begin;
        if (begin == end || *begin == '-' || *begin == '+')
            return std::nullopt;
    }
    double value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    // The end check refuses "1.2.3", where reading stops after "1.2"; the error code refuses
    // values out of range such as 1e999.
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

std::optional<std::int32_t> TDATResFile::ParseInteger(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (*begin == '+') {
        ++begin;
        if (begin == end || *begin == '-')
            return std::nullopt;
    }
    std::int32_t value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value, 10);
    // "12.0" fails because reading stops at the point, and 2147483648 because it exceeds 32 bits.
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

QString TDATResFile::Text(std::string_view bytes) {
    return DecodeWindows1252(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

std::string_view TDATResFile::Trimmed(std::string_view text) {
    // Strips control characters as well as blanks. Without the unsigned cast, Windows-1252 letters
    // above 127 would be negative where char is signed and be trimmed too.
    const auto space = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace kinetra
