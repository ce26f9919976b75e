/*
 * Checks that output replaces regular files as a whole and leaves other kinds of target untouched.
 * The first test writes to each kind of path in one folder and then looks for side effects: a
 * changed link target, a replaced link or stray files. The second drops a half-written file and
 * expects the previous contents.
 */
#include "common/OutputFile.h"

#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kinetra;
using namespace Qt::StringLiterals;

namespace {

// The marker text keeps an unreadable or absent file apart from an empty one.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Returns void because ASSERT_TRUE needs that; a failure ends this helper only, not the calling
// test.
void put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(OutputFile, ReplacesRegularFilesAndRefusesEverythingElse) { // #22
    QTemporaryDir dir;
    const QString film = dir.filePath(u"wall.fid"_s);
    put(film, "film");
    const QString existing = dir.filePath(u"old.png"_s);
    put(existing, "old");
    const QString link = dir.filePath(u"link.png"_s);
    // The link leads to wall.fid, so writing through it would overwrite that file, which is
    // compared at the end.
    ASSERT_TRUE(QFile::link(film, link));
    const QString fifo = dir.filePath(u"fifo.png"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"folder.png"_s));
    const struct {
        QString path;
        const char* error; // nullptr: written
    } cases[] = {
        {dir.filePath(u"new.png"_s), nullptr},
        {existing, nullptr},
        {link, "is a symbolic link; it is not written through"},
        {fifo, "is not a regular file"},
        {dir.filePath(u"folder.png"_s), "is not a regular file"},
        {dir.filePath(u"missing/x.png"_s), "cannot be written"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QString error;
        EXPECT_EQ(OutputFile::write(c.path, "new", error), c.error == nullptr);
        if (c.error) {
            // Only the beginning is compared, so a message may go on with further detail.
            EXPECT_TRUE(error.startsWith(c.path + u' ' + QLatin1StringView(c.error)))
                << error.toStdString();
        } else {
            EXPECT_EQ(contents(c.path), "new");
        }
    }
    EXPECT_EQ(contents(film), "film");
    // The link must also still be a link. The five entries counted below are wall.fid, old.png,
    // new.png, link.png and the FIFO, which QDir::System brings in; the folder is not counted.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // Nothing is left behind beside the targets.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden).size(), 5);
}

TEST(OutputFile, AnUncommittedFileLeavesTheTargetAlone) { // #22
    QTemporaryDir dir;
    const QString path = dir.filePath(u"profile.asc"_s);
    put(path, "previous");
    {
        OutputFile file(path);
        ASSERT_TRUE(file.open());
        // The object goes out of scope without a commit, so these bytes must not reach the target.
        file.device().write("half");
    }
    EXPECT_EQ(contents(path), "previous");
}
