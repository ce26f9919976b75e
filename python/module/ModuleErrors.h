#pragma once

#include <QString>

#include <stdexcept>

namespace kinetra {

class TFilmDataSource;

// A film or settings file that cannot be read: kinetra.FilmError, an OSError. The text names
// the file once and is one line.
class TFilmFault : public std::runtime_error {
public:
    TFilmFault(const QString& path, const QString& reason);
};

// An output file that cannot be written: OSError.
class TOutputFault : public std::runtime_error {
public:
    explicit TOutputFault(const QString& text);
};

// A bad argument: ValueError.
class TArgumentFault : public std::invalid_argument {
public:
    explicit TArgumentFault(const QString& text);
};

// Thrown when a closed film is used: ValueError, as Python's files do.
void RequireOpen(bool open);

// TArgumentFault naming the film `path`, the date and the film's dates when `date` (days since
// 1899-12-30, as shown) lies outside them by more than the minute dates are given to.
void RequireDateInFilm(const TFilmDataSource& source, const QString& path, double date);

} // namespace kinetra
