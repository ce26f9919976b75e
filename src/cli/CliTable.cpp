/*
 * Keeps a long result as columns of doubles and turns one row at a time into JSON text or CSV
 * cells. Adding a column prepares its quoted keys and raises the byte bound of a row, so writing a
 * row as JSON comes down to copying those bytes and formatting numbers into space reserved up
 * front. Add the columns first; a row index must stay below RowCount, because the row writers
 * index the columns unchecked.
 */
#include "cli/CliTable.h"

#include "cli/CliFilm.h"
#include "cli/CliRecord.h"
#include "common/FilmCalendar.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kinetra {

namespace {

QByteArray jsonKey(const QString& key) {
    QByteArray out;
    TCliValue(key).AppendJson(out);
    return out + ':';
}

// The longest a value can take in a row: a number or a quoted date.
constexpr qsizetype kValueBound = 32;

// Fills from the right and pads with zeros: 7 in width 2 gives 07. Digits beyond the width are
// dropped, so the value must fit it.
char* putDigits(char* p, int value, int width) {
    for (int k = width - 1; k >= 0; --k, value /= 10)
        p[k] = char('0' + value % 10);
    return p + width;
}

// CliDateText, quoted, without its QString work for the years a film can show.
char* putDate(char* p, double date) {
    if (!std::isfinite(date))
        return std::copy_n("null", 4, p);
    // Half a second lifts a time that binary fractions left just below the full minute: 05:59:59.9
    // becomes 06:00:00.4 before it is split, and so reads 06:00.
    const DateParts d = DecodeDate(date + 0.5 / 86400);
    if (d.year < 0 || d.year > 9999) {
        QByteArray text;
        TCliValue(CliDateText(date)).AppendJson(text);
        return std::copy_n(text.constData(), std::min(text.size(), kValueBound), p);
    }
    *p++ = '"';
    p = putDigits(p, d.year, 4);
    *p++ = '-';
    p = putDigits(p, d.month, 2);
    *p++ = '-';
    p = putDigits(p, d.day, 2);
    *p++ = 'T';
    p = putDigits(p, d.hour, 2);
    *p++ = ':';
    p = putDigits(p, d.minute, 2);
    *p++ = '"';
    return p;
}

// As TCliValue writes a number or a single: the shortest round trip, null when not finite.
char* putNumber(char* p, double value, bool single) {
    if (!std::isfinite(value))
        return std::copy_n("null", 4, p);
    // Narrowing to float first lets to_chars stop at the digits that identify the single:
    // 21.100000381 is written as 21.1.
    if (single)
        return std::to_chars(p, p + kValueBound, float(value)).ptr;
    return std::to_chars(p, p + kValueBound, value).ptr;
}

char* putBytes(char* p, const QByteArray& bytes) {
    return std::copy_n(bytes.constData(), bytes.size(), p);
}

TCliValue dateText(double date) {
    return std::isfinite(date) ? TCliValue(CliDateText(date)) : TCliValue();
}

TCliValue number(double value, bool single) {
    return single ? TCliValue::Single(value) : TCliValue(value);
}

} // namespace

TCliTable& TCliTable::AddDates(const QString& key, std::vector<double> dates) {
    return add(key, Kind::Date, std::move(dates));
}

TCliTable& TCliTable::AddSingles(const QString& key, std::vector<double> values) {
    return add(key, Kind::Single, std::move(values));
}

TCliTable& TCliTable::AddNumbers(const QString& key, std::vector<double> values) {
    return add(key, Kind::Number, std::move(values));
}

TCliTable& TCliTable::add(const QString& key, Kind kind, std::vector<double> values) {
    Column column{key, kind, std::move(values), {}, jsonKey(key), {}};
    if (kind == Kind::Date) {
        column.serialKey = key + QStringLiteral("Serial");
        column.jsonSerialKey = jsonKey(column.serialKey);
    }
    // Two values and two commas are counted for every kind, which is more than a number column
    // needs. A date column "Date" adds 7 + 13 + 64 + 2 = 86 bytes; the initial 2 are the braces.
    m_rowBound += column.jsonKey.size() + column.jsonSerialKey.size() + 2 * kValueBound + 2;
    m_columns.push_back(std::move(column));
    return *this;
}

std::size_t TCliTable::RowCount() const {
    std::size_t rows = m_columns.empty() ? 0 : m_columns.front().values.size();
    // The shortest column decides, so each row counted has a value in every column.
    for (const Column& column : m_columns)
        rows = std::min(rows, column.values.size());
    return rows;
}

void TCliTable::AppendRowJson(std::size_t row, QByteArray& out) const {
    // Written in place: a ten-year course has 87,600 rows of a dozen small pieces each.
    const qsizetype at = out.size();
    // Reserves the longest possible row, since the put functions check no end; the last resize
    // cuts the text back to what was written.
    out.resize(at + m_rowBound);
    char* p = out.data() + at;
    *p++ = '{';
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        const Column& column = m_columns[c];
        if (c > 0)
            *p++ = ',';
        p = putBytes(p, column.jsonKey);
        const double value = column.values[row];
        if (column.kind == Kind::Date) {
            p = putDate(p, value);
            *p++ = ',';
            p = putBytes(p, column.jsonSerialKey);
        }
        p = putNumber(p, value, column.kind == Kind::Single);
    }
    *p++ = '}';
    out.resize(p - out.constData());
}

void TCliTable::AppendRowCells(std::size_t row,
                               std::vector<std::pair<QString, QByteArray>>& cells) const {
    for (const Column& column : m_columns) {
        const double value = column.values[row];
        if (column.kind == Kind::Date) {
            cells.emplace_back(column.key, dateText(value).CellText());
            cells.emplace_back(column.serialKey, TCliValue(value).CellText());
        } else {
            cells.emplace_back(column.key, number(value, column.kind == Kind::Single).CellText());
        }
    }
}

} // namespace kinetra
