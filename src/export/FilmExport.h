#pragma once

#include "export/PaintedPicture.h"

#include <QByteArray>
#include <QString>

namespace kinetra {

class TFilmCanvas;
class TExportProvenance;

// Largest density factor of a picture export.
inline constexpr int kMaxPictureScale = 4;

// The time-step file of what the canvas shows now: names, units and values in the film's display
// units, every number with 5 significant digits, Windows-1252 with CRLF line ends. Right after a
// mean the element values are the means and the bar values 0.
QByteArray TimestepFileBytes(const TFilmCanvas& canvas);

// Writes TimestepFileBytes to `path`, replacing an existing file only once the new one is
// complete. Throws std::runtime_error naming the file when it cannot be written; a previous file
// then stays as it was.
void ExportTimestep(const TFilmCanvas& canvas, const QString& path);

// The picture the canvas shows, drawn afresh at `scale` times its pixel density: the same
// layout with lines and texts drawn at that density.
QImage RenderCanvasPicture(TFilmCanvas& canvas, int scale);

// Writes the canvas's picture by the path's extension: ".png" and ".bmp" as pixels (at scale 1
// the canvas's bitmap as shown, else drawn afresh), ".svg" and ".pdf" as lines, areas and texts
// of the picture's size. `provenance`, when given, goes into the format's metadata: PNG text
// chunks, an SVG metadata element, the PDF's document information and XMP metadata; BMP has no
// place for it. Same guarantees as ExportTimestep.
void ExportCanvasPicture(TFilmCanvas& canvas, const QString& path, int scale,
                         const TExportProvenance* provenance);

// Copies the film file `source` byte for byte to `target`, with the same guarantees; the error
// names both files.
void ExportFilmCopy(const QString& source, const QString& target);

} // namespace kinetra
