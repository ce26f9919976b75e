/*
 * Finds and loads a language file, then replaces the texts of a QObject tree with their
 * translations. LocateLanguageFile picks the file and LoadLanguageFile fills m_texts, which
 * translate() searches for every caller. TranslateComponent walks an object and its descendants,
 * taking properties, hints, list items and registered handlers in turn. Texts without an entry
 * collect in m_missingTexts and are written beside the language file when the translator is
 * destroyed. The free functions at the end use the global translator and return texts unchanged
 * while there is none.
 */
#include "common/PropTrans.h"

#include "common/IniFile.h"
#include "common/InputFile.h"
#include "common/TextCodec.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaProperty>
#include <QObject>
#include <QVariant>

#include <unistd.h>
#include <zlib.h>

#include <algorithm>

namespace kinetra {

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TPropTrans> g_propTrans;
// Governs the list of missing texts and the error log of TranslateComponent alike.
bool g_logMissingTexts = true;

// A local static is built on first call, so classes can be registered even from another unit's
// static initialisers.
QList<QByteArray>& excludedClasses() {
    static QList<QByteArray> classes{QByteArrayLiteral("kinetra::TTAVOTranslator")};
    return classes;
}

QList<std::pair<QByteArray, TranslationHandler>>& translationHandlers() {
    static QList<std::pair<QByteArray, TranslationHandler>> handlers;
    return handlers;
}

// The item lists of combo boxes and list widgets; other models hold data, not captions.
bool isItemList(const QObject* object) {
    // Matching by name needs no header of the widget classes, and QListModel is private to Qt.
    return object->inherits("QStandardItemModel") || object->inherits("QListModel");
}

// A writable string property of the object's class, if it has one of that name.
std::optional<QMetaProperty> stringProperty(const QObject* object, const char* name) {
    // Inherited properties are found too.
    const QMetaObject* meta = object->metaObject();
    const int index = meta->indexOfProperty(name);
    if (index < 0)
        return std::nullopt;
    const QMetaProperty property = meta->property(index);
    if (property.metaType().id() != QMetaType::QString || !property.isReadable() ||
        !property.isWritable())
        return std::nullopt;
    return property;
}

// The short part of a hint is the tool tip, the long part the status tip.
bool hasHintProperties(const QObject* object) {
    return stringProperty(object, "toolTip") && stringProperty(object, "statusTip");
}

// Blanks and control characters, as the language files' authors cannot see them either.
QString trimControls(const QString& text) {
    // Everything up to U+0020 is cut; a no-break space (U+00A0) counts as text and stays.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= u' ')
        ++begin;
    while (end > begin && text[end - 1].unicode() <= u' ')
        --end;
    return text.sliced(begin, end - begin);
}

// A file in `folder` named `name`, found without regard to case when the exact name is missing.
QString findFileNoCase(const QString& folder, const QString& name) {
    const QDir dir(folder);
    // The exact name wins where the folder holds several spellings.
    if (QFileInfo(dir.filePath(name)).isFile())
        return dir.filePath(name);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return {};
}

QString withSlashes(QString path) {
    return path.replace(u'\\', u'/');
}

// The whole file through zlib, which passes uncompressed files through unchanged. Empty when the
// file cannot be read, is damaged or decompresses to more than the limit.
std::optional<QByteArray> readPlainOrGzip(const QString& path) {
    QString openError;
    const int fd = InputFile::openDescriptor(path, openError);
    if (fd < 0)
        return std::nullopt;
    // On success the gzFile owns the descriptor and gzclose closes it; on failure it is still open
    // and closed here.
    gzFile file = gzdopen(fd, "rb");
    if (!file) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray bytes;
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const int count = gzread(file, buffer, sizeof buffer);
        if (count < 0) {
            ok = false;
            break;
        }
        if (count == 0)
            break;
        // Checked before appending, so a small file that unpacks to a huge one never grows `bytes`
        // past the limit. Exactly the limit is allowed.
        if (bytes.size() + count > TPropTrans::kMaxLanguageFileSize) {
            ok = false;
            break;
        }
        bytes.append(buffer, count);
    }
    int error = Z_OK;
    // Must come before gzclose, which frees the state the error is read from.
    gzerror(file, &error);
    // A truncated compressed file ends with Z_BUF_ERROR instead of a read error.
    ok = ok && error == Z_OK;
    gzclose(file);
    if (!ok)
        return std::nullopt;
    return bytes;
}

