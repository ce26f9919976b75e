#include "climate/ClimateLine.h"

#include <charconv>
#include <cstdint>

namespace kinetra {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

QByteArrayView trimmed(QByteArrayView text) {
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    return text.sliced(b, e - b);
}

} // namespace

bool ClimateLine::skipBlanks() {
    while (m_pos < m_end && isBlank(*m_pos))
        ++m_pos;
    return m_pos < m_end;
}

QByteArrayView ClimateLine::token() {
    if (!skipBlanks())
        return {};
    const char* start = m_pos;
    while (m_pos < m_end && !isBlank(*m_pos))
        ++m_pos;
    return QByteArrayView(start, m_pos - start);
}

bool ClimateLine::integer(int& value) {
    return parseInteger(token(), value);
}

QByteArrayView ClimateLine::field(int width) {
    const char* start = m_pos;
    m_pos = m_end - m_pos > width ? m_pos + width : m_end;
    return QByteArrayView(start, m_pos - start);
}

QByteArrayView ClimateLine::columns(int first, int last) const {
    if (first < 1 || last < first || last > m_end - m_begin)
        return {};
    return QByteArrayView(m_begin + first - 1, last - first + 1);
}

namespace {

// Exact powers of ten of a double.
constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The plain decimals of weather files ("-12.5", "1013") from `p` on: with at most 15 digits the
// digits as an integer and the power of ten are both exact, so one division rounds correctly, as
// from_chars would. Returns where the number stops (at `end` or the first other character), or
// nullptr when the text does not start as a plain decimal or has too many digits.
const char* scanPlainDecimal(const char* p, const char* end, double& value) {
    const bool negative = p != end && *p == '-';
    if (negative)
        ++p;
    std::int64_t digits = 0;
    int count = 0;
    int decimals = 0;
    bool point = false;
    for (; p != end; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9') {
            if (++count > 15)
                return nullptr;
            digits = digits * 10 + (c - '0');
            decimals += point ? 1 : 0;
        } else if ((c == '.' || c == ',') && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (count == 0)
        return nullptr;
    value = double(digits) / kPowersOfTen[decimals];
    if (negative)
        value = -value;
    return p;
}

bool parsePlainDecimal(QByteArrayView text, double& value) {
    const char* end = text.data() + text.size();
    double v = 0;
    if (scanPlainDecimal(text.data(), end, v) != end)
        return false;
    value = v;
    return true;
}

} // namespace

bool ClimateLine::parseNumber(QByteArrayView text, double& value) {
    text = trimmed(text);
    if (!text.isEmpty() && parsePlainDecimal(text, value))
        return true;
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
            if (i != 0)
                buffer[n++] = c;
        } else
            return false;
    }
    if (n == 0)
        return false;
    const auto [ptr, ec] = std::from_chars(buffer, buffer + n, value, std::chars_format::general);
    return ec == std::errc() && ptr == buffer + n;
}

bool ClimateLine::number(double& value) {
    if (!skipBlanks())
        return false;
    // Most numbers are plain decimals ending at a blank: read them in the one pass.
    double v = 0;
    const char* stop = scanPlainDecimal(m_pos, m_end, v);
    if (stop && (stop == m_end || isBlank(*stop))) {
        m_pos = stop;
        value = v;
        return true;
    }
    return parseNumber(token(), value);
}

bool ClimateLine::parseInteger(QByteArrayView text, int& value) {
    text = trimmed(text);
    if (!text.isEmpty() && text[0] == '+')
        text = text.sliced(1);
    if (text.isEmpty())
        return false;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size();
}

bool ClimateLine::parseFixedInteger(QByteArrayView text, int& value) {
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

QList<QByteArrayView> ClimateLine::splitBlanks(QByteArrayView text) {
    QList<QByteArrayView> fields;
    ClimateLine line(text.data(), text.data() + text.size());
    for (QByteArrayView t = line.token(); !t.isEmpty(); t = line.token())
        fields.append(t);
    return fields;
}

} // namespace kinetra
