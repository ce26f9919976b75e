/*
 * Holds the results of a job as ordered key/value records and writes them as JSON or CSV. A
 * TCliValue is null, a plain value, or a shared record, list or table, so records nest, and
 * AppendJson walks that tree recursively into one buffer. For CSV, linesOf turns a record into
 * lines of named cells, one per row of the field marked by SetRows, and CsvTable lays the lines of
 * all records out under a common header. Numbers take the same text in both formats.
 */
#include "cli/CliRecord.h"

#include "cli/CliFilm.h"
#include "cli/CliTable.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

namespace kinetra {

namespace {

// The JSON a table gathers before it is flushed.
constexpr qsizetype kFlushBytes = qsizetype(1) << 20;

// std::to_chars writes the shortest digits that read back as the same value, whatever the locale.
// The type matters: 0.1f gives "0.1" as a float but "0.10000000149011612" as a double. A double
// needs at most 24 characters, so 32 are enough; no terminator is written, hence the length from
// `end`.
template <typename Number> void appendNumber(QByteArray& out, Number value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof(text), value).ptr;
    out.append(text, end - text);
}

void appendJsonText(QByteArray& out, const QString& text) {
    out += '"';
    // Keys and most texts are plain ASCII: written without a UTF-8 copy.
    const bool plain = std::all_of(text.begin(), text.end(), [](QChar c) {
        // What passes here needs no escape and takes one byte per character, which lets the fast
        // path size the buffer beforehand.
        return c.unicode() >= 0x20 && c.unicode() < 0x80 && c != u'"' && c != u'\\';
    });
    if (plain) {
        const qsizetype at = out.size();
        out.resize(at + text.size());
        std::transform(text.begin(), text.end(), out.begin() + at,
                       [](QChar c) { return char(c.unicode()); });
        out += '"';
        return;
    }
    for (const char c : text.toUtf8()) {
        // Unsigned, because where char is signed the bytes of a UTF-8 sequence are negative and
        // would count as control characters below 0x20.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            static const char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}

QByteArray csvCell(const QByteArray& cell) {
    // Cells with a separator, quote or line break are quoted and inner quotes doubled: a"b becomes
    // "a""b".
    if (!cell.contains(',') && !cell.contains('"') && !cell.contains('\n') && !cell.contains('\r'))
        return cell;
    QByteArray quoted = cell;
    quoted.replace('"', "\"\"");
    return '"' + quoted + '"';
}

// The cells of one CSV line: column name and text.
using CsvLine = std::vector<std::pair<QString, QByteArray>>;

// Declared ahead because flatten and flattenRecord call each other.
void flatten(const TCliValue& value, const QString& name, CsvLine& line);

// `skipRows` leaves out the field that linesOf spreads over lines. It holds for the top level
// alone: records nested deeper are flattened with all their fields.
void flattenRecord(const TCliRecord& record, const QString& prefix, CsvLine& line, bool skipRows) {
    for (const TCliRecord::Field& field : record.Fields()) {
        if (skipRows && field.key == record.RowsKey())
            continue;
        flatten(field.value, prefix + field.key, line);
    }
}

// Nested names are joined by points: the second item of a list "Depth" gets the column "Depth.1".
// A null still adds its column with an empty cell, while an empty list adds none.
void flatten(const TCliValue& value, const QString& name, CsvLine& line) {
    if (value.IsRecord()) {
        flattenRecord(value.Record(), name + u'.', line, false);
    } else if (value.IsList()) {
        const TCliList& list = value.List();
        for (std::size_t i = 0; i < list.size(); ++i)
            flatten(list[i], name + u'.' + QString::number(i), line);
    } else {
        line.emplace_back(name, value.CellText());
    }
}

std::vector<CsvLine> linesOf(const TCliRecord& record) {
    CsvLine base;
    // The fields outside the rows are repeated on each line: a record with "Film" and three rows
    // gives three lines that all start with the film.
    flattenRecord(record, {}, base, true);
    const TCliValue* rows = record.RowsKey().isEmpty() ? nullptr : record.Find(record.RowsKey());
    if (rows && rows->IsTable() && rows->Table().RowCount() > 0) {
        const TCliTable& table = rows->Table();
        std::vector<CsvLine> lines(table.RowCount(), base);
        for (std::size_t k = 0; k < lines.size(); ++k)
            table.AppendRowCells(k, lines[k]);
        return lines;
    }
    // A record without rows, or with none in its list or table, still yields one line, so the film
    // does not vanish from the CSV.
    if (!rows || !rows->IsList() || rows->List().empty())
        return {base};
    std::vector<CsvLine> lines;
    for (const TCliValue& row : rows->List()) {
        CsvLine line = base;
        // A row that is a record brings its own column names, without the rows key before them; a
        // plain value has no name and takes the rows key.
        if (row.IsRecord())
            flattenRecord(row.Record(), {}, line, false);
        else
            flatten(row, record.RowsKey(), line);
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace

TCliValue::TCliValue(bool value)
    : m_value(value) {}
TCliValue::TCliValue(int value)
    : m_value(qint64(value)) {}
TCliValue::TCliValue(qint64 value)
    : m_value(value) {}
// JSON has no NaN or infinity: such a value leaves the variant in its empty state, which prints as
// null and as an empty CSV cell.
TCliValue::TCliValue(double value) {
    if (std::isfinite(value))
        m_value = value;
}
TCliValue::TCliValue(const QString& value)
    : m_value(value) {}
// Held through a shared pointer to const: copies of the value share one record that cannot change
// under them. Lists and tables are held the same way.
TCliValue::TCliValue(TCliRecord record)
    : m_value(std::make_shared<const TCliRecord>(std::move(record))) {}
TCliValue::TCliValue(TCliList list)
    : m_value(std::make_shared<const TCliList>(std::move(list))) {}
TCliValue::TCliValue(TCliTable table)
    : m_value(std::make_shared<const TCliTable>(std::move(table))) {}

// For values of single precision: stored as a float, they print with the short digits of a float
// instead of the long tail of the widened double.
TCliValue TCliValue::Single(double value) {
    TCliValue result;
    if (std::isfinite(value))
        result.m_value = SingleValue{float(value)};
    return result;
}

bool TCliValue::IsRecord() const {
    return std::holds_alternative<std::shared_ptr<const TCliRecord>>(m_value);
}

bool TCliValue::IsList() const {
    return std::holds_alternative<std::shared_ptr<const TCliList>>(m_value);
}

bool TCliValue::IsTable() const {
    return std::holds_alternative<std::shared_ptr<const TCliTable>>(m_value);
}

// Check IsRecord() first: std::get throws std::bad_variant_access for another kind of value. The
// same holds for List() and Table() with their tests.
const TCliRecord& TCliValue::Record() const {
    return *std::get<std::shared_ptr<const TCliRecord>>(m_value);
}

const TCliList& TCliValue::List() const {
    return *std::get<std::shared_ptr<const TCliList>>(m_value);
}

const TCliTable& TCliValue::Table() const {
    return *std::get<std::shared_ptr<const TCliTable>>(m_value);
}

void TCliValue::AppendJson(QByteArray& out, const JsonFlush& flush) const {
    if (IsTable()) {
        const TCliTable& table = Table();
        // Room for the longest rows (of a block, when flushed): pages never written are never
        // touched.
        const qsizetype rows = qsizetype(table.RowCount()) * table.RowBound();
        // The size is tested after a row is appended, so a flushed buffer can pass kFlushBytes by
        // one row; the reserve allows for that. The 2 is for the brackets.
        out.reserve(out.size() + (flush ? std::min(rows, kFlushBytes + table.RowBound()) : rows) +
                    2);
        out += '[';
        for (std::size_t k = 0; k < table.RowCount(); ++k) {
            if (k > 0)
                out += ',';
            table.AppendRowJson(k, out);
            // Flushing happens between rows of a table only; records and lists merely pass the
            // callback down. After it `out` may be empty, so nothing here may rely on text written
            // earlier.
            if (flush && out.size() >= kFlushBytes)
                flush(out);
        }
        out += ']';
    } else if (IsRecord()) {
        Record().AppendJson(out, flush);
    } else if (IsList()) {
        out += '[';
        bool first = true;
        for (const TCliValue& item : List()) {
            if (!first)
                out += ',';
            first = false;
            item.AppendJson(out, flush);
        }
        out += ']';
    } else if (const auto* text = std::get_if<QString>(&m_value)) {
        appendJsonText(out, *text);
    } else if (std::holds_alternative<std::monostate>(m_value)) {
        out += "null";
    } else if (const auto* number = std::get_if<double>(&m_value)) {
        appendNumber(out, *number);
    } else if (const auto* single = std::get_if<SingleValue>(&m_value)) {
        appendNumber(out, single->value);
    } else {
        // Truth values and whole numbers are left, whose cell text is valid JSON as it stands. A
        // new kind of value that needs quotes must get its own branch above.
        out += CellText();
    }
}

// Null, records, lists and tables match no branch and give an empty text.
QByteArray TCliValue::CellText() const {
    QByteArray out;
    if (const auto* truth = std::get_if<bool>(&m_value))
        out = *truth ? "true" : "false";
    else if (const auto* whole = std::get_if<qint64>(&m_value))
        out = QByteArray::number(*whole);
    else if (const auto* number = std::get_if<double>(&m_value))
        appendNumber(out, *number);
    else if (const auto* single = std::get_if<SingleValue>(&m_value))
        appendNumber(out, single->value);
    else if (const auto* text = std::get_if<QString>(&m_value))
        out = text->toUtf8();
    return out;
}

// A key set again keeps its place and gets the new value, so no key appears twice in the JSON. The
// search is linear, which suits records of few fields; long data belongs in a table.
TCliRecord& TCliRecord::Set(const QString& key, TCliValue value) {
    for (Field& field : m_fields) {
        if (field.key == key) {
            field.value = std::move(value);
            return *this;
        }
    }
    m_fields.push_back({key, std::move(value)});
    return *this;
}

TCliRecord& TCliRecord::SetDate(const QString& key, double date) {
    // Both fields are set to null rather than left out, so records with and without a date have
    // the same keys.
    if (!std::isfinite(date))
        return Set(key, {}).Set(key + QStringLiteral("Serial"), {});
    // The key "From" gives "From" as text to the minute and "FromSerial" as the number, which
    // keeps the full precision.
    return Set(key, CliDateText(date)).Set(key + QStringLiteral("Serial"), date);
}

TCliRecord& TCliRecord::SetRows(const QString& key, TCliList rows) {
    // One field at a time is marked as the rows; a second call with another key moves the mark,
    // and the earlier field stays as an ordinary one.
    m_rowsKey = key;
    return Set(key, std::move(rows));
}

TCliRecord& TCliRecord::SetRows(const QString& key, TCliTable rows) {
    m_rowsKey = key;
    return Set(key, std::move(rows));
}

// The pointer leads into the record: do not keep it across a Set, which may replace the value or
// add a field.
const TCliValue* TCliRecord::Find(const QString& key) const {
    for (const Field& field : m_fields)
        if (field.key == key)
            return &field.value;
    return nullptr;
}

QByteArray TCliRecord::Json() const {
    QByteArray out;
    AppendJson(out);
    return out;
}

void TCliRecord::AppendJson(QByteArray& out, const TCliValue::JsonFlush& flush) const {
    out += '{';
    bool first = true;
    for (const Field& field : m_fields) {
        if (!first)
            out += ',';
        first = false;
        appendJsonText(out, field.key);
        out += ':';
        field.value.AppendJson(out, flush);
    }
    out += '}';
}

QByteArray CsvTable(const std::vector<TCliRecord>& records) {
    std::vector<CsvLine> lines;
    for (const TCliRecord& record : records)
        for (CsvLine& line : linesOf(record))
            lines.push_back(std::move(line));
    QStringList columns;
    std::map<QString, int> index;
    // Columns come in order of first appearance. emplace succeeds for a new name alone, and the
    // size taken before the append is its index: 0 for the first.
    for (const CsvLine& line : lines)
        for (const auto& [name, cell] : line)
            if (index.emplace(name, int(columns.size())).second)
                columns << name;
    QByteArrayList header;
    for (const QString& column : columns)
        header << csvCell(column.toUtf8());
    QByteArray out = header.join(',') + '\n';
    for (const CsvLine& line : lines) {
        // Cells a line lacks stay empty, so all lines have as many as the header. With columns
        // Film, Steps and Error, a good film gives "a.fid,24," and a failed one "b.fid,,reason".
        // If a line holds one name twice, the later cell wins, so a row's value replaces the
        // record's own.
        std::vector<QByteArray> cells(columns.size());
        for (const auto& [name, cell] : line)
            cells[std::size_t(index[name])] = csvCell(cell);
        QByteArrayList row(cells.begin(), cells.end());
        out += row.join(',') + '\n';
    }
    return out;
}

} // namespace kinetra
