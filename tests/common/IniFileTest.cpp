/*
 * Checks the INI reader on text given directly and on files written to a temporary folder. The
 * first test pins down the parsing rules, the second how bytes are decoded and which files load
 * refuses. Lookups give an optional value, so a missing key can be told from an empty one. One
 * IniFile is loaded repeatedly in the second test, so each load must replace what the one before
 * left.
 */
#include "common/IniFile.h"

#include "QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kinetra;
using namespace Qt::StringLiterals;

TEST(IniFile, SectionsKeysAndLiteralValues) {
    const IniFile ini = IniFile::fromText(u"; comment\r\n"
                                          "orphan=ignored\r\n"
                                          "[Translation]\r\n"
                                          "  Directory = C:\\Lang\\ \r\n"
                                          "MainFile=\"de,at.lan\"\r\n"
                                          "mainfile=second wins not\r\n"
                                          "Empty=\r\n"
                                          "no equals sign\r\n"
                                          "[other]\n"
                                          "List=a,b\\,c;d\n"
                                          "[TRANSLATION]\n"
                                          "Extra=1\n"_s);
    EXPECT_EQ(ini.sections(), QStringList({u"Translation"_s, u"other"_s}));
    // Section and key names match in any case, spaces around key and value are trimmed, and the
    // final backslash is kept as an ordinary character.
    EXPECT_EQ(ini.value(u"translation"_s, u"DIRECTORY"_s), u"C:\\Lang\\"_s);
    // The quotes are removed, and the first of two equal keys wins.
    EXPECT_EQ(ini.value(u"Translation"_s, u"MainFile"_s), u"de,at.lan"_s);
    EXPECT_EQ(ini.value(u"Translation"_s, u"Empty"_s), u""_s);
    EXPECT_EQ(ini.value(u"Translation"_s, u"Extra"_s), u"1"_s); // repeated section merges
    EXPECT_EQ(ini.value(u"Other"_s, u"list"_s), u"a,b\\,c;d"_s);
    EXPECT_FALSE(ini.value(u"Translation"_s, u"orphan"_s));
    EXPECT_FALSE(ini.value(u"Missing"_s, u"Directory"_s));
    EXPECT_EQ(ini.value(u"Missing"_s, u"Directory"_s, u"x"_s), u"x"_s);
    // Keys keep the order and spelling of their first appearance; the line without an equals sign
    // adds none.
    EXPECT_EQ(ini.keys(u"translation"_s),
              QStringList({u"Directory"_s, u"MainFile"_s, u"Empty"_s, u"Extra"_s}));
}

TEST(IniFile, ReadsEncodingsAndRefusesBadFiles) {
    QTemporaryDir dir;
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        // ASSERT_TRUE would not compile here, as it needs a function returning void.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    IniFile ini;
    // Without a byte order mark these bytes are read as Windows-1252, where 0x80 is the euro sign.
    // The literal is split before the "e" because a hex escape would otherwise take it in as
    // another digit.
    ASSERT_TRUE(ini.load(write(u"1252.ini"_s, "[S]\nName=Gr\xF6\xDF"
                                              "e \x80\n")));
    EXPECT_EQ(ini.value(u"S"_s, u"Name"_s), u"Größe €"_s);
    ASSERT_TRUE(ini.load(write(u"utf8.ini"_s, "\xEF\xBB\xBF[S]\nName=Gr\xC3\xB6\xC3\x9F"
                                              "e\n")));
    EXPECT_EQ(ini.value(u"S"_s, u"Name"_s), u"Größe"_s);

    EXPECT_FALSE(ini.load(dir.filePath(u"missing.ini"_s)));
    // A failed load also drops the values read before.
    EXPECT_TRUE(ini.isEmpty());
    EXPECT_FALSE(ini.load(dir.path())); // a folder
    QFile big(dir.filePath(u"big.ini"_s));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // Resizing makes the file one byte too large without writing its contents.
    ASSERT_TRUE(big.resize(IniFile::kMaxFileSize + 1));
    big.close();
    EXPECT_FALSE(ini.load(big.fileName()));
}