// "Name.Child.Grandchild" for error messages.
QString namePath(const QObject* object) {
    QStringList names;
    // Walks up to the root and puts each name in front; nameless objects show their class instead.
    for (const QObject* o = object; o; o = o->parent())
        names.prepend(o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className())
                                                : o->objectName());
    return names.join(u'.');
}

bool isExcluded(const QObject* object) {
    const QList<QByteArray>& classes = excludedClasses();
    return std::any_of(classes.begin(), classes.end(), [object](const QByteArray& name) {
        // Subclasses of a listed class are excluded with it.
        return object->inherits(name.constData());
    });
}

bool writeTextFile(const QString& path, const QStringList& lines) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The UTF-8 byte-order mark, followed by lines with CR LF ends.
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return file.write(bytes) == bytes.size();
}

} // namespace

TPropTrans::TPropTrans(MachineValueReader machineValues, const QString& programPath)
    : m_programPath(programPath.isEmpty() ? QCoreApplication::applicationFilePath() : programPath)
    , m_machineValues(std::move(machineValues)) {
    // Runs after the members are set, as the search needs the program path and may call
    // m_machineValues. A later change of key or path repeats it.
    LocateLanguageFile();
}

TPropTrans::~TPropTrans() {
    // The flag counts as it stands now, at destruction, not as it stood while texts were looked
    // up.
    if (g_logMissingTexts)
        writeMissingTexts();
}

void TPropTrans::setRegKey(const QString& key) {
    if (key == m_regKey)
        return;
    m_regKey = key;
    // Repeats the whole search. When a companion file still decides, the path found is the same
    // and LoadLanguageFile returns at once.
    LocateLanguageFile();
}

void TPropTrans::setRegPath(const QString& path) {
    if (path == m_regPath)
        return;
    m_regPath = path;
    LocateLanguageFile();
}

// Tries three sources in turn: the ini file beside the program, a .lan file beside it, then the
// machine value. The first one present ends the search, even when the language file it leads to
// cannot be loaded.
void TPropTrans::LocateLanguageFile() {
    if (m_programPath.isEmpty())
        return;
    const QFileInfo program(m_programPath);
    const QString folder = program.absolutePath();
    // Companions replace the last extension, or are added when the program has none.
    const QString baseName =
        program.suffix().isEmpty() ? program.fileName() : program.completeBaseName();

    // For a program "viewer.exe" or plain "viewer" this looks for "viewer.ini".
    const QString iniPath = findFileNoCase(folder, baseName + u".ini"_s);
    if (!iniPath.isEmpty()) {
        IniFile ini;
        // The result is not needed: a failed load leaves `ini` empty, and the fallbacks below then
        // give Application.lan in the program's folder.
        ini.load(iniPath);
        QString directory = withSlashes(ini.value(u"Translation"_s, u"Directory"_s, folder));
        const QString mainFile =
            withSlashes(ini.value(u"Translation"_s, u"MainFile"_s, u"Application.lan"_s));
        QString path;
        // A MainFile with a folder of its own overrides Directory.
        if (mainFile.contains(u'/')) {
            path = mainFile;
        } else {
            // An empty Directory gets no slash, which would turn "de.lan" into "/de.lan" at the
            // file system root.
            if (!directory.isEmpty() && !directory.endsWith(u'/'))
                directory += u'/';
            path = directory + mainFile;
        }
        // Relative to the program, not to the working directory: Directory=lang and
        // MainFile=de.lan give lang/de.lan below the program's folder.
        if (QFileInfo(path).isRelative())
            path = QDir(folder).filePath(path);
        LoadLanguageFile(path);
        return;
    }

    const QString lanPath = findFileNoCase(folder, baseName + u".lan"_s);
    if (!lanPath.isEmpty()) {
        LoadLanguageFile(lanPath);
        return;
    }

    if (!m_machineValues)
        return;
    const std::optional<QString> value = m_machineValues(u"Software\\"_s + m_regPath, m_regKey);
    if (!value || value->isEmpty())
        return;
    const QString stored = withSlashes(*value);
    const qsizetype slash = stored.lastIndexOf(u'/');
    // A bare file name is taken from the program's folder.
    LoadLanguageFile(slash < 0 ? QDir(folder).filePath(stored) : stored);
}

void TPropTrans::LoadLanguageFile(const QString& path) {
    if (path == m_languageFileName)
        return;
    // Set before reading: a file that fails is not tried again under the same path, and its name
    // still tells where the list of missing texts goes. m_texts then keeps what it held.
    m_languageFileName = path;
    const std::optional<QByteArray> bytes = readPlainOrGzip(path);
    if (!bytes)
        return;
    if (std::optional<QHash<QString, QString>> texts = parseLanguageFile(*bytes))
        m_texts = std::move(*texts);
}

