/*
 * Tries the privacy check on real folders made with known owners and modes, then lets the folder
 * lookup choose a place when the session folder is open to others. The check answers with an empty
 * text for a private folder and with the reason otherwise, so the chosen folder can be fed back
 * into the same check.
 */
#include "platform/RuntimeFolder.h"

#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace kinetra;

TEST(RuntimeFolder, OnlyAFolderOfOursAloneIsPrivate) { // #22
    QTemporaryDir dir;
    const auto make = [&](const char* name, mode_t mode) {
        const QString path = dir.filePath(QLatin1StringView(name));
        // mkdir reduces the mode by the process's umask, so the chmod after it makes sure that
        // "open" really has 0755.
        EXPECT_EQ(::mkdir(QFile::encodeName(path).constData(), mode), 0);
        ::chmod(QFile::encodeName(path).constData(), mode);
        return path;
    };
    const QString ours = make("ours", 0700);
    const QString open = make("open", 0755);
    const QString link = dir.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(ours, link));
    const unsigned me = ::getuid();
    EXPECT_EQ(RuntimeFolder::checkPrivate(ours, me), QString());
    EXPECT_EQ(RuntimeFolder::checkPrivate(ours, me + 1),
              QStringLiteral("owned by user %1").arg(me));
    EXPECT_EQ(RuntimeFolder::checkPrivate(open, me),
              QStringLiteral("open to other users (mode 0755)"));
    // The link's target passed the check above, so the link itself is judged and not followed.
    EXPECT_EQ(RuntimeFolder::checkPrivate(link, me), QStringLiteral("not a folder"));
    EXPECT_FALSE(RuntimeFolder::checkPrivate(dir.filePath(QStringLiteral("gone")), me).isEmpty());

    // Without a session folder ours is made in the temporary folder, private.
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(open));
    QString error;
    const QString folder = RuntimeFolder::path(error);
    EXPECT_EQ(folder, QDir::tempPath() + QStringLiteral("/kinetra-%1").arg(me))
        << error.toStdString();
    EXPECT_EQ(RuntimeFolder::checkPrivate(folder, me), QString());
    // A null array means the variable was not set at all, which differs from being set to an empty
    // text.
    if (saved.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", saved);
}
