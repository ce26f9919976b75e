#pragma once

#include "film/FilmDataSource.h"
#include "film/FilmDifference.h"
#include "film/HeadlessFilmOwner.h"

#include <memory>

namespace kinetra {

// A film opened for a command-line job, with the owner that gives its display settings.
struct CliFilm {
    std::unique_ptr<THeadlessFilmOwner> owner;
    std::unique_ptr<TFilmDataSource> source;
};

// Opens the film at `path` with the reader its extension selects. Throws CliError naming the file
// and the reason when it cannot be opened.
CliFilm OpenCliFilm(const QString& path, bool absoluteYears = false);

// The film at `a` minus the film at `b` (TFilmDifference); CliError naming the file and the
// reason when either cannot be opened or the two cannot be compared.
CliFilm OpenCliDifference(const QString& a, const QString& b, const TDifferenceOptions& options);

// The value of --align: "inside" or "outside"; UsageError for anything else.
TDepthAlignment ParseCliAlignment(const QString& value);

// Throws CliError naming the film and the reason when `source` could not be opened.
void RequireValidFilm(const TFilmDataSource& source, const QString& path);

// `reason` as an error about `path`, naming the file once.
QString CliFileError(const QString& path, const QString& reason);

// The value of a date option ("--date", "--from", ...) "YYYY-MM-DDThh:mm" as days since
// 1899-12-30; UsageError naming the option when it is none.
double ParseCliDate(const QString& option, const QString& text);
// A date as --date takes it.
QString CliDateText(double date);
// Moves `source` to the shown `date`; CliError naming the film, the date and the film's dates
// when it lies outside them.
void SeekCliDate(TFilmDataSource& source, double date, const QString& path);

// Index of the step in Values, -1 when the reader cannot tell.
int CliFilmStep(const TFilmDataSource& source);

// A number as text for readable output, independent of the locale.
QString CliNumber(double value);

} // namespace kinetra