// Each line is "original, tab, translation". The views point into `text`, so what goes into the
// hash is copied with toString().
std::optional<QHash<QString, QString>> TPropTrans::parseLanguageFile(QByteArrayView bytes) {
    const QString text = DecodeUnicodeText(bytes);
    // Language files are text; anything with NUL characters is some other file.
    if (text.contains(QChar(u'\0')))
        return std::nullopt;
    QHash<QString, QString> texts;
    for (QStringView line : QStringView(text).tokenize(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const qsizetype tab = line.indexOf(u'\t');
        // A line without a translation is skipped. The list of missing texts consists of such
        // lines, so they can be pasted into a language file and have no effect until filled in.
        if (tab < 0 || tab + 1 == line.size())
            continue;
        const QString name = line.first(tab).toString();
        // The first of several entries for a text counts.
        if (!texts.contains(name))
            texts.insert(name, line.sliced(tab + 1).toString());
    }
    return texts;
}

QString TPropTrans::TranslateText(const QString& text) {
    return translate(text, true);
}

// Looks for the text as it stands, then without surrounding blanks. With an entry for "Open", the
// text " Open " gets its translation with both blanks kept. A text that is not found comes back
// unchanged, which callers use to tell whether there was a translation.
QString TPropTrans::translate(const QString& text, bool recordMissing) {
    if (text.isEmpty())
        return text;
    const auto exact = m_texts.constFind(text);
    if (exact != m_texts.constEnd())
        return *exact;
    const QString trimmed = trimControls(text);
    // A text of blanks only must not be searched for: replacing an empty string would insert the
    // translation between all characters.
    const auto inner = trimmed.isEmpty() ? m_texts.constEnd() : m_texts.constFind(trimmed);
    if (inner != m_texts.constEnd())
        return QString(text).replace(trimmed, *inner);
    // Single characters are not recorded. Callers that try several forms of a text pass false and
    // record the right one themselves.
    if (recordMissing && g_logMissingTexts && text.size() > 1)
        m_missingTexts.insert(trimmed);
    return text;
}

QStringList TPropTrans::missingTexts() const {
    QStringList texts(m_missingTexts.begin(), m_missingTexts.end());
    // A QSet has no fixed order; sorting gives the same list for the same texts.
    texts.sort();
    return texts;
}

void TPropTrans::writeMissingTexts() const {
    // Without a language file there is no place for the list.
    if (m_languageFileName.isEmpty())
        return;
    const QString path = m_languageFileName + u".missing"_s;
    // Removed first, so that no old list remains when nothing is missing this time.
    if (QFileInfo::exists(path))
        QFile::remove(path);
    // A text translated earlier and passed in again is looked up by its translation, which usually
    // has no entry. Such texts are not missing and are left out.
    const QSet<QString> translations(m_texts.cbegin(), m_texts.cend());
    QStringList lines;
    for (const QString& text : missingTexts()) {
        // Numbers and punctuation need no translation. An empty text, recorded for a caption of
        // several blanks, is dropped here as well, since all_of is true for an empty range.
        const bool onlySymbols = std::all_of(text.begin(), text.end(), [](QChar c) {
            return QStringView(u"0123456789,.-%()#:/\\ ").contains(c);
        });
        if (!onlySymbols && !translations.contains(text))
            lines.append(text + u'\t');
    }
    if (!lines.isEmpty())
        writeTextFile(path, lines);
}

void TPropTrans::logError(const QString& message) {
    // The log exists only while TranslateComponent runs with logging on; at other times errors are
    // dropped.
    if (m_errorLog)
        m_errorLog->append(message);
}

// Translates the component and everything below it. Errors gather in a log made for this call and
// are written to a file named after the language file and the component, so "de.lan" and "Main"
// give "de.lanMain.txt".
void TPropTrans::TranslateComponent(QObject* component) {
    if (!component)
        return;
    if (g_logMissingTexts)
        m_errorLog.emplace();
    // Shared by the whole walk: an object reached through a property first is not translated again
    // as a child.
    QSet<QObject*> visited;
    translateProperties(component, visited);
    // Covers all levels but not the component itself. The list is taken once, so objects created
    // during the walk are not in it.
    const QList<QObject*> owned = component->findChildren<QObject*>();
    for (QObject* child : owned)
        translateProperties(child, visited);
    if (m_errorLog && !m_errorLog->isEmpty() && !m_languageFileName.isEmpty()) {
        m_errorLog->prepend(
            FormatText(u"Error while translating '%s'"_s, {component->objectName()}).value());
        writeTextFile(m_languageFileName + component->objectName() + u".txt"_s, *m_errorLog);
    }
    m_errorLog.reset();
}

void TPropTrans::translateOneText(QObject* object, const char* propertyName) {
    const QString text = object->property(propertyName).toString();
    QString joined = text;
    // Line breaks are dropped without a blank in their place: "One \ntwo" is looked up as "One
    // two", but "One\ntwo" as "Onetwo".
    joined.remove(u'\r');
    joined.remove(u'\n');
    const QString translated = TranslateText(joined);
    // Without a translation the text keeps its line breaks.
    if (translated != joined && !object->setProperty(propertyName, translated))
        logPropertyError(object, propertyName);
}

void TPropTrans::logPropertyError(const QObject* object, const QByteArray& propertyName) {
    logError(FormatText(u"Could not set new value for '%s' of '%s' (is class '%s')"_s,
                        {QString::fromLatin1(propertyName), namePath(object),
                         QString::fromLatin1(object->metaObject()->className())})
                 .value());
}

void TPropTrans::translateHint(QObject* object) {
    if (!hasHintProperties(object))
        return;
    const std::optional<QMetaProperty> tipProperty = stringProperty(object, "toolTip");
    const std::optional<QMetaProperty> statusProperty = stringProperty(object, "statusTip");
    const QString tip = tipProperty->read(object).toString();
    const QString status = statusProperty->read(object).toString();
    QString newTip;
    QString newStatus;
    // Only two different, non-empty parts form a "short|long" hint.
    if (!tip.isEmpty() && !status.isEmpty() && tip != status) {
        // Language files translate the hint "short|long" as a whole, as it is written in the
        // forms; a hint without an entry of its own has its parts translated one by one.
        const QString hint = tip + u'|' + status;
        // Not recorded yet, because the parts may still be found one by one.
        const QString translated = translate(hint, false);
        const qsizetype bar = translated.indexOf(u'|');
        if (translated == hint) {
            newTip = translate(tip, false);
            newStatus = translate(status, false);
            // Missing, the hint is listed whole, as the language file would hold it.
            if (newTip == tip || newStatus == status)
                TranslateText(hint);
        } else {
            // "A|B" is split at the first bar; a translation without a bar serves as both tips.
            newTip = bar < 0 ? translated : translated.left(bar);
            newStatus = bar < 0 ? translated : translated.mid(bar + 1);
        }
    } else {
        newTip = TranslateText(tip);
        // Equal tips stay equal, and an empty one stays empty since translate() returns it at
        // once.
        newStatus = status == tip ? newTip : TranslateText(status);
    }
    try {
        if (newTip != tip && !tipProperty->write(object, newTip))
            logPropertyError(object, "toolTip");
        if (newStatus != status && !statusProperty->write(object, newStatus))
            logPropertyError(object, "statusTip");
    } catch (...) {
        logPropertyError(object, "toolTip");
    }
}

void TPropTrans::translateItems(QObject* object) {
    auto* model = qobject_cast<QAbstractItemModel*>(object);
    if (!model || !isItemList(object))
        return;
    // Changing an item's text leaves the selection (a combo box's current index) as it is.
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            const QVariant value = model->data(index, Qt::DisplayRole);
            // Items without a string to display, such as icons or numbers, are left alone.
            if (value.metaType().id() != QMetaType::QString)
                continue;
            const QString text = value.toString();
            const QString translated = TranslateText(text);
            if (translated != text && !model->setData(index, translated, Qt::DisplayRole))
                logPropertyError(object, "items");
        }
}

