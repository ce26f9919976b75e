#pragma once

#include <QByteArrayView>
#include <QList>

#include <cstdint>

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
    // The next blank-separated integer; false when none follows or it is not an integer.
    bool integer(int& value) {
        if (!skipBlanks())
            return false;
        // Up to nine digits with an optional minus in the one pass; anything else the general way.
        const char* p = m_pos;
        const bool negative = *p == '-';
        if (negative)
            ++p;
        const char* const digits = p;
        int v = 0;
        for (; p != m_end && p - digits < 9 && *p >= '0' && *p <= '9'; ++p)
            v = v * 10 + (*p - '0');
        if (p != digits && (p == m_end || isBlank(*p))) {
            m_pos = p;
            value = negative ? -v : v;
            return true;
        }
        return parseInteger(token(), value);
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
    // A plain decimal ("-12.5", "1013", a comma for the point) from `p` on: with at most 15
    // digits the digits as an integer and the power of ten are both exact, so one division rounds
    // correctly, as from_chars would. Returns where it stops (`end` or the first other
    // character), or nullptr when the text does not start as one or has too many digits.
    static const char* scanPlainDecimal(const char* p, const char* end, double& value) {
        // Exact powers of ten of a double.
        static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                  1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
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

private:
    QByteArrayView token();

    const char* m_begin = nullptr;
    const char* m_pos = nullptr;
    const char* m_end = nullptr;
};

} // namespace kinetra
