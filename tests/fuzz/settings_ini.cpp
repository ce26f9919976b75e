// Settings read from INI files: the machine file through the settings store's key paths, and
// the same bytes as the user file.
#include "FuzzInput.h"

#include "platform/SettingsStore.h"

using namespace kinetra;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = WriteFuzzInput(QStringLiteral("machine.ini"), data, size);
    const SettingsStore store(path, path);
    const QString tavo5 = QStringLiteral("Software\\ORB-Software\\TAVO5");
    const QString tavo4 = QStringLiteral("SOFTWARE\\ORB-Software\\TAVO4");
    (void)store.machineKeyExists(tavo5);
    (void)store.readMachineString(tavo5, QStringLiteral("InstDir"));
    (void)store.readMachineString(tavo5, QStringLiteral("LanFile"));
    (void)store.readMachineBool(tavo4, QStringLiteral("ReducedUnits"), false);
    (void)store.readUserString(QStringLiteral("Software\\ORB-Software\\Kinetra\\ReOpen"),
                               QStringLiteral("File0"));
    (void)store.readUserInteger(QStringLiteral("Software\\ORB-Software\\Kinetra"),
                                QStringLiteral("Count"));
    return 0;
}