// The order matters: plain text of text editors first, then the properties, the hint, the list
// items and last the handlers, which thus see an object already translated.
void TPropTrans::translateProperties(QObject* object, QSet<QObject*>& visited) {
    // Each object once per walk: object properties may point back up or across.
    if (!object || isExcluded(object) || visited.contains(object))
        return;
    visited.insert(object);

    const bool isTextEdit = object->inherits("QTextEdit") || object->inherits("QPlainTextEdit");
    if (isTextEdit)
        translateOneText(object, "plainText");

    const bool hasHint = hasHintProperties(object);
    const QMetaObject* meta = object->metaObject();
    // The count includes the properties of the base classes.
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QByteArray name = property.name();
        // The hint is handled as one below; a combo box's text is that of its current item.
        if (!property.isReadable() || name == "objectName" || name == "currentText" ||
            (hasHint && (name == "toolTip" || name == "statusTip")))
            continue;
        // These are views of the document already translated above; writing one back would replace
        // it again.
        if (isTextEdit && (name == "plainText" || name == "html" || name == "markdown"))
            continue;
        const QMetaType type = property.metaType();
        bool failed = false;
        try {
            if (type.id() == QMetaType::QString && property.isWritable()) {
                const QString text = property.read(object).toString();
                const QString translated = TranslateText(text);
                failed = translated != text && !property.write(object, translated);
            } else if (type.id() == QMetaType::QStringList && property.isWritable()) {
                // Writing the list resets the selection of list-like objects: keep it.
                const char* indexName = object->property("ItemIndex").isValid() ? "ItemIndex"
                                        : object->property("currentIndex").isValid()
                                            ? "currentIndex"
                                            : nullptr;
                const QVariant index = indexName ? object->property(indexName) : QVariant();
                QStringList items = property.read(object).toStringList();
                const QStringList original = items;
                for (QString& item : items)
                    item = TranslateText(item);
                // An unchanged list is not written, so the selection is not touched without need.
                if (items != original) {
                    failed = !property.write(object, items);
                    if (indexName)
                        object->setProperty(indexName, index);
                }
            } else if (type.flags().testFlag(QMetaType::PointerToQObject)) {
                QObject* sub = property.read(object).value<QObject*>();
                // A read-only pointer is followed only to a child of this object. One that leads
                // elsewhere, to a parent window for instance, would pull foreign objects into the
                // walk.
                if (sub && (property.isWritable() || sub->parent() == object))
                    translateProperties(sub, visited);
            }
        } catch (...) {
            // One failing property is logged and does not keep the rest from being translated.
            failed = true;
        }
        if (failed)
            logPropertyError(object, name);
    }
    // After the caption: a tool tip that follows the caption shows it translated already.
    translateHint(object);
    translateItems(object);
    // Every handler whose class the object inherits runs, in order of registration. The function
    // passed holds `this`, so a handler must not keep it beyond the translator's lifetime.
    for (const auto& [className, handler] : translationHandlers())
        if (object->inherits(className.constData()))
            handler(object, [this](const QString& text) { return TranslateText(text); });
}

