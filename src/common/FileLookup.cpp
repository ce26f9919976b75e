/*
 * Builds paths with "/" as separator and finds files whose names may differ in case from the name
 * asked for.
 */
#include "common/FileLookup.h"

#include <QDir>
#include <QFileInfo>

namespace kinetra {

QString FromAnySeparators(const QString& path) {
    QString result = path;
    result.replace(u'\\', u'/');
    return result;
}

QString InInstallFolder(const QString& instDir, const QString& relative) {
    QString folder = FromAnySeparators(instDir);
    // An empty folder gets no "/", which would turn a relative path into one from the root.
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder + FromAnySeparators(relative);
}

QString FindFileIgnoringCase(const QString& folder, const QString& name) {
    const QDir dir(folder);
    const QString exact = dir.filePath(name);
    if (QFileInfo::exists(exact))
        return exact;
    // Sorting by name settles which entry wins when several differ only in case.
    const QStringList entries =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return exact;
}

} // namespace kinetra
