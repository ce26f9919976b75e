/*
 * Cuts climate-file lines into fields and turns field text into numbers. The cursor methods move
 * m_pos forward over one line, while the static parsers and splitters work on the text they are
 * given. Number parsing first tries a cheap scan for the common form and leaves the rest to
 * std::from_chars. Fields come back as views into the caller's bytes, so that buffer has to
 * outlive them.
 */
#include "climate/ClimateLine.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace kinetra {

namespace {

QByteArrayView trimmed(QByteArrayView text) {
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && ClimateLine::isBlank(text[b]))
        ++b;
    while (e > b && ClimateLine::isBlank(text[e - 1]))
        --e;
    return text.sliced(b, e - b);
}

} // namespace

// An empty view means the end of the line: once skipBlanks succeeds, at least one character is
// taken.
QByteArrayView ClimateLine::token() {
    if (!skipBlanks())
        return {};
    const char* start = m_pos;
    while (m_pos < m_end && !isBlank(*m_pos))
        ++m_pos;
    return QByteArrayView(start, m_pos - start);
}

QByteArrayView ClimateLine::field(int width) {
    const char* start = m_pos;
    // Comparing the remaining length keeps m_pos from passing m_end: with 3 characters left, a
    // width of 5 returns those 3 and the next call returns an empty view.
    m_pos = m_end - m_pos > width ? m_pos + width : m_end;
    return QByteArrayView(start, m_pos - start);
}

// Counts from m_begin and leaves the cursor alone; columns 3 to 5 start at offset 2 and have
// length 3.
QByteArrayView ClimateLine::columns(int first, int last) const {
    if (first < 1 || last < first || last > m_end - m_begin)
        return {};
    return QByteArrayView(m_begin + first - 1, last - first + 1);
}

namespace {

bool parsePlainDecimal(QByteArrayView text, double& value) {
    if (text.isEmpty())
        return false;
    const char* end = text.data() + text.size();
    double v = 0;
    if (ClimateLine::scanPlainDecimal(text.data(), end, v) != end)
        return false;
    value = v;
    return true;
}

} // namespace

bool ClimateLine::parseNumber(QByteArrayView text, double& value) {
    // Most fields hold a plain decimal and nothing else.
    if (parsePlainDecimal(text, value))
        return true;
    text = trimmed(text);
    if (parsePlainDecimal(text, value))
        return true;
    // Each character adds at most one to the buffer, so this limit also keeps the copy within it.
    if (text.isEmpty() || text.size() > 64)
        return false;
    char buffer[64];
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Decimal notation only: from_chars would also take "inf", "nan" and hexadecimal.
        if ((c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e' || c == 'E')
            buffer[n++] = c;
        else if (c == ',')
            buffer[n++] = '.';
        else if (c == '+' && (i == 0 || text[i - 1] == 'e' || text[i - 1] == 'E')) {
            // from_chars refuses a leading plus but takes one in the exponent: "+1,5e+3" becomes
            // "1.5e+3", which reads as 1500.
            if (i != 0)
                buffer[n++] = c;
        } else
            return false;
    }
    if (n == 0)
        return false;
    const auto [ptr, ec] = std::from_chars(buffer, buffer + n, value, std::chars_format::general);
    // from_chars stops at the first character it cannot use, so "1.2.3" yields 1.2 and is refused
    // here, with value already written.
    return ec == std::errc() && ptr == buffer + n;
}

bool ClimateLine::parseInteger(QByteArrayView text, int& value) {
    // Most fields hold up to nine digits and nothing else.
    if (!text.isEmpty() && text.size() <= 9) {
        // Nine digits fit a 32-bit int, so the sum cannot overflow; for longer text from_chars
        // reports the overflow.
        int v = 0;
        qsizetype i = 0;
        for (; i < text.size() && isDigit(text[i]); ++i)
            v = v * 10 + (text[i] - '0');
        if (i == text.size()) {
            value = v;
            return true;
        }
    }
    text = trimmed(text);
    if (!text.isEmpty() && text[0] == '+')
        text = text.sliced(1);
    if (text.isEmpty())
        return false;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// Blanks inside the field vanish too: "- 1 2" gives -12. A field of blanks only has no digits,
// reaches parseInteger as empty text and fails.
bool ClimateLine::parseFixedInteger(QByteArrayView text, int& value) {
    // Blanks, a minus and up to nine digits in the one pass; anything else the general way.
    {
        bool negative = false;
        bool sign = false;
        int digits = 0;
        int v = 0;
        bool plain = true;
        for (char c : text) {
            if (isBlank(c))
                continue;
            if (c >= '0' && c <= '9' && digits < 9) {
                v = v * 10 + (c - '0');
                ++digits;
            } else if (c == '-' && !sign && digits == 0) {
                negative = true;
                sign = true;
            } else {
                plain = false;
                break;
            }
        }
        if (plain && digits > 0) {
            value = negative ? -v : v;
            return true;
        }
    }
    char buffer[32];
    qsizetype n = 0;
    for (char c : text) {
        if (isBlank(c))
            continue;
        if (n == qsizetype(sizeof buffer))
            return false;
        buffer[n++] = c;
    }
    return parseInteger(QByteArrayView(buffer, n), value);
}

// Quotes stay in their field, and an unclosed one keeps the rest of the line together. Empty text
// gives one empty field.
QList<QByteArrayView> ClimateLine::split(QByteArrayView text, char separator) {
    QList<QByteArrayView> fields;
    qsizetype start = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"')
            quoted = !quoted;
        else if (c == separator && !quoted) {
            fields.append(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    fields.append(text.sliced(start));
    return fields;
}

int ClimateLine::splitFields(QByteArrayView text, char separator, QByteArrayView* fields,
                             int maxFields) {
    const char* p = text.data();
    const char* const end = p + text.size();
    const char* fieldStart = p;
    int count = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Eight bytes at a time: the bytes equal to the separator get their high bit set, exactly
        // (no carry crosses a byte), and the lowest set bit is the first of them.
        constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
        const std::uint64_t pattern = 0x0101010101010101ull * static_cast<unsigned char>(separator);
        for (; end - p >= 8 && count < maxFields; p += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, p, 8);
            const std::uint64_t x = word ^ pattern;
            // A matching byte is 00 in x: 00 + 7F = 7F, inverted 80. A byte 01 gives 80 | 01 | 7F
            // = FF, inverted 00.
            std::uint64_t found = ~(((x & kLow7) + kLow7) | x | kLow7);
            for (; found != 0 && count < maxFields; found &= found - 1) {
                // A match in the third byte sets bit 23, and 23 / 8 = 2 is its offset.
                const char* at = p + std::countr_zero(found) / 8;
                fields[count++] = QByteArrayView(fieldStart, at - fieldStart);
                fieldStart = at + 1;
            }
        }
    }
    // Takes the last bytes that do not fill a word, or the whole text on a big-endian machine.
    for (; p != end && count < maxFields; ++p) {
        if (*p == separator) {
            fields[count++] = QByteArrayView(fieldStart, p - fieldStart);
            fieldStart = p + 1;
        }
    }
    // The last field has no separator behind it; when the array is already full, the remaining
    // text is dropped.
    if (count < maxFields)
        fields[count++] = QByteArrayView(fieldStart, end - fieldStart);
    return count;
}

QList<QByteArrayView> ClimateLine::splitBlanks(QByteArrayView text) {
    QList<QByteArrayView> fields;
    ClimateLine line(text.data(), text.data() + text.size());
    for (QByteArrayView t = line.token(); !t.isEmpty(); t = line.token())
        fields.append(t);
    return fields;
}

} // namespace kinetra
