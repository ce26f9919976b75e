/*
 * Builds the list by path arithmetic; a relative folder is resolved against the current directory,
 * and /opt/k/bin gives /opt/k/bin, /opt/k/lib/kinetra and /opt/k/lib, in that order.
 */
#include "film/ProgramLibraryFolders.h"

#include <QCoreApplication>
#include <QDir>

namespace kinetra {

QStringList ProgramLibraryFolders(const QString& programFolder) {
    QString folder = programFolder;
    if (folder.isEmpty() && QCoreApplication::instance())
        folder = QCoreApplication::applicationDirPath();
    if (folder.isEmpty())
        return {};
    const QDir dir(folder);
    return {QDir::cleanPath(dir.absolutePath()),
            QDir::cleanPath(dir.absoluteFilePath(QString::fromUtf16(kInstalledLibraryFolder))),
            QDir::cleanPath(dir.absoluteFilePath(QStringLiteral("../lib")))};
}

} // namespace kinetra
