#pragma once

#include <QString>

#include <stdexcept>

namespace kinetra {

// A film file that cannot be read. The text names the file, except where a format fixes a
// shorter text; callers that report it add the file name then.
class EFilmFile : public std::runtime_error {
public:
    explicit EFilmFile(const QString& text)
        : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

// A FID film of a format version this reader does not know: "Unknown file version: 3.3.5".
class EUnknownVersion : public EFilmFile {
public:
    using EFilmFile::EFilmFile;
};

} // namespace kinetra
