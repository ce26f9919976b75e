/*
 * Picks a film reader by the path's extension, ignoring case, and looks into the file only for
 * ".tmp", which two formats share. CreateFilmDataSource may hand back a source that is not Valid;
 * OpenValidFilm turns both that and a null result into an exception.
 */
#include "film/FilmDataSourceFactory.h"

#include "common/FileLookup.h"
#include "common/InputFile.h"
#include "film/DATFile.h"
#include "film/FEXFile.h"
#include "film/FIDFile.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace kinetra {

bool IsFexIdentification(const QString& path) {
    QFile file;
    QString error;
    if (!InputFile::open(file, path, error))
        return false;
    const QByteArray head = file.read(5);
    // The size test comes first because a shorter file has no such bytes to index. The length byte
    // is read unsigned, or values from 128 up could turn negative.
    return head.size() == 5 && quint8(head[0]) >= 4 && head.mid(1) == "@ORB";
}

std::unique_ptr<TFilmDataSource> CreateFilmDataSource(TFilmOwner* owner, const QString& path) {
    const QString extension = QFileInfo(path).suffix().toLower();
    // Must come before the next test, which takes every remaining ".tmp" file as a FID film.
    if (extension == u"fex" || (extension == u"tmp" && IsFexIdentification(path)))
        return std::make_unique<TFEXFile>(owner, path);
    if (extension == u"fid" || extension == u"tmp")
        return std::make_unique<TFIDFile>(owner, path);
    if (extension == u"dat")
        return std::make_unique<TDATFile>(owner, path);
    return nullptr;
}

std::unique_ptr<TFilmDataSource> OpenValidFilm(TFilmOwner* owner, const QString& path) {
    std::unique_ptr<TFilmDataSource> source = CreateFilmDataSource(owner, path);
    if (source && source->Valid)
        return source;
    QString reason =
        source ? source->OpenError() : QStringLiteral("not a film (unknown extension)");
    if (reason.isEmpty())
        reason = QStringLiteral("the film cannot be opened");
    // A reason that already names the path is not given it twice.
    throw std::runtime_error(
        (reason.contains(path) ? reason : path + QStringLiteral(": ") + reason).toStdString());
}

QStringList FilmSourceFiles(const QString& path) {
    if (QFileInfo(path).suffix().toLower() == u"dat")
        return TDATFile::TableFiles(QFileInfo(FromAnySeparators(path)).absolutePath());
    return {path};
}

} // namespace kinetra
