#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kinetra {

// A read-only ini file: "[Section]" lines and "Key=Value" lines. Section and key names are
// compared without regard to case; names and values are trimmed of blanks, and one pair of quotes
// around a whole value is dropped. Everything else in a value is kept literally (backslashes,
// commas), so paths and lists read back as written. Lines starting with ';' or '#' are comments.
// When a key appears twice in a section the first one counts.
class IniFile {
public:
    // Files larger than this are not ini files and are refused.
    static constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;

    IniFile() = default;

    // Reads the file (UTF-8 or UTF-16 with a byte-order mark, else UTF-8 when valid, else
    // Windows-1252). Returns false and leaves the object empty when the file is missing,
    // unreadable, not a regular file or too large.
    bool load(const QString& fileName);
    static IniFile fromText(const QString& text);

    bool isEmpty() const { return m_sections.isEmpty(); }
    bool hasSection(const QString& section) const;
    // Names as spelt in the file, in file order.
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    std::optional<QString> value(const QString& section, const QString& key) const;
    QString value(const QString& section, const QString& key, const QString& fallback) const;

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        QList<Entry> entries;
    };

    qsizetype indexOfSection(const QString& name) const;
    const Section* findSection(const QString& name) const;
    void parse(const QString& text);

    QList<Section> m_sections;
};

} // namespace kinetra
