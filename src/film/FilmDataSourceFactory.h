#pragma once

#include "film/FilmDataSource.h"

#include <QStringList>

#include <memory>

namespace kinetra {

// The reader for a film file, chosen by its extension: ".fid" and ".tmp" films, ".fex" films,
// ".dat" result folders. Returns null for any other extension. Errors of the reader propagate.
std::unique_ptr<TFilmDataSource> CreateFilmDataSource(TFilmOwner* owner, const QString& path);

// CreateFilmDataSource for a film that must open: throws std::runtime_error naming the file and
// the reason when there is no reader for it or the film is not valid.
std::unique_ptr<TFilmDataSource> OpenValidFilm(TFilmOwner* owner, const QString& path);

// The files a film opened from `path` is read from, in a fixed order, the first being the one
// that opens it again: a result folder's tables for any ".dat" file in it, the path itself for
// any other film. Exports record their checksum.
QStringList FilmSourceFiles(const QString& path);

// True when a ".tmp" file holds a FEX film: a length byte of at least 4, then "@ORB".
bool IsFexIdentification(const QString& path);

} // namespace kinetra
