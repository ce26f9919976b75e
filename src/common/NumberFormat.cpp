/*
 * Converts doubles to short decimal text and back. Writing goes through WriteGeneral: it settles
 * NaN, infinity and zero, rounds the magnitude into a Decimal, and lets that rounded value choose
 * between fixed and scientific layout. AppendGeneral and the FormatGeneral functions add the
 * QString and the decimal separator on top. Reading is separate and stricter: ParseNumber takes a
 * text completely or not at all, so the "NAN" and "INF" written here do not read back.
 */
#include "common/NumberFormat.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace kinetra {

namespace {

// Significant digits of a rounded magnitude, trailing zeros dropped.
struct Decimal {
    // WriteGeneral asks for at most 18 digits, so they fit without a check; there is no
    // terminating NUL.
    char digits[24]; // no leading zero
    int count = 0;
    int exponent = 0; // count of digits before the decimal point
};

// Rounds to `digits` significant digits with to_chars, which rounds the exact binary value as
// printf does (ties to even).
Decimal roundToDigits(double magnitude, int digits) {
    char buffer[48];
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                    std::chars_format::scientific, digits - 1)
                          .ptr;
    const char* e = std::find(static_cast<const char*>(buffer), end, 'e');
    Decimal result;
    for (const char* c = buffer; c != e; ++c)
        if (*c != '.')
            result.digits[result.count++] = *c;
    int exponent = 0;
    // from_chars takes a '-' but no '+', so a plus is stepped over. For 1234.5 the text
    // "1.2345e+03" gives 3, stored as 4 digits before the point.
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
    result.exponent = exponent + 1;
    // At least one digit stays, so 100 becomes "1" with exponent 3.
    while (result.count > 1 && result.digits[result.count - 1] == '0')
        --result.count;
    return result;
}

char* repeat(char* out, char c, int count) {
    return std::fill_n(out, std::max(count, 0), c);
}

char* scientific(char* out, const Decimal& d) {
    *out++ = d.digits[0];
    if (d.count > 1) {
        *out++ = '.';
        out = std::copy(d.digits + 1, d.digits + d.count, out);
    }
    *out++ = 'E';
    return std::to_chars(out, out + 8, d.exponent - 1).ptr;
}

// Three cases by the place of the point: 0.0123 (digits 123, exponent -1) gives "0.0123", 1200
// (12, exponent 4) is filled up with zeros, and 12.5 (125, exponent 2) is split after the second
// digit.
char* fixed(char* out, const Decimal& d) {
    if (d.exponent <= 0) {
        *out++ = '0';
        *out++ = '.';
        out = repeat(out, '0', -d.exponent);
        return std::copy(d.digits, d.digits + d.count, out);
    }
    if (d.exponent >= d.count)
        return repeat(std::copy(d.digits, d.digits + d.count, out), '0', d.exponent - d.count);
    out = std::copy(d.digits, d.digits + d.exponent, out);
    *out++ = '.';
    return std::copy(d.digits + d.exponent, d.digits + d.count, out);
}

char* copyText(char* out, std::string_view text) {
    return std::copy(text.begin(), text.end(), out);
}

} // namespace

char* WriteGeneral(char* out, double value, int digits) {
    if (std::isnan(value))
        return copyText(out, "NAN");
    if (std::isinf(value))
        return copyText(out, value > 0 ? "INF" : "-INF");
    // Catches negative zero as well, which is thus written without a sign.
    if (value == 0)
        return copyText(out, "0");
    digits = std::clamp(digits, 2, 18);
    const Decimal d = roundToDigits(std::fabs(value), digits);
    if (value < 0)
        *out++ = '-';
    // Decided after rounding: 99999.7 at 5 digits rounds to 1.0000e+05, exponent 6, and is written
    // "1E5". The limits also bound the length: fixed notation takes at most a sign, "0.", three
    // zeros and 18 digits, which fits kGeneralTextChars.
    const bool useScientific = d.exponent > digits || d.exponent < -3;
    return useScientific ? scientific(out, d) : fixed(out, d);
}

void AppendGeneral(QString& text, double value, int digits, QChar separator) {
    char buffer[kGeneralTextChars];
    const char* end = WriteGeneral(buffer, value, digits);
    const qsizetype at = text.size();
    text.append(QLatin1StringView(buffer, end - buffer));
    // Only the part just appended is searched, so points already in `text` stay.
    if (separator != u'.')
        for (qsizetype i = at; i < text.size(); ++i)
            if (text[i] == u'.')
                text[i] = separator;
}

QString FormatGeneral(double value, int digits) {
    return FormatGeneral(value, digits, QLocale().decimalPoint().front());
}

QString FormatGeneral(double value, int digits, QChar separator) {
    QString text;
    AppendGeneral(text, value, digits, separator);
    return text;
}

std::optional<double> ParseNumber(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    std::string latin;
    latin.reserve(text.size());
    for (QChar c : text) {
        // Only decimal notation: no "inf", "nan" or hexadecimal.
        if (!QStringView(u"0123456789+-.,eE").contains(c))
            return std::nullopt;
        latin.push_back(c == u',' ? '.' : char(c.unicode()));
    }
    // from_chars rejects a leading '+', which a decimal text may carry.
    const char* begin = latin.data();
    const char* end = begin + latin.size();
    const bool plus = *begin == '+';
    if (plus)
        ++begin;
    // Refuses a lone "+" and "+-5"; the latter would otherwise read as -5 once the plus is
    // skipped.
    if (begin == end || (*begin == '-' && plus))
        return std::nullopt;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    // An out-of-range number such as "1e999" is refused too, and so is "1,234.5": it becomes
    // "1.234.5", where reading stops at the second point.
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

double ParseNumberOr(const QString& text, double fallback) {
    return ParseNumber(text).value_or(fallback);
}

} // namespace kinetra
