/*
 * Exercises the translation table from file to translated text. Tests write small tab-separated
 * language files into a temporary folder, load them into a table and look texts up; others let the
 * table find its file by itself, feed it damaged files or read back the list of texts it could not
 * translate. The last test installs a table globally, where the formatting function finds it. That
 * global table and the switch for recording missing texts are shared by all tests, so the fixture
 * resets them after each one.
 */
#include "common/PropTrans.h"

#include "common/TextCodec.h"

#include "QtPrinters.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zlib.h>

using namespace kinetra;
using namespace Qt::StringLiterals;

namespace {

// Gives each test one folder for its language files and a second one that stands for the program's
// folder and is left empty.
class PropTransTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Both settings outlive a test; without this a German table would translate texts in the
        // tests that follow.
        SetPropTrans(nullptr);
        SetLogMissingTexts(true);
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Hands back the full path, so a call can be nested in LoadLanguageFile(). The file is closed
    // when the function returns, before anyone reads it.
    QString write(const QString& name, const QByteArray& bytes) const {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    QString writeGzip(const QString& name, const QByteArray& bytes) const {
        // Mode 1 asks zlib for its fastest compression, which is enough here and keeps the large
        // files quick.
        gzFile file = gzopen(QFile::encodeName(path(name)).constData(), "wb1");
        EXPECT_NE(file, nullptr);
        EXPECT_EQ(gzwrite(file, bytes.constData(), unsigned(bytes.size())), int(bytes.size()));
        gzclose(file);
        return path(name);
    }

    // A table that finds no file of its own: the program lies in an empty folder.
    std::unique_ptr<TPropTrans> emptyTable() const {
        return std::make_unique<TPropTrans>(TPropTrans::MachineValueReader(),
                                            m_program.filePath(u"kinetra"_s));
    }

    QTemporaryDir m_dir;
    QTemporaryDir m_program;
};

// The mixed line ends must both be accepted. The euro sign exists in Windows-1252 but not in
// Latin-1, so decoding with the wrong one of the two shows.
const QString kGerman = u"Open\tÖffnen\r\nSave as\tSpeichern unter\nClose\tSchließen €\n"_s;

} // namespace

TEST_F(PropTransTest, ReadsEveryEncodingPlainOrCompressed) {
    // Such an encoder writes the byte order mark only at the start of its output. That is why the
    // compressed case below makes a new one instead of using this one twice.
    QStringEncoder utf16le(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    QStringEncoder utf16be(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom);
    const QByteArray utf8 = kGerman.toUtf8();
    const struct {
        const char* name;
        QByteArray bytes;
        bool compressed;
    } files[] = {
        {"utf8-bom.lan", "\xEF\xBB\xBF" + utf8, false},
        {"utf8.lan", utf8, false},
        {"utf16le.lan", utf16le.encode(kGerman), false},
        {"utf16be.lan", utf16be.encode(kGerman), false},
        {"cp1252.lan", EncodeWindows1252(kGerman), false},
        {"gzip-utf16le.lan",
         QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom).encode(kGerman),
         true},
        {"gzip-cp1252.lan", EncodeWindows1252(kGerman), true},
    };
    for (const auto& f : files) {
        const QString name = QString::fromLatin1(f.name);
        const QString file = f.compressed ? writeGzip(name, f.bytes) : write(name, f.bytes);
        auto table = emptyTable();
        table->LoadLanguageFile(file);
        EXPECT_EQ(table->textCount(), 3) << f.name;
        EXPECT_EQ(table->TranslateText(u"Open"_s), u"Öffnen"_s) << f.name;
        EXPECT_EQ(table->TranslateText(u"Close"_s), u"Schließen €"_s) << f.name;
    }
}

