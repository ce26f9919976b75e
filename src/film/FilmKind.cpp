/*
 * Classifies a film by its file extension alone, without opening the file.
 */
#include "film/FilmKind.h"

#include "film/FilmDataSource.h"

#include <QFileInfo>

namespace kinetra {

TFilmKind FilmKind(const QString& fileName) {
    if (fileName.isEmpty())
        return OtherFilm;
    // suffix() is the part after the last dot, so "a.fid.TMP" is a TmpFilm.
    const QString extension = QFileInfo(fileName).suffix().toLower();
    if (extension == u"tmp")
        return TmpFilm;
    if (extension == u"fid")
        return FidFilm;
    if (extension == u"fex")
        return FexFilm;
    if (extension == u"dat")
        return DatFilm;
    return OtherFilm;
}

TFilmKind FilmKind(const TFilmDataSource* source) {
    // Without a source there is no FileName to read.
    return source ? FilmKind(source->FileName) : OtherFilm;
}

} // namespace kinetra
