#pragma once

#include <QByteArrayView>
#include <QList>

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
    bool number(double& value);
    // The next blank-separated integer; false when none follows or it is not an integer.
    bool integer(int& value);
    // The next `width` characters (fewer at the end of the line).
    QByteArrayView field(int width);
    // Skips blanks; false when the line ends.
    bool skipBlanks();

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
    // Fields separated by runs of blanks.
    static QList<QByteArrayView> splitBlanks(QByteArrayView text);

private:
    QByteArrayView token();

    const char* m_begin = nullptr;
    const char* m_pos = nullptr;
    const char* m_end = nullptr;
};

} // namespace kinetra
