#pragma once

#include "common/PropTrans.h"

#include <QString>

#include <memory>
#include <optional>

namespace kinetra {

class IniFile;

// Machine-wide and per-user settings under registry-like key paths ("Software\ORB-Software\TAVO5",
// a leading "\" and "/" separators accepted) and value names, both compared without regard to
// case.
//
// Machine scope: an ini file whose sections are key paths, e.g.
//     [Software\ORB-Software\TAVO5]
//     InstDir=/opt/kinetra/
// read once when the store is made and never written. Values are kept literally.
// User scope: one ini file written through QSettings; every call reads or writes the file, so
// several running instances share it.
class SettingsStore {
public:
    // $KINETRA_MACHINE_CONFIG, else /etc/xdg/kinetra/machine.ini, and
    // $XDG_CONFIG_HOME/kinetra/user.ini ($HOME/.config when XDG_CONFIG_HOME is unset).
    SettingsStore();
    SettingsStore(const QString& machineFile, const QString& userFile);

    static QString defaultMachineFile();
    static QString defaultUserFile();
    const QString& machineFile() const { return m_machineFile; }
    const QString& userFile() const { return m_userFile; }

    bool machineKeyExists(const QString& keyPath) const;
    // Empty when the key or the value is missing (also when the machine file is).
    std::optional<QString> readMachineString(const QString& keyPath,
                                             const QString& valueName) const;
    // A non-zero integer or "true"/"yes"/"on" is true, zero or "false"/"no"/"off" false;
    // `fallback` when missing or anything else.
    bool readMachineBool(const QString& keyPath, const QString& valueName,
                         bool fallback = false) const;
    // readMachineString as a function for TPropTrans; it keeps the machine values it needs.
    TPropTrans::MachineValueReader machineValueReader() const;

    bool userValueExists(const QString& keyPath, const QString& valueName) const;
    std::optional<QString> readUserString(const QString& keyPath, const QString& valueName) const;
    // Empty when missing or not an integer.
    std::optional<int> readUserInteger(const QString& keyPath, const QString& valueName) const;
    // Creates the key when missing. False when the file cannot be written.
    bool writeUserString(const QString& keyPath, const QString& valueName, const QString& value);
    bool writeUserInteger(const QString& keyPath, const QString& valueName, int value);
    bool deleteUserValue(const QString& keyPath, const QString& valueName);

private:
    QString userKey(const QString& keyPath, const QString& valueName) const;
    bool writeUser(const QString& keyPath, const QString& valueName, const QVariant& value);

    QString m_machineFile;
    QString m_userFile;
    std::shared_ptr<const IniFile> m_machine;
};

} // namespace kinetra
