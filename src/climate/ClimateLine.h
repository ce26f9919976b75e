#pragma once

#include <QByteArrayView>
#include <QList>

#include <bit>
#include <cstdint>
#include <cstring>

namespace kinetra {

// A cursor on one line of a text climate file (bytes, without the line end). Numbers are read
// independently of any locale: a point or a comma is the decimal separator.
class ClimateLine {
public:
    ClimateLine() = default;
    ClimateLine(const char* begin, const char* end)
        : m_begin(begin)
        , m_pos(begin)
        , m_end(end) {}

    // The next blank-separated number (free format); false when none follows or it is unreadable.
    bool number(double& value) {
        // The cursor is kept in a local: records hold dozens of numbers.
        const char* p = m_pos;
        while (p != m_end && isBlank(*p))
            ++p;
        m_pos = p;
        if (p == m_end)
            return false;
        // Most numbers are plain decimals ending at a blank: read them in the one pass.
        double v = 0;
        const char* stop = scanPlainDecimal(p, m_end, v);
        if (stop && (stop == m_end || isBlank(*stop))) {
            m_pos = stop;
            value = v;
            return true;
        }
        return parseNumber(token(), value);
    }
    // The next blank-separated integer; false when none follows or it is not an integer.
    bool integer(int& value) {
        const char* p = m_pos;
        while (p != m_end && isBlank(*p))
            ++p;
        m_pos = p;
        if (p == m_end)
            return false;
        // Up to nine digits with an optional minus in the one pass; anything else the general way.
        const bool negative = *p == '-';
        p += negative;
        const char* const digits = p;
        const char* const limit = m_end - p > 9 ? p + 9 : m_end;
        int v = 0;
        for (; p != limit && isDigit(*p); ++p)
            v = v * 10 + (*p - '0');
        if (p != digits && (p == m_end || isBlank(*p))) {
            m_pos = p;
            value = negative ? -v : v;
            return true;
        }
        return parseInteger(token(), value);
    }
    // The next `count` blank-separated numbers or integers; false when one is missing or
    // unreadable.
    bool numbers(double* values, int count) {
        for (int i = 0; i < count; ++i)
            if (!number(values[i]))
                return false;
        return true;
    }
    bool integers(int* values, int count) {
        for (int i = 0; i < count; ++i)
            if (!integer(values[i]))
                return false;
        return true;
    }
    // Fields separated by `separator` (no quoting), read in one pass. Passes over `count` fields,
    // each followed by a separator; false when one is missing.
    bool skipFields(char separator, int count) {
        for (int i = 0; i < count; ++i) {
            const auto* next =
                static_cast<const char*>(std::memchr(m_pos, separator, m_end - m_pos));
            if (!next)
                return false;
            m_pos = next + 1;
        }
        return true;
    }
    // The next field as a number or integer (general forms too); unless it is the `last` one
    // read, a separator must follow it.
    bool numberField(char separator, double& value, bool last = false) {
        // Most fields are plain decimals: read them in the one pass.
        double v = 0;
        const char* stop = scanPlainDecimal(m_pos, m_end, v, separator == ',');
        if (stop && stop != m_end && *stop == separator) {
            m_pos = stop + 1;
            value = v;
            return true;
        }
        QByteArrayView text;
        return nextField(separator, last, text) && parseNumber(text, value);
    }
    bool integerField(char separator, int& value) {
        QByteArrayView text;
        return nextField(separator, false, text) && parseInteger(text, value);
    }
    // The next `width` characters (fewer at the end of the line).
    QByteArrayView field(int width);
    // Skips blanks; false when the line ends.
    bool skipBlanks() {
        while (m_pos < m_end && isBlank(*m_pos))
            ++m_pos;
        return m_pos < m_end;
    }

    // Characters first..last (1-based, inclusive) of the whole line; empty when the line is
    // shorter than `last`.
    QByteArrayView columns(int first, int last) const;
    QByteArrayView whole() const { return QByteArrayView(m_begin, m_end - m_begin); }
    QByteArrayView rest() const { return QByteArrayView(m_pos, m_end - m_pos); }
    int length() const { return int(m_end - m_begin); }

    static bool parseNumber(QByteArrayView text, double& value);
    static bool parseInteger(QByteArrayView text, int& value);
    // An integer from a fixed field with every blank removed.
    static bool parseFixedInteger(QByteArrayView text, int& value);
    // Fields of a line separated by `separator`; a separator inside double quotes does not split.
    static QList<QByteArrayView> split(QByteArrayView text, char separator);
    // The first fields of `text` separated by `separator` (no quoting), at most `maxFields`: the
    // last one runs to the next separator or the end. Returns how many were found.
    static int splitFields(QByteArrayView text, char separator, QByteArrayView* fields,
                           int maxFields);
    // Fields separated by runs of blanks.
    static QList<QByteArrayView> splitBlanks(QByteArrayView text);

    static bool isBlank(char c) { return c == ' ' || c == '\t'; }
    static bool isDigit(char c) { return unsigned(c - '0') < 10; }
    // A plain decimal ("-12.5", "1013"; a comma for the point unless it separates fields)
    // from `p` on: with at most 15 digits the digits as an integer and the power of ten are both
    // exact, so one division rounds correctly, as from_chars would. Returns where it stops (`end`
    // or the first other character), or nullptr when the text does not start as one or has too
    // many digits.
    static const char* scanPlainDecimal(const char* p, const char* end, double& value,
                                        bool commaSeparates = false) {
        // Exact powers of ten of a double.
        static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                  1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        const bool negative = p != end && *p == '-';
        p += negative;
        // Wrapping is harmless: more than 15 digits are refused below.
        std::uint64_t digits = 0;
        const char* const first = p;
        for (; p != end && isDigit(*p); ++p)
            digits = digits * 10 + unsigned(*p - '0');
        int count = int(p - first);
        int decimals = 0;
        if (p != end && (*p == '.' || (*p == ',' && !commaSeparates))) {
            const char* const fraction = ++p;
            for (; p != end && isDigit(*p); ++p)
                digits = digits * 10 + unsigned(*p - '0');
            decimals = int(p - fraction);
            count += decimals;
        }
        if (count == 0 || count > 15)
            return nullptr;
        // Whole numbers are common and exact as they are: no division for them.
        const double whole = double(digits);
        const double magnitude = decimals == 0 ? whole : whole / kPowersOfTen[decimals];
        // The magnitude is not negative, so setting the sign bit negates it exactly, without a
        // branch on the sign (which follows the weather).
        value = std::bit_cast<double>(std::bit_cast<std::uint64_t>(magnitude) |
                                      std::uint64_t(negative) << 63);
        return p;
    }

private:
    QByteArrayView token();
    // The text up to the next separator, or to the end of the line for the `last` field read.
    bool nextField(char separator, bool last, QByteArrayView& text) {
        const auto* next = static_cast<const char*>(std::memchr(m_pos, separator, m_end - m_pos));
        if (!next && !last)
            return false;
        const char* stop = next ? next : m_end;
        text = QByteArrayView(m_pos, stop - m_pos);
        m_pos = next ? next + 1 : m_end;
        return true;
    }

    const char* m_begin = nullptr;
    const char* m_pos = nullptr;
    const char* m_end = nullptr;
};

} // namespace kinetra
