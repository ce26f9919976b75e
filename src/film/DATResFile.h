#pragma once

#include "film/FilmDataSource.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kinetra {

// One plain-text table of a result folder, held completely in memory as lines of bytes, with a
// current line whose fields are split on demand. Fields of a result table are separated by blanks;
// column 0 is the time in hours. Numbers are converted only when asked for (Value), so stepping
// through a long table costs one split per step.
class TDATResFile {
public:
    // Reads all lines of the file at `path` (full path, used in error texts). Throws
    // EDATFileRead when the file is missing or cannot be read. Lines end at CR LF, LF or CR; a
    // line end at the very end of the file adds no line.
    explicit TDATResFile(const QString& path, char separator = ' ');
    // Hourly tables of a century with a few hundred columns stay well below this.
    static constexpr qint64 kMaxTableBytes = qint64(1) << 30;
    virtual ~TDATResFile();
    TDATResFile(const TDATResFile&) = delete;
    TDATResFile& operator=(const TDATResFile&) = delete;

    virtual void Rewind();
    virtual void NextLine();
    virtual void PreviousLine();
    virtual bool AtLimit(bool backward) const;

    // Field `column` of the current line as a number (decimal point only). Throws
    // EDATLineTooShort when the line has too few fields (a line beyond the table has none) and
    // EDATInvalidValue when the field is not a number.
    double Value(int column);
    int LineCount() const { return int(m_lines.size()); }
    // Makes line `index` current when it exists; false (line kept) otherwise.
    bool SeekLine(int index);
    int CurrentLine() const { return m_line; }
    // Makes line `index` current even beyond the table, where the line has no fields.
    void MoveTo(int index) { setLine(index); }
    const QString& FileName() const { return m_fileName; }

    // Reads what was appended to the file since (a calculation writes its tables line by line).
    // A line without its line end counts as a line until the table grows; from then on only
    // lines whose end was written count. Replaced when the file is shorter than the lines held
    // or its beginning changed; Unchanged while no new whole line was added or the file cannot
    // be read for the moment.
    TFilmGrowth Grow();

    // The bytes of line `index`; empty beyond the table.
    std::string_view LineBytes(int index) const;
    // The fields of the current line.
    const std::vector<std::string_view>& Fields();

    // Where the table stands, to return there when loading a step failed.
    struct Mark {
        int line = 0;
        int cycles = 0;
    };
    virtual Mark GetMark() const { return {m_line, 0}; }
    virtual void RestoreMark(const Mark& mark) { setLine(mark.line); }

    // Cuts `line` into fields at `separator`: leading separators and runs of separators are
    // skipped, a separator at the very end yields one final empty field.
    static void SplitFields(std::string_view line, char separator,
                            std::vector<std::string_view>& fields);
    // A decimal number with point, optional sign and exponent, read completely.
    static std::optional<double> ParseDecimal(std::string_view text);
    // A decimal integer with optional sign in the 32-bit range, read completely.
    static std::optional<std::int32_t> ParseInteger(std::string_view text);
    // Single-byte text (Windows-1252) as a string.
    static QString Text(std::string_view bytes);
    static std::string_view Trimmed(std::string_view text);

protected:
    void setLine(int line);
    // Drops the first `count` lines (header lines of the climate tables).
    void dropFirstLines(int count);
    // Cuts the bytes from `begin` on into lines, after those already cut.
    void splitLines(std::int64_t begin);

    QString m_fileName;
    int m_line = 0;

private:
    struct Span {
        std::int64_t begin;
        std::int64_t length;
    };
    QByteArray m_data;
    std::vector<Span> m_lines;
    std::int64_t m_wholeBytes = 0; // bytes up to the end of the last line whose end was read
    bool m_tailCounted = false;    // the last of m_lines has no line end yet
    bool m_countsTail = true;      // until the table grows
    char m_separator;
    bool m_split = false;
    std::vector<std::string_view> m_fields;
};

} // namespace kinetra
