#pragma once

#include <QString>

#include <initializer_list>
#include <optional>
#include <span>
#include <variant>

namespace kinetra {

// One argument of FormatText: a text, an integer or a floating-point number.
class FormatArg {
public:
    FormatArg(const QString& text)
        : m_value(text) {}
    FormatArg(const char16_t* text)
        : m_value(QString::fromUtf16(text)) {}
    FormatArg(int value)
        : m_value(qint64(value)) {}
    FormatArg(unsigned value)
        : m_value(qint64(value)) {}
    FormatArg(long value)
        : m_value(qint64(value)) {}
    FormatArg(long long value)
        : m_value(qint64(value)) {}
    FormatArg(double value)
        : m_value(value) {}

    const QString* text() const { return std::get_if<QString>(&m_value); }
    const qint64* integer() const { return std::get_if<qint64>(&m_value); }
    const double* number() const { return std::get_if<double>(&m_value); }

private:
    std::variant<QString, qint64, double> m_value;
};

// Fills a pattern with printf-like placeholders: "%" [index ":"] ["-"] [width] ["." precision]
// type, with the types s (text), d, u, x (integers), f, e, g, n, m (numbers; integers are
// accepted) and "%%" for a percent sign. Numbers use the locale's decimal separator; g writes
// like FormatGeneral with the precision as its digits (15 by default).
// Empty when the pattern is malformed or does not match the arguments (a placeholder without an
// argument, or of another kind), so that a pattern from a file can never crash the caller.
std::optional<QString> FormatText(const QString& pattern, std::span<const FormatArg> args);

inline std::optional<QString> FormatText(const QString& pattern,
                                         std::initializer_list<FormatArg> args) {
    return FormatText(pattern, std::span<const FormatArg>(args.begin(), args.size()));
}

} // namespace kinetra
