#include "cli/CliTable.h"

#include "cli/CliFilm.h"
#include "cli/CliRecord.h"
#include "common/FilmCalendar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kinetra {

namespace {

QByteArray jsonKey(const QString& key) {
    QByteArray out;
    TCliValue(key).AppendJson(out);
    return out + ':';
}

// CliDateText without its QString work for the years a film can show; the rest go through it.
void appendDate(QByteArray& out, double date) {
    if (!std::isfinite(date)) {
        out += "null";
        return;
    }
    const DateParts p = DecodeDate(date + 0.5 / 86400);
    if (p.year < 0 || p.year > 9999) {
        TCliValue(CliDateText(date)).AppendJson(out);
        return;
    }
    char text[24];
    const int n = std::snprintf(text, sizeof text, "\"%04d-%02d-%02dT%02d:%02d\"", p.year, p.month,
                                p.day, p.hour, p.minute);
    out.append(text, n);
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
    m_columns.push_back(std::move(column));
    return *this;
}

std::size_t TCliTable::RowCount() const {
    std::size_t rows = m_columns.empty() ? 0 : m_columns.front().values.size();
    for (const Column& column : m_columns)
        rows = std::min(rows, column.values.size());
    return rows;
}

void TCliTable::AppendRowJson(std::size_t row, QByteArray& out) const {
    out += '{';
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        const Column& column = m_columns[c];
        if (c > 0)
            out += ',';
        out += column.jsonKey;
        const double value = column.values[row];
        if (column.kind == Kind::Date) {
            appendDate(out, value);
            out += ',';
            out += column.jsonSerialKey;
        }
        number(value, column.kind == Kind::Single).AppendJson(out);
    }
    out += '}';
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
