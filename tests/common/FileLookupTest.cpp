#include "common/FileLookup.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace kinetra;
using namespace Qt::StringLiterals;

// #21: the library and the default settings file follow one rule, with or without a trailing
// separator on the installation folder.
TEST(FileLookup, InstallFolderPaths) {
    struct Case {
        QString instDir;
        QString expected;
    };
    const Case cases[] = {
        {u"/opt/kinetra/"_s, u"/opt/kinetra/TAVO5/Kinetra.kfg"_s},
        {u"/opt/kinetra"_s, u"/opt/kinetra/TAVO5/Kinetra.kfg"_s},
        {u"C:\\Programs\\ORB\\"_s, u"C:/Programs/ORB/TAVO5/Kinetra.kfg"_s},
        {u"C:\\Programs\\ORB"_s, u"C:/Programs/ORB/TAVO5/Kinetra.kfg"_s},
        {QString(), u"TAVO5/Kinetra.kfg"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InInstallFolder(c.instDir, u"TAVO5\\Kinetra.kfg"_s), c.expected)
            << c.instDir.toStdString();
}
