#pragma once

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace kinetra {

// The rows of a long result (a course, an assessment's steps) kept as columns and written row by
// row: a record per row cost most of the time of a ten-year course as JSON.
class TCliTable {
public:
    // `key` as ISO 8601 on the film calendar and `key` + "Serial" as days since 1899-12-30, as
    // TCliRecord::SetDate writes them.
    TCliTable& AddDates(const QString& key, std::vector<double> dates);
    // Values the film stores as singles, written with the digits they hold.
    TCliTable& AddSingles(const QString& key, std::vector<double> values);
    TCliTable& AddNumbers(const QString& key, std::vector<double> values);

    std::size_t RowCount() const;
    // The most bytes one row's JSON can take.
    qsizetype RowBound() const { return m_rowBound; }
    // Row `row` as one compact JSON object.
    void AppendRowJson(std::size_t row, QByteArray& out) const;
    // Row `row` as CSV cells (unquoted) after their column names.
    void AppendRowCells(std::size_t row, std::vector<std::pair<QString, QByteArray>>& cells) const;

private:
    enum class Kind { Date, Single, Number };
    struct Column {
        QString key;
        Kind kind;
        std::vector<double> values;
        QString serialKey;        // dates: key + "Serial"
        QByteArray jsonKey;       // "key":
        QByteArray jsonSerialKey; // "keySerial":
    };

    TCliTable& add(const QString& key, Kind kind, std::vector<double> values);

    std::vector<Column> m_columns;
    qsizetype m_rowBound = 2; // the most bytes a row's JSON can take
};

} // namespace kinetra
