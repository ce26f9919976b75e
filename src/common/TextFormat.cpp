/*
 * Fills patterns with placeholders of the form %[index:][-][width][.precision]type. FormatText
 * walks the pattern, copies the literal text, parses each placeholder with readCount and has
 * formatOne turn the chosen argument into text, then pads it. Any malformed placeholder or
 * unsuitable argument makes the whole result nullopt, so no partly filled text gets out.
 */
#include "common/TextFormat.h"

#include "common/NumberFormat.h"

#include <QLocale>

#include <cmath>

namespace kinetra {

namespace {

// An index of -1 means the next argument in turn, and a precision of -1 means the default of the
// type.
struct Placeholder {
    int index = -1;
    bool leftAlign = false;
    int width = 0;
    int precision = -1;
    QChar type;
};

// Both are negative because 0 is a valid count.
constexpr int kNoCount = -1;
constexpr int kBadCount = -2;

// Reads a decimal count of at most 4 digits, so that a hostile width cannot allocate much.
int readCount(const QString& pattern, qsizetype& pos) {
    int value = 0;
    int digits = 0;
    while (pos < pattern.size() && pattern[pos] >= u'0' && pattern[pos] <= u'9') {
        if (++digits > 4)
            return kBadCount;
        value = value * 10 + (pattern[pos].unicode() - u'0');
        ++pos;
    }
    return digits == 0 ? kNoCount : value;
}

// Gives nullopt when the argument does not suit the type. The floating-point types also take an
// integer, but d, u and x take no floating-point number.
std::optional<QString> formatOne(const Placeholder& p, const FormatArg& arg) {
    const QLocale locale;
    const char16_t type = p.type.toLower().unicode();
    if (type == u's') {
        if (!arg.text())
            return std::nullopt;
        return p.precision >= 0 ? arg.text()->left(p.precision) : *arg.text();
    }
    if (type == u'd' || type == u'u' || type == u'x') {
        if (!arg.integer())
            return std::nullopt;
        const qint64 value = *arg.integer();
        // Negating as unsigned gives the right magnitude even for the lowest qint64, which has no
        // positive counterpart. Hexadecimal shows the 64-bit two's complement, so -1 gives sixteen
        // F digits.
        QString digits = type == u'x' ? QString::number(quint64(value), 16).toUpper()
                                      : QString::number(value < 0 ? -quint64(value) : value);
        // Zeros go in before the sign, so "%.5d" with -42 gives "-00042".
        if (p.precision > digits.size())
            digits = QString(p.precision - digits.size(), u'0') + digits;
        return value < 0 && type != u'x' ? u'-' + digits : digits;
    }
    double value = 0;
    if (arg.number())
        value = *arg.number();
    else if (arg.integer())
        value = double(*arg.integer());
    else
        return std::nullopt;
    switch (type) {
    case u'f':
        // Type f drops the thousands separators that n and m keep: in an English locale 1234.5
        // gives "1234.50" here and "1,234.50" there.
        return locale.toString(value, 'f', p.precision < 0 ? 2 : p.precision)
            .remove(locale.groupSeparator());
    case u'n':
    case u'm':
        return locale.toString(value, 'f', p.precision < 0 ? 2 : p.precision);
    case u'e':
        // Precision counts all significant digits while Qt counts decimals, hence the minus one:
        // "%.3e" shows two decimals.
        return locale.toString(value, 'E', p.precision < 0 ? 14 : std::max(p.precision - 1, 0))
            .remove(locale.groupSeparator());
    case u'g':
        return FormatGeneral(value, p.precision < 0 ? 15 : p.precision);
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<QString> FormatText(const QString& pattern, std::span<const FormatArg> args) {
    QString result;
    std::size_t next = 0;
    qsizetype pos = 0;
    while (pos < pattern.size()) {
        const qsizetype percent = pattern.indexOf(u'%', pos);
        if (percent < 0) {
            result += QStringView(pattern).sliced(pos);
            break;
        }
        result += QStringView(pattern).sliced(pos, percent - pos);
        pos = percent + 1;
        // A doubled percent sign yields one and uses up no argument.
        if (pos < pattern.size() && pattern[pos] == u'%') {
            result += u'%';
            ++pos;
            continue;
        }
        Placeholder p;
        // What the first number means shows only after it: in "%1:5d" the colon makes 1 the index
        // and 5 the width, while in "%5d" the 5 is already the width.
        int count = readCount(pattern, pos);
        if (count >= 0 && pos < pattern.size() && pattern[pos] == u':') {
            p.index = count;
            ++pos;
            count = kNoCount;
        }
        if (count == kNoCount && pos < pattern.size() && pattern[pos] == u'-') {
            p.leftAlign = true;
            ++pos;
        }
        if (count == kNoCount)
            count = readCount(pattern, pos);
        if (count == kBadCount)
            return std::nullopt;
        p.width = std::max(count, 0);
        if (pos < pattern.size() && pattern[pos] == u'.') {
            ++pos;
            p.precision = readCount(pattern, pos);
            // A point without digits is rejected as well as one with too many.
            if (p.precision < 0)
                return std::nullopt;
        }
        if (pos >= pattern.size())
            return std::nullopt;
        p.type = pattern[pos++];
        // An index also moves the running position, so "%1:s %s" takes the second argument and
        // then the third.
        if (p.index >= 0)
            next = std::size_t(p.index);
        if (next >= args.size())
            return std::nullopt;
        const std::optional<QString> text = formatOne(p, args[next++]);
        if (!text)
            return std::nullopt;
        // The width is a minimum; longer text is never cut.
        if (text->size() < p.width)
            result += p.leftAlign ? text->leftJustified(p.width) : text->rightJustified(p.width);
        else
            result += *text;
    }
    // Arguments left over are ignored.
    return result;
}

} // namespace kinetra
