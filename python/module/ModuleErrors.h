#pragma once

#include <QString>

#include <stdexcept>

namespace kinetra {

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

} // namespace kinetra
