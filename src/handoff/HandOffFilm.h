#pragma once

#include "film/FilmDataSource.h"
#include "film/FilmOwner.h"

#include <QString>

#include <memory>

namespace kinetra {

// A film opened on its own for a hand-off: its data source, standing at the first step, and the
// case name (the film's title). The source is declared after its owner, so it goes first.
struct THandOffFilm {
    std::unique_ptr<TFilmOwner> Owner;
    std::unique_ptr<TFilmDataSource> Source;
    QString Title;
};

// Opens the film of a file without a canvas (SI units, years shown as 2001). Throws the
// reader's error, or EFilmFile for a file of no known kind.
std::unique_ptr<THandOffFilm> OpenHandOffFilm(const QString& fileName);

} // namespace kinetra
