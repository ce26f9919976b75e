#pragma once

#include <QString>

#include <optional>

namespace kinetra {

// The "no value" marker wherever numbers cross a boundary: unreadable number texts, missing
// measurements, unknown unit conversions.
inline constexpr double kNoValue = -9e9;

// `value` as text with `digits` significant digits (clamped to 2..18). Rounds first, then writes
// scientific notation ("1.2346E5", "1.234E-5") when the decimal exponent e (digits before the
// separator: 0.0123 has e = -1) is above `digits` or below -3, fixed notation otherwise, with
// trailing zeros dropped. The decimal separator is the user's locale's.
QString FormatGeneral(double value, int digits);

// The same with an explicit decimal separator, for files that fix it.
QString FormatGeneral(double value, int digits, QChar decimalSeparator);

// The same appended to `text`, for writers of many numbers.
void AppendGeneral(QString& text, double value, int digits, QChar decimalSeparator);

// The same with '.' as separator into `out`, which must hold kGeneralTextChars; returns the end.
inline constexpr int kGeneralTextChars = 32;
char* WriteGeneral(char* out, double value, int digits);

// Reads a decimal number independent of the locale: every comma counts as a decimal point; sign
// and exponent are optional. Empty when the text is empty or not read completely.
std::optional<double> ParseNumber(const QString& text);

// ParseNumber, giving kNoValue for an unreadable text.
double ParseNumberOr(const QString& text, double fallback = kNoValue);

} // namespace kinetra