TEST_F(PropTransTest, LookupRules) {
    auto table = emptyTable();
    // The first tab splits a line, so Tab gives the rest including its second tab. Of two entries
    // for Open the first wins, an empty translation counts as none, and a line without a tab is
    // skipped. The last entry would turn Offen back into Open if a result were looked up again.
    table->LoadLanguageFile(write(u"de.lan"_s, "Open\tOffen\n"
                                               "Empty\t\n"
                                               "No tab here\n"
                                               "Tab\tin\tvalue\n"
                                               "Open\tSecond\n"
                                               "Offen\tOpen\n"));
    const struct {
        QString text;
        QString translation;
    } cases[] = {
        {u"Open"_s, u"Offen"_s},
        {u" Open \r\n"_s, u" Offen \r\n"_s}, // trimmed lookup keeps blanks and line breaks
        {u"\tOpen"_s, u"\tOffen"_s},
        {u"open"_s, u"open"_s}, // case-sensitive
        {u"Empty"_s, u"Empty"_s},
        {u"No tab here"_s, u"No tab here"_s},
        {u"Tab"_s, u"in\tvalue"_s},
        {u""_s, u""_s},
        {u"   "_s, u"   "_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(table->TranslateText(c.text), c.translation) << c.text.toStdString();
}

TEST_F(PropTransTest, MissingTextsFileLeavesOutSymbolsAndTranslations) {
    const QString lan = write(u"de.lan"_s, "Open\tOffen\n");
    {
        // The table lives only in this block. The file of missing texts is read after it, so it
        // must be complete once the table is destroyed.
        auto table = emptyTable();
        table->LoadLanguageFile(lan);
        for (const QString& text :
             {u"Zoom"_s, u" Zoom "_s, u"12.5 %"_s, u"x"_s, u"Offen"_s, u"(1:\\)"_s, u"Print"_s})
            table->TranslateText(text);
        // The list is sorted and trimmed, so Zoom with and without blanks is one entry, and the
        // single letter x is left out. Offen, although itself a translation, and the texts without
        // words are still listed here; only the file drops them.
        EXPECT_EQ(table->missingTexts(),
                  QStringList({u"(1:\\)"_s, u"12.5 %"_s, u"Offen"_s, u"Print"_s, u"Zoom"_s}));
    }
    QFile missing(lan + u".missing"_s);
    ASSERT_TRUE(missing.open(QIODevice::ReadOnly));
    // Each line holds the text, a tab and an empty translation, ready to be filled in.
    EXPECT_EQ(DecodeUnicodeText(missing.readAll()), u"Print\t\r\nZoom\t\r\n"_s);
    missing.close();

    // Switched off, nothing is recorded and the old file stays as it is.
    SetLogMissingTexts(false);
    {
        auto table = emptyTable();
        table->LoadLanguageFile(lan);
        table->TranslateText(u"Other"_s);
        EXPECT_TRUE(table->missingTexts().isEmpty());
    }
    EXPECT_TRUE(QFile::exists(lan + u".missing"_s));
}

// A failed load must not cost the user the translations already in force, whatever the reason for
// the failure.
TEST_F(PropTransTest, BadFilesKeepThePreviousTable) {
    QByteArray damaged;
    {
        // The repetition makes the compressed file long enough to be cut in half and to be damaged
        // at byte 20, which lies behind the ten-byte gzip header.
        const QString good = writeGzip(u"good.gz"_s, QByteArray("Open\tOffen\n").repeated(2000));
        QFile file(good);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        damaged = file.readAll();
    }
    QByteArray corrupted = damaged;
    // The XOR flips four bits, so the byte differs from before whatever it was.
    corrupted[20] = char(corrupted[20] ^ 0x55);
    QFile huge(path(u"huge.lan"_s));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // Gives a file one byte over the limit without writing its contents.
    ASSERT_TRUE(huge.resize(TPropTrans::kMaxLanguageFileSize + 1));
    huge.close();
    // Compresses to little but expands beyond the limit.
    const QString bomb =
        writeGzip(u"bomb.lan"_s, QByteArray(int(TPropTrans::kMaxLanguageFileSize) + 10, 'a'));

    // The length 15 is given for binary.lan because a plain C string would end at the zero byte:
    // 12 bytes of text, then three control bytes. Its entry for Open looks valid, so taking over a
    // part of the file would show. A folder and a missing path close the list.
    const QString badFiles[] = {
        write(u"truncated.lan"_s, damaged.left(damaged.size() / 2)),
        write(u"corrupted.lan"_s, corrupted),
        write(u"binary.lan"_s, QByteArray("Open\tBinary\n\0\x01\x02", 15)),
        huge.fileName(),
        bomb,
        m_dir.path(),
        path(u"missing.lan"_s),
    };
    auto table = emptyTable();
    table->LoadLanguageFile(write(u"de.lan"_s, "Open\tOffen\n"));
    for (const QString& bad : badFiles) {
        table->LoadLanguageFile(bad);
        // The name follows the latest attempt even though the texts still come from the earlier
        // file.
        EXPECT_EQ(table->LanguageFileName(), bad);
        EXPECT_EQ(table->TranslateText(u"Open"_s), u"Offen"_s) << bad.toStdString();
    }
}

// Walks down the search order: an ini file beside the program, a language file beside it, then the
// machine settings. Each step uses a folder that lacks what the earlier steps would find.
TEST_F(PropTransTest, LocatesTheLanguageFile) {
    const QString full = write(u"full.lan"_s, "Open\tFull\n");
    write(u"named.lan"_s, "Open\tNamed\n");
    write(u"beside.lan"_s, "Open\tBeside\n");
    const auto programIn = [](const QTemporaryDir& dir) { return dir.filePath(u"kinetra"_s); };

    // An ini file beside the program: a full MainFile ignores Directory.
    QTemporaryDir withIni;
    QFile ini(withIni.filePath(u"Kinetra.INI"_s)); // found without regard to case
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Translation]\nDirectory=/nowhere/\nMainFile=" + full.toUtf8() + "\n");
    ini.close();
    EXPECT_EQ(TPropTrans({}, programIn(withIni)).TranslateText(u"Open"_s), u"Full"_s);

    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The directory is given without a closing slash here, so the table has to add one before the
    // file name.
    ini.write("[Translation]\nDirectory=" + m_dir.path().toUtf8() + "\nMainFile=named.lan\n");
    ini.close();
    EXPECT_EQ(TPropTrans({}, programIn(withIni)).TranslateText(u"Open"_s), u"Named"_s);

    // Else the ".lan" file beside the program.
    QTemporaryDir withLan;
    QFile::copy(path(u"beside.lan"_s), withLan.filePath(u"kinetra.lan"_s));
    EXPECT_EQ(TPropTrans({}, programIn(withLan)).TranslateText(u"Open"_s), u"Beside"_s);

    // Else the machine settings, asked with the key path and value name in force.
    QStringList asked;
    // Answers for one value name only and notes each question, so the test sees what was asked and
    // in which order.
    const auto machine = [&](const QString& keyPath, const QString& valueName) {
        asked.append(keyPath + u'|' + valueName);
        return valueName == u"LanFile" ? std::optional<QString>(full) : std::nullopt;
    };
    TPropTrans table(machine, programIn(m_program));
    EXPECT_EQ(table.TranslateText(u"Open"_s), u"Open"_s);
    table.setRegKey(u"LanFile"_s);
    table.setRegPath(u"ORB-Software\\TAVO5"_s);
    EXPECT_EQ(table.TranslateText(u"Open"_s), u"Full"_s);
    // No text is looked up between the two setters, yet both combinations were asked. So each
    // setter searches again at once, the second even though the first had already found a file.
    EXPECT_EQ(asked, QStringList({u"Software\\ORB-Software\\TAVO4|Translation"_s,
                                  u"Software\\ORB-Software\\TAVO4|LanFile"_s,
                                  u"Software\\ORB-Software\\TAVO5|LanFile"_s}));

    // Nothing found: English texts, and no file written anywhere.
    SetLogMissingTexts(true);
    {
        TPropTrans nothing({}, programIn(m_program));
        EXPECT_EQ(nothing.TranslateText(u"Open"_s), u"Open"_s);
        EXPECT_TRUE(nothing.LanguageFileName().isEmpty());
    }
    // The table is gone by now, with recording on and one text untranslated, and still no list was
    // written, as there is no language file to put it beside.
    EXPECT_TRUE(QDir(m_program.path()).isEmpty());
}

TEST_F(PropTransTest, FormatTranslatedFallsBackToTheEnglishPattern) {
    EXPECT_EQ(FormatTranslated(u"File %s does not exist."_s, {u"a.fid"_s}),
              u"File a.fid does not exist."_s);
    auto table = emptyTable();
    table->LoadLanguageFile(write(u"de.lan"_s, "File %s does not exist.\tDatei %s fehlt.\n"
                                               "Line %d of %s\tZeile %s von %d\n"
                                               "Step %d\tSchritt %d von %d\n"));
    // Ownership moves to the global slot; the local pointer is empty afterwards.
    SetPropTrans(std::move(table));
    EXPECT_EQ(FormatTranslated(u"File %s does not exist."_s, {u"a.fid"_s}),
              u"Datei a.fid fehlt."_s);
    // The German pattern swaps the placeholders, so %s would receive the number 3. That mismatch
    // selects the English pattern, as does the next case, whose translation wants two numbers
    // where one is given.
    EXPECT_EQ(FormatTranslated(u"Line %d of %s"_s, {3, u"a.fid"_s}), u"Line 3 of a.fid"_s);
    EXPECT_EQ(FormatTranslated(u"Step %d"_s, {3}), u"Step 3"_s);
    // A broken English pattern comes back unfilled rather than crashing.
    EXPECT_EQ(FormatTranslated(u"Broken %d %d"_s, {3}), u"Broken %d %d"_s);
}
