#pragma once

#include <QByteArray>
#include <QString>

class QImage;

namespace kinetra {

class TFilmCanvas;

// The time-step file of what the canvas shows now: names, units and values in the film's display
// units, every number with 5 significant digits, Windows-1252 with CRLF line ends. Right after a
// mean the element values are the means and the bar values 0.
QByteArray TimestepFileBytes(const TFilmCanvas& canvas);

// Writes TimestepFileBytes to `path`, replacing an existing file only once the new one is
// complete. Throws std::runtime_error naming the file when it cannot be written; a previous file
// then stays as it was.
void ExportTimestep(const TFilmCanvas& canvas, const QString& path);

// Writes a picture as PNG or BMP by the path's extension, with the same guarantees.
void ExportPicture(const QImage& picture, const QString& path);

// Copies the film file `source` byte for byte to `target`, with the same guarantees; the error
// names both files.
void ExportFilmCopy(const QString& source, const QString& target);

} // namespace kinetra
