/*
 * Reads INI text into a list of sections with their entries and answers lookups from it. load and
 * fromText both end in parse, which settles duplicates while reading, so the lookups can take the
 * first match. Names of sections and keys are compared without regard to case, but kept and listed
 * as first written, in the order of the text.
 */
#include "common/IniFile.h"

#include "common/InputFile.h"
#include "common/TextCodec.h"

namespace kinetra {

namespace {

// Removes one pair of equal quotes. A lone quote character stays, since it cannot be both the
// opening and the closing one.
QString unquoted(const QString& value) {
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

} // namespace

bool IniFile::load(const QString& fileName) {
    // Cleared before reading, so after a failed load the object is empty and does not keep the
    // previous file's values.
    m_sections.clear();
    QString error;
    const std::optional<QByteArray> bytes = InputFile::readAll(fileName, kMaxFileSize, error);
    if (!bytes)
        return false;
    parse(DecodeUnicodeText(*bytes));
    return true;
}

IniFile IniFile::fromText(const QString& text) {
    IniFile ini;
    ini.parse(text);
    return ini;
}

// Adds to the sections already there and never reports an error: lines it cannot use are skipped.
// That includes entries before the first section header, for which `current` is still -1.
void IniFile::parse(const QString& text) {
    qsizetype current = -1;
    for (QStringView line : QStringView(text).tokenize(u'\n')) {
        // Trimming also removes the "\r" of Windows line ends.
        line = line.trimmed();
        if (line.isEmpty() || line.front() == u';' || line.front() == u'#')
            continue;
        if (line.front() == u'[') {
            const qsizetype close = line.indexOf(u']');
            // A header without "]" takes the rest of the line as its name; text after a "]" is
            // ignored.
            const QString name =
                (close < 0 ? line.sliced(1) : line.sliced(1, close - 1)).trimmed().toString();
            // A section that appears again is continued, so its entries join those of the first
            // one.
            current = indexOfSection(name);
            if (current < 0) {
                m_sections.append({name, {}});
                current = m_sections.size() - 1;
            }
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // Only the first "=" separates, so "a=b=c" gives the value "b=c". A line without "=" or
        // starting with one is skipped.
        if (current < 0 || equals <= 0)
            continue;
        const QString key = line.first(equals).trimmed().toString();
        if (key.isEmpty())
            continue;
        QList<Entry>& entries = m_sections[current].entries;
        bool known = false;
        for (const Entry& entry : entries)
            known = known || entry.key.compare(key, Qt::CaseInsensitive) == 0;
        // The first of several equal keys wins. The value is trimmed before its quotes go, so
        // blanks inside the quotes survive.
        if (!known)
            entries.append({key, unquoted(line.sliced(equals + 1).trimmed().toString())});
    }
}

qsizetype IniFile::indexOfSection(const QString& name) const {
    for (qsizetype i = 0; i < m_sections.size(); ++i)
        if (m_sections[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The pointer leads into m_sections and holds only until the sections change.
const IniFile::Section* IniFile::findSection(const QString& name) const {
    const qsizetype index = indexOfSection(name);
    return index < 0 ? nullptr : &m_sections[index];
}

bool IniFile::hasSection(const QString& section) const {
    return findSection(section) != nullptr;
}

QStringList IniFile::sections() const {
    QStringList names;
    for (const Section& section : m_sections)
        names.append(section.name);
    return names;
}

QStringList IniFile::keys(const QString& section) const {
    QStringList names;
    if (const Section* found = findSection(section))
        for (const Entry& entry : found->entries)
            names.append(entry.key);
    return names;
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const {
    if (const Section* found = findSection(section))
        for (const Entry& entry : found->entries)
            if (entry.key.compare(key, Qt::CaseInsensitive) == 0)
                return entry.value;
    return std::nullopt;
}

QString IniFile::value(const QString& section, const QString& key, const QString& fallback) const {
    // The fallback stands in for a missing key only; "key=" yields an empty text.
    return value(section, key).value_or(fallback);
}

} // namespace kinetra
