/*
 * Runs the settings store against an INI file laid out like registry keys and a user file in a
 * temporary folder. The fixture writes the machine file and points two environment variables at
 * the folder before a test creates a store, since a store made without arguments takes its paths
 * from them. The tests then look values up under varied spellings, write user values through one
 * store and read them through another, and start the common services from the same settings. Those
 * services and the reduced units flag are process-wide, so they are reset after each test.
 */
#include "platform/SettingsStore.h"

#include "common/PropTrans.h"
#include "common/UnitSystem.h"
#include "platform/CommonServices.h"

#include "QtPrinters.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kinetra;
using namespace Qt::StringLiterals;

namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_machineFile = m_dir.filePath(u"etc/machine.ini"_s);
        QDir().mkpath(m_dir.filePath(u"etc"_s));
        QFile file(m_machineFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // InstDir ends in a backslash right before the line break and DirPostProc contains a
        // comma. An INI reader that handles escapes or lists would change both, while the tests
        // expect them back exactly as written. LanFile names a file that is not created here; the
        // test that needs it writes it.
        file.write("[Software\\ORB-Software\\TAVO5]\n"
                   "InstDir=C:\\Programs\\TAVO\\\n"
                   "LanFile=" +
                   m_dir.filePath(u"de.lan"_s).toUtf8() +
                   "\n"
                   "[SOFTWARE\\ORB-Software\\TAVO4]\n"
                   "ReducedUnits=1\n"
                   "Translation=\n"
                   "[Software\\ORB-Software]\n"
                   "DirPostProc=/opt/post,proc/\n");
        file.close();
        qputenv("KINETRA_MACHINE_CONFIG", QFile::encodeName(m_machineFile));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(u"config"_s)));
    }
    // The environment and the services outlive the fixture object, and the machine file's
    // ReducedUnits=1 switches the units for the whole process. Without this reset a later test
    // would start with them.
    void TearDown() override {
        qunsetenv("KINETRA_MACHINE_CONFIG");
        qunsetenv("XDG_CONFIG_HOME");
        StopCommonServices();
        SetReducedUnits(false);
    }

    QTemporaryDir m_dir;
    QString m_machineFile;
};

} // namespace

TEST_F(SettingsStoreTest, MachineValuesWithoutRegardToCase) {
    const SettingsStore store;
    EXPECT_EQ(store.machineFile(), m_machineFile);
    EXPECT_EQ(store.userFile(), m_dir.filePath(u"config/kinetra/user.ini"_s));

    EXPECT_EQ(store.readMachineString(u"Software\\ORB-Software\\TAVO5"_s, u"InstDir"_s),
              u"C:\\Programs\\TAVO\\"_s);
    // Leading and trailing separators, forward slashes and letter case make no difference to which
    // key is found.
    EXPECT_EQ(store.readMachineString(u"\\software/orb-software\\tavo5\\"_s, u"INSTDIR"_s),
              u"C:\\Programs\\TAVO\\"_s);
    EXPECT_EQ(store.readMachineString(u"Software\\ORB-Software"_s, u"DirPostProc"_s),
              u"/opt/post,proc/"_s);
    EXPECT_TRUE(store.readMachineBool(u"Software\\ORB-Software\\TAVO4"_s, u"reducedunits"_s));
    EXPECT_TRUE(store.machineKeyExists(u"software\\orb-software\\tavo4"_s));
    EXPECT_FALSE(store.machineKeyExists(u"Software\\ORB-Software\\TAVO6"_s));
    // A value missing from an existing key gives an empty optional, which is distinct from a value
    // that is present but empty.
    EXPECT_FALSE(store.readMachineString(u"Software\\ORB-Software\\TAVO5"_s, u"DefMap"_s));
    EXPECT_FALSE(store.readMachineBool(u"Software\\ORB-Software\\TAVO5"_s, u"InstDir"_s));
    // The last argument is the answer for a value that is not there; the InstDir text above is
    // there but does not read as true.
    EXPECT_TRUE(store.readMachineBool(u"Software\\Missing"_s, u"X"_s, true));

    // No machine file at all: nothing is there, nothing breaks.
    const SettingsStore empty(m_dir.filePath(u"none.ini"_s), m_dir.filePath(u"user.ini"_s));
    EXPECT_FALSE(empty.readMachineString(u"Software\\ORB-Software\\TAVO5"_s, u"InstDir"_s));
}

TEST_F(SettingsStoreTest, UserValuesRoundTripAndMachineFileIsNeverWritten) {
    // Taken before any write, so that the comparison at the end covers the whole file byte by
    // byte.
    const QByteArray machineBefore = [&] {
        QFile file(m_machineFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const QString key = u"\\Software\\ORB-Software\\Kinetra\\ReOpen"_s;
    {
        // The inner block destroys this store before the next one is made, so the values read
        // below must have come through the file.
        SettingsStore store;
        EXPECT_FALSE(store.userValueExists(key, u"MaxCount"_s));
        EXPECT_TRUE(store.writeUserInteger(key, u"MaxCount"_s, 10));
        EXPECT_TRUE(store.writeUserString(key, u"Entry0"_s, u"C:\\films\\a,b.fid"_s));
        // Another spelling of the same key and value overwrites, not duplicates.
        EXPECT_TRUE(
            store.writeUserInteger(u"software/orb-software/kinetra/reopen"_s, u"maxcount"_s, 5));
    }
    const SettingsStore store; // a second instance sees the same values
    EXPECT_EQ(store.readUserInteger(key, u"MaxCount"_s), 5);
    EXPECT_EQ(store.readUserString(key, u"ENTRY0"_s), u"C:\\films\\a,b.fid"_s);
    EXPECT_FALSE(store.readUserInteger(key, u"Entry0"_s)); // not an integer
    SettingsStore writable;
    EXPECT_TRUE(writable.deleteUserValue(key, u"entry0"_s));
    // This store was created, and had read Entry0, before the other instance deleted it, so it
    // must not answer from values it remembered.
    EXPECT_FALSE(store.userValueExists(key, u"Entry0"_s));

    EXPECT_TRUE(QFileInfo::exists(m_dir.filePath(u"config/kinetra/user.ini"_s)));
    QFile machine(m_machineFile);
    ASSERT_TRUE(machine.open(QIODevice::ReadOnly));
    EXPECT_EQ(machine.readAll(), machineBefore);
}

TEST_F(SettingsStoreTest, CommonServicesReadTheMachineSettings) {
    QFile lan(m_dir.filePath(u"de.lan"_s));
    ASSERT_TRUE(lan.open(QIODevice::WriteOnly));
    lan.write("Open\tOffen\n");
    lan.close();
    // The first lookup of "Open" is meant to find no translation, so logging of missing texts is
    // off until the end of the test.
    SetLogMissingTexts(false);

    StartCommonServices(SettingsStore());
    EXPECT_TRUE(ReducedUnits());
    ASSERT_NE(PropTrans(), nullptr);
    // The empty "Translation" value under TAVO4 loads nothing ...
    EXPECT_EQ(TranslateText(u"Open"_s), u"Open"_s);
    // ... until the main window's translator points at "LanFile" under TAVO5.
    PropTrans()->setRegKey(u"LanFile"_s);
    // The path leaves out the leading "Software\" that the section has in the machine file.
    PropTrans()->setRegPath(u"ORB-Software\\TAVO5"_s);
    EXPECT_EQ(TranslateText(u"Open"_s), u"Offen"_s);
    StopCommonServices();
    EXPECT_EQ(PropTrans(), nullptr);
    SetLogMissingTexts(true);
}