TPropTrans* PropTrans() {
    return g_propTrans.get();
}

void SetPropTrans(std::unique_ptr<TPropTrans> propTrans) {
    // Destroys the previous translator, whose destructor may write its list of missing texts.
    g_propTrans = std::move(propTrans);
}

bool LogMissingTexts() {
    return g_logMissingTexts;
}

void SetLogMissingTexts(bool on) {
    g_logMissingTexts = on;
}

QString TranslateText(const QString& text) {
    return g_propTrans ? g_propTrans->TranslateText(text) : text;
}

// Captions and patterns alternate, so every second part is translated: in "Bitmaps (*.bmp)|*.bmp"
// only "Bitmaps" is looked up, and " (*.bmp)" is put back behind it.
QString TranslateFilter(const QString& filter) {
    QStringList parts = filter.split(u'|');
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        // "Bitmaps (*.bmp)": the text before the shown patterns is what a language file holds.
        const qsizetype shown = parts[i].lastIndexOf(QStringLiteral(" ("));
        // With no " (" in the part, or nothing in front of it, the whole part is looked up.
        parts[i] = shown > 0 ? TranslateText(parts[i].left(shown)) + parts[i].mid(shown)
                             : TranslateText(parts[i]);
    }
    return parts.join(u'|');
}

QString FormatTranslated(const QString& format, std::span<const FormatArg> args) {
    const QString translated = TranslateText(format);
    if (translated != format)
        if (std::optional<QString> text = FormatText(translated, args))
            return *text;
    return FormatText(format, args).value_or(format);
}

void TranslateComponent(QObject* component) {
    if (g_propTrans)
        g_propTrans->TranslateComponent(component);
}

void ExcludeClassFromTranslation(const QByteArray& className) {
    // Kept free of duplicates. The entry affects later walks only; texts already translated stay
    // so.
    if (!excludedClasses().contains(className))
        excludedClasses().append(className);
}

void AddTranslationHandler(const QByteArray& className, TranslationHandler handler) {
    auto& handlers = translationHandlers();
    for (auto& entry : handlers)
        if (entry.first == className) {
            // One handler per class name: the new one takes over the old one's place in the order.
            entry.second = std::move(handler);
            return;
        }
    handlers.append({className, std::move(handler)});
}

} // namespace kinetra
