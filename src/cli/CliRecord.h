#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <variant>
#include <vector>

namespace kinetra {

class TCliRecord;
class TCliTable;
class TCliValue;
using TCliList = std::vector<TCliValue>;

// One value of a command's result: null, a truth value, a whole number, a number, a film value
// (a single, written with the digits it holds), a text, a nested record or a list.
class TCliValue {
public:
    TCliValue() = default; // null
    TCliValue(bool value);
    TCliValue(int value);
    TCliValue(qint64 value);
    TCliValue(double value); // null when not finite
    TCliValue(const QString& value);
    TCliValue(TCliRecord record);
    TCliValue(TCliList list);
    TCliValue(TCliTable table); // a list of records kept as columns
    // A value the film stores as a single: its shortest decimal (21.1, not 21.100000381...).
    static TCliValue Single(double value);

    bool IsRecord() const;
    bool IsList() const;
    bool IsTable() const;
    const TCliRecord& Record() const;
    const TCliList& List() const;
    const TCliTable& Table() const;
    // Takes the JSON written so far and empties the buffer: a long table's rows pass through a
    // small buffer instead of gathering in a large one, whose fresh memory is slow to touch.
    using JsonFlush = std::function<void(QByteArray&)>;

    // The value as JSON text; a text is quoted. With `flush`, a table hands its rows to it
    // whenever they fill a block.
    void AppendJson(QByteArray& out, const JsonFlush& flush = {}) const;
    // The value as a CSV cell (unquoted); empty for null.
    QByteArray CellText() const;

private:
    struct SingleValue {
        float value;
    };
    std::variant<std::monostate, bool, qint64, double, SingleValue, QString,
                 std::shared_ptr<const TCliRecord>, std::shared_ptr<const TCliList>,
                 std::shared_ptr<const TCliTable>>
        m_value;
};

// The result of a command for one film: named values in the order they were set. One list of
// records may be named the record's rows: a CSV gives one line per row (long format), the
// record's other values repeated on each line.
class TCliRecord {
public:
    struct Field {
        QString key;
        TCliValue value;
    };

    TCliRecord& Set(const QString& key, TCliValue value);
    // `key` as ISO 8601 on the film calendar ("2003-01-27T06:00", as --date takes it), and
    // `key` + "Serial" as days since 1899-12-30.
    TCliRecord& SetDate(const QString& key, double date);
    // Sets a list of records that a CSV writes as one line each.
    TCliRecord& SetRows(const QString& key, TCliList rows);
    TCliRecord& SetRows(const QString& key, TCliTable rows);

    const std::vector<Field>& Fields() const { return m_fields; }
    const TCliValue* Find(const QString& key) const;
    const QString& RowsKey() const { return m_rowsKey; }

    // One JSON object, compact.
    QByteArray Json() const;
    void AppendJson(QByteArray& out, const TCliValue::JsonFlush& flush = {}) const;

private:
    std::vector<Field> m_fields;
    QString m_rowsKey;
};

// The CSV table of `records`: a header with every column met (nested names joined by ".",
// list items by their index: "Temperature.Mean.12") and one line per record, or per row of
// records that have rows. Lines end in "\n"; cells are quoted where they must be (RFC 4180).
QByteArray CsvTable(const std::vector<TCliRecord>& records);

} // namespace kinetra
