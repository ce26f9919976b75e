/*
 * Checks that input is opened from regular files, directly or through a link, while FIFOs,
 * devices, folders and dangling links are turned away. A helper object builds one of each kind in
 * its own temporary folder, and each test makes a fresh one. The first test sends them through the
 * opener and then sends the refused ones through the ini and language loaders too, which must stay
 * empty. The second test checks the size limit for reading a whole file.
 */
#include "common/InputFile.h"

#include "QtPrinters.h"
#include "common/IniFile.h"
#include "common/PropTrans.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kinetra;
using namespace Qt::StringLiterals;

namespace {

// A regular file, and the special files a user or a film may name instead. // #22
struct SpecialFiles {
    // Must stay the first member: the paths below are initialised from it in declaration order,
    // and it is destroyed last, taking the files with it.
    QTemporaryDir dir;
    QString regular = dir.filePath(u"plain.ini"_s);
    QString link = dir.filePath(u"link.ini"_s);
    QString fifo = dir.filePath(u"fifo.ini"_s);
    QString folder = dir.filePath(u"folder.ini"_s);
    QString dangling = dir.filePath(u"dangling.ini"_s);

    SpecialFiles() {
        QFile file(regular);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[a]\nb=c\n");
        file.close();
        EXPECT_TRUE(QFile::link(regular, link));
        EXPECT_TRUE(QFile::link(dir.filePath(u"gone"_s), dangling));
        // Nobody writes to this FIFO, so a plain blocking open for reading would hang the test
        // instead of failing it.
        EXPECT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        EXPECT_TRUE(QDir(dir.path()).mkdir(u"folder.ini"_s));
    }
};

} // namespace

TEST(InputFile, OpensOnlyRegularFilesAndNeverWaits) { // #22
    SpecialFiles files;
    const struct {
        QString path;
        const char* error; // nullptr: opens
    } cases[] = {
        {files.regular, nullptr},
        {files.link, nullptr},
        {files.fifo, "is not a regular file"},
        {u"/dev/zero"_s, "is not a regular file"},
        {files.folder, "is not a regular file"},
        {files.dangling, "does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QFile file;
        QString error;
        const bool opened = InputFile::open(file, c.path, error);
        EXPECT_EQ(opened, c.error == nullptr);
        if (c.error) {
            // The message must begin with the path as the caller gave it, so the user can tell
            // which file is meant.
            EXPECT_TRUE(error.startsWith(c.path)) << error.toStdString();
            EXPECT_TRUE(error.contains(QLatin1StringView(c.error))) << error.toStdString();
            EXPECT_FALSE(IniFile().load(c.path));
            TPropTrans translation({}, u"/nonexistent/kinetra"_s);
            translation.LoadLanguageFile(c.path);
            EXPECT_EQ(translation.textCount(), 0);
        } else {
            EXPECT_EQ(file.readAll(), QByteArray("[a]\nb=c\n"));
            // The opened file must also allow random access after it was read to its end.
            EXPECT_TRUE(file.seek(1));
        }
    }
}

TEST(InputFile, ReadAllKeepsToItsBound) { // #22
    SpecialFiles files;
    QString error;
    EXPECT_EQ(InputFile::readAll(files.regular, 8, error), QByteArray("[a]\nb=c\n"));
    // The file holds 8 bytes, so a limit of 8 still reads it whole and 7 refuses it; nothing is
    // cut short to fit.
    EXPECT_FALSE(InputFile::readAll(files.regular, 7, error));
    EXPECT_EQ(error, files.regular + u" is larger than 7 bytes, more than such a file holds"_s);
    // This device never ends. The expected message names its kind and not the size, so the limit
    // is not what stops it.
    EXPECT_FALSE(InputFile::readAll(u"/dev/zero"_s, 1 << 20, error));
    EXPECT_EQ(error, u"/dev/zero is not a regular file"_s);
}
