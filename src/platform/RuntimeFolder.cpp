/*
 * Finds a folder that belongs to the current user alone and exports it through XDG_RUNTIME_DIR.
 * provide() leaves a variable that is already set as it is, and otherwise takes what path()
 * returns. path() accepts a candidate once checkPrivate() returns an empty string, which means no
 * objection.
 */
#include "platform/RuntimeFolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace kinetra {

QString RuntimeFolder::checkPrivate(const QString& folder, unsigned uid) {
    struct stat status {};
    // lstat does not follow a link, so a link to a folder fails the S_ISDIR test below instead of
    // passing as its target.
    if (::lstat(QFile::encodeName(folder).constData(), &status) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (!S_ISDIR(status.st_mode))
        return QStringLiteral("not a folder");
    if (status.st_uid != uid)
        return QStringLiteral("owned by user %1").arg(status.st_uid);
    // Mode 0750 leaves 050 under this mask and is reported as "mode 0750".
    if ((status.st_mode & 077) != 0)
        return QStringLiteral("open to other users (mode %1)")
            .arg(status.st_mode & 0777, 4, 8, QLatin1Char('0'));
    return {};
}

QString RuntimeFolder::path(QString& error) {
    const QString session = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!session.isEmpty() && checkPrivate(session, ::getuid()).isEmpty())
        return session;
    const QString ours = QDir::tempPath() + QStringLiteral("/kinetra-%1").arg(::getuid());
    // An existing folder is checked below: it must be the one we made.
    ::mkdir(QFile::encodeName(ours).constData(), 0700);
    const QString reason = checkPrivate(ours, ::getuid());
    if (!reason.isEmpty()) {
        error = QStringLiteral("%1: %2").arg(ours, reason);
        return {};
    }
    return ours;
}

void RuntimeFolder::provide() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    QString error;
    const QString folder = path(error);
    if (!folder.isEmpty())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
}

} // namespace kinetra
