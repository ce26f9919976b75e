#pragma once

#include "common/TextFormat.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QObject;

namespace kinetra {

// The language table of the running program. Language files hold one entry per line: the English
// text, a tab, the translation. They may be plain or gzip-compressed and are read as UTF-8 or
// UTF-16 with a byte-order mark, else as UTF-8 when valid, else as Windows-1252. Nothing here
// shows a message or throws: a missing or unreadable file leaves the English texts.
class TPropTrans {
public:
    // Reads a string value of the machine settings: key path below the machine root (for example
    // "Software\ORB-Software\TAVO4") and value name; empty when either is missing.
    using MachineValueReader =
        std::function<std::optional<QString>(const QString& keyPath, const QString& valueName)>;

    // Language files larger than this (compressed or not) are refused.
    static constexpr qint64 kMaxLanguageFileSize = 32 * 1024 * 1024;

    // Locates and loads the language file at once. `programPath` is the program file whose
    // ".ini" and ".lan" companions are looked for (default: the running program).
    explicit TPropTrans(MachineValueReader machineValues = {}, const QString& programPath = {});
    // With LogMissingTexts() on, writes the missing-text file beside the language file.
    ~TPropTrans();

    TPropTrans(const TPropTrans&) = delete;
    TPropTrans& operator=(const TPropTrans&) = delete;

    // Path of the language file last asked for.
    const QString& LanguageFileName() const { return m_languageFileName; }
    // Machine value name holding the language file path; setting a different one locates again.
    const QString& RegKey() const { return m_regKey; }
    void setRegKey(const QString& key);
    // Machine key path below "Software\"; setting a different one locates again.
    const QString& RegPath() const { return m_regPath; }
    void setRegPath(const QString& path);

    // The ini file beside the program, the ".lan" file beside it, then the machine settings.
    void LocateLanguageFile();
    // Loads the file unless `path` is the current LanguageFileName. A missing or unreadable file
    // keeps the previous table.
    void LoadLanguageFile(const QString& path);

    QString TranslateText(const QString& text);
    // Translates the object's string properties and those of every object it owns, the items of
    // item lists (combo boxes, list widgets: the selection stays) and what the translation
    // handlers reach. A tool tip and a status tip are one hint "short|long", looked up as a whole
    // first.
    void TranslateComponent(QObject* component);

    // The entries of a language file's contents: lines "text<tab>translation" with a non-empty
    // translation, the first of equal texts winning. Empty for contents that are no text (NUL
    // characters).
    static std::optional<QHash<QString, QString>> parseLanguageFile(QByteArrayView bytes);

    // Number of entries of the table.
    int textCount() const { return int(m_texts.size()); }
    // Texts that had no translation (trimmed), sorted.
    QStringList missingTexts() const;

private:
    QString translate(const QString& text, bool recordMissing);
    void translateProperties(QObject* object, QSet<QObject*>& visited);
    void translateOneText(QObject* object, const char* propertyName);
    void translateHint(QObject* object);
    void translateItems(QObject* object);
    void logPropertyError(const QObject* object, const QByteArray& propertyName);
    void logError(const QString& message);
    void writeMissingTexts() const;

    QString m_programPath;
    MachineValueReader m_machineValues;
    std::optional<QStringList> m_errorLog; // only during TranslateComponent with logging on
    QString m_languageFileName;
    QHash<QString, QString> m_texts;
    QSet<QString> m_missingTexts;
    QString m_regKey = QStringLiteral("Translation");
    QString m_regPath = QStringLiteral("ORB-Software\\TAVO4");
};

// The process-wide table; null until one is installed.
TPropTrans* PropTrans();
// Installs the process-wide table, destroying the previous one (pass null at program end).
void SetPropTrans(std::unique_ptr<TPropTrans> propTrans);

// Recording of untranslated texts and translation errors; on by default, the viewer switches it
// off first thing.
bool LogMissingTexts();
void SetLogMissingTexts(bool on);

// The translation through the process-wide table, or the text itself.
QString TranslateText(const QString& text);
// A file dialog's filter "text|patterns|text|patterns" with each text translated and the
// patterns kept.
QString TranslateFilter(const QString& filter);
// Translates the pattern, then fills it (see FormatText). A translated pattern that does not fit
// the arguments falls back to the English one; an English pattern that does not fit is returned
// unfilled.
QString FormatTranslated(const QString& format, std::span<const FormatArg> args);
inline QString FormatTranslated(const QString& format, std::initializer_list<FormatArg> args) {
    return FormatTranslated(format, std::span<const FormatArg>(args.begin(), args.size()));
}
// TPropTrans::TranslateComponent through the process-wide table; nothing without one.
void TranslateComponent(QObject* component);

// Objects of these classes (QObject::inherits names) and their subclasses are never translated;
// the translator itself always is excluded.
void ExcludeClassFromTranslation(const QByteArray& className);

// Translates the texts an object keeps outside its properties (the captions of a tab bar, say),
// with the translation function it is given.
using TranslationHandler =
    std::function<void(QObject* object, const std::function<QString(const QString&)>& translate)>;
// Every object of the class (QObject::inherits name) or a subclass is also handed to `handler`
// when it is translated; a second handler for the same class replaces the first.
void AddTranslationHandler(const QByteArray& className, TranslationHandler handler);

} // namespace kinetra
