/*
 * Looks up settings in two ini files, one for the machine and one for the user. The machine file
 * is parsed once in the constructor into a shared, constant IniFile, which the machine readers and
 * the function from machineValueReader() search. User calls open a QSettings on the file each time
 * and find the stored spelling of a key through userKey(). Writes and deletions both end in
 * writeUser(), which reports whether the file took the change.
 */
#include "platform/SettingsStore.h"

#include "common/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace kinetra {

using namespace Qt::StringLiterals;

namespace {

// "\Software\A\" and "Software/A" name the same key.
QString normalizedKeyPath(const QString& keyPath, QChar separator) {
    // Splitting without empty parts drops leading, trailing and doubled separators:
    // "/Software//A/" gives the parts "Software" and "A". Case is kept, so callers compare without
    // regard to it.
    QString path = keyPath;
    path.replace(u'/', u'\\');
    const QStringList parts = path.split(u'\\', Qt::SkipEmptyParts);
    return parts.join(separator);
}

std::optional<QString> machineValue(const IniFile& ini, const QString& keyPath,
                                    const QString& valueName) {
    const QString wanted = normalizedKeyPath(keyPath, u'\\');
    const QStringList sections = ini.sections();
    // Two sections may name the same key in different spellings. A matching section that lacks the
    // value does not end the search, so the first one that has it wins.
    for (const QString& section : sections)
        if (normalizedKeyPath(section, u'\\').compare(wanted, Qt::CaseInsensitive) == 0)
            if (std::optional<QString> value = ini.value(section, valueName))
                return value;
    return std::nullopt;
}

} // namespace

SettingsStore::SettingsStore()
    : SettingsStore(defaultMachineFile(), defaultUserFile()) {}

SettingsStore::SettingsStore(const QString& machineFile, const QString& userFile)
    : m_machineFile(machineFile)
    , m_userFile(userFile) {
    auto ini = std::make_shared<IniFile>();
    ini->load(machineFile); // a missing machine file means no machine values
    m_machine = std::move(ini);
}

QString SettingsStore::defaultMachineFile() {
    // A variable that is set but empty counts as unset.
    const QString path = qEnvironmentVariable("KINETRA_MACHINE_CONFIG");
    return path.isEmpty() ? u"/etc/xdg/kinetra/machine.ini"_s : path;
}

QString SettingsStore::defaultUserFile() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + u"/.config"_s;
    return base + u"/kinetra/user.ini"_s;
}

bool SettingsStore::machineKeyExists(const QString& keyPath) const {
    const QString wanted = normalizedKeyPath(keyPath, u'\\');
    const QStringList sections = m_machine->sections();
    for (const QString& section : sections)
        if (normalizedKeyPath(section, u'\\').compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

std::optional<QString> SettingsStore::readMachineString(const QString& keyPath,
                                                        const QString& valueName) const {
    return machineValue(*m_machine, keyPath, valueName);
}

bool SettingsStore::readMachineBool(const QString& keyPath, const QString& valueName,
                                    bool fallback) const {
    const std::optional<QString> value = readMachineString(keyPath, valueName);
    if (!value)
        return fallback;
    // The number is tried first, so "2" and "-1" are true and "0" is false. Text that is neither a
    // decimal integer nor one of the words below, such as "maybe", gives the fallback.
    bool isNumber = false;
    const qlonglong number = value->toLongLong(&isNumber);
    if (isNumber)
        return number != 0;
    const QString word = value->toLower();
    if (word == u"true" || word == u"yes" || word == u"on")
        return true;
    if (word == u"false" || word == u"no" || word == u"off")
        return false;
    return fallback;
}

TPropTrans::MachineValueReader SettingsStore::machineValueReader() const {
    // The capture shares ownership of the parsed file, so the function keeps working after this
    // store is gone.
    return [ini = m_machine](const QString& keyPath, const QString& valueName) {
        return machineValue(*ini, keyPath, valueName);
    };
}

QString SettingsStore::userKey(const QString& keyPath, const QString& valueName) const {
    // QSettings separates groups with "/", so "\Software\A" and "X" become "Software/A/X". If the
    // file already holds that key in another case, its spelling is returned, so that a write
    // replaces the entry instead of adding a second one beside it.
    const QString wanted = normalizedKeyPath(keyPath, u'/') + u'/' + valueName;
    const QSettings settings(m_userFile, QSettings::IniFormat);
    const QStringList keys = settings.allKeys();
    for (const QString& key : keys)
        if (key.compare(wanted, Qt::CaseInsensitive) == 0)
            return key;
    return wanted;
}

bool SettingsStore::userValueExists(const QString& keyPath, const QString& valueName) const {
    return readUserString(keyPath, valueName).has_value();
}

std::optional<QString> SettingsStore::readUserString(const QString& keyPath,
                                                     const QString& valueName) const {
    const QSettings settings(m_userFile, QSettings::IniFormat);
    const QVariant value = settings.value(userKey(keyPath, valueName));
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

std::optional<int> SettingsStore::readUserInteger(const QString& keyPath,
                                                  const QString& valueName) const {
    const std::optional<QString> text = readUserString(keyPath, valueName);
    // This stays false when the text is missing, so a missing value, a word and a number beyond
    // the range of int, such as 3000000000, all end as empty.
    bool ok = false;
    const int value = text ? text->toInt(&ok) : 0;
    return ok ? std::optional<int>(value) : std::nullopt;
}

bool SettingsStore::writeUser(const QString& keyPath, const QString& valueName,
                              const QVariant& value) {
    QDir().mkpath(QFileInfo(m_userFile).absolutePath());
    QSettings settings(m_userFile, QSettings::IniFormat);
    const QString key = userKey(keyPath, valueName);
    // An invalid QVariant is the request to remove the key; deleteUserValue() passes one.
    if (value.isValid())
        settings.setValue(key, value);
    else
        settings.remove(key);
    // Without the sync the change would be written later, and status() could not yet tell of a
    // failed write.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool SettingsStore::writeUserString(const QString& keyPath, const QString& valueName,
                                    const QString& value) {
    return writeUser(keyPath, valueName, value);
}

bool SettingsStore::writeUserInteger(const QString& keyPath, const QString& valueName, int value) {
    return writeUser(keyPath, valueName, value);
}

bool SettingsStore::deleteUserValue(const QString& keyPath, const QString& valueName) {
    return writeUser(keyPath, valueName, QVariant());
}

} // namespace kinetra
