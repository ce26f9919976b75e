#include "common/NumberFormat.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace kinetra {

namespace {

struct Decimal {
    std::string digits; // significant digits, no leading zero
    int exponent = 0;   // count of digits before the decimal point
};

// Rounds to `digits` significant digits with printf, which rounds the exact binary value.
Decimal roundToDigits(double magnitude, int digits) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, magnitude);
    const std::string text(buffer);
    const auto ePos = text.find('e');
    Decimal result;
    for (char c : text.substr(0, ePos))
        if (c != '.')
            result.digits.push_back(c);
    result.exponent = std::stoi(text.substr(ePos + 1)) + 1;
    while (result.digits.size() > 1 && result.digits.back() == '0')
        result.digits.pop_back();
    return result;
}

QString scientific(const Decimal& d, QChar separator) {
    QString text = QChar::fromLatin1(d.digits[0]);
    if (d.digits.size() > 1)
        text += separator + QString::fromLatin1(d.digits.substr(1));
    return text + u'E' + QString::number(d.exponent - 1);
}

QString fixed(const Decimal& d, QChar separator) {
    const int count = int(d.digits.size());
    if (d.exponent <= 0)
        return u'0' + separator + QString(-d.exponent, u'0') + QString::fromLatin1(d.digits);
    if (d.exponent >= count)
        return QString::fromLatin1(d.digits) + QString(d.exponent - count, u'0');
    return QString::fromLatin1(d.digits.substr(0, d.exponent)) + separator +
           QString::fromLatin1(d.digits.substr(d.exponent));
}

} // namespace

QString FormatGeneral(double value, int digits) {
    return FormatGeneral(value, digits, QLocale().decimalPoint().front());
}

QString FormatGeneral(double value, int digits, QChar separator) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0)
        return QStringLiteral("0");
    digits = std::clamp(digits, 2, 18);
    const Decimal d = roundToDigits(std::fabs(value), digits);
    const bool useScientific = d.exponent > digits || d.exponent < -3;
    const QString text = useScientific ? scientific(d, separator) : fixed(d, separator);
    return value < 0 ? u'-' + text : text;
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
    if (begin == end || (*begin == '-' && plus))
        return std::nullopt;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

double ParseNumberOr(const QString& text, double fallback) {
    return ParseNumber(text).value_or(fallback);
}

} // namespace kinetra
