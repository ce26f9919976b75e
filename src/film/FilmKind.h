#pragma once

#include <QString>

namespace kinetra {

class TFilmDataSource;

enum TFilmKind { TmpFilm = 0, FidFilm = 1, FexFilm = 2, DatFilm = 3, OtherFilm = 4 };

// The kind of a film by its file's extension, compared in lower case; OtherFilm for anything
// else and for no film.
TFilmKind FilmKind(const QString& fileName);
TFilmKind FilmKind(const TFilmDataSource* source);

} // namespace kinetra
