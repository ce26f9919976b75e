#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

class QIODevice;
class QPainter;

namespace kinetra {

class TExportProvenance;

// A picture to export in two forms: pixels for PNG and BMP, and a painting of the same picture
// that any QPainter can take, for SVG and PDF.
struct TPaintedPicture {
    QSize Size;          // pixels the painting covers: the SVG's view box, the PDF's page
    int Resolution = 96; // dots per inch of the vector devices, so that fonts given in points
                         // take the same pixels as on the raster
    QString Title;
    std::function<void(QPainter&)> Paint; // draws the picture within Size
    QImage Raster; // what PNG and BMP hold; may be denser than Size, null when not needed
};

// Writes `picture` by the path's extension: ".svg" and ".pdf" painted as lines, areas, texts and
// embedded images of the picture's size, ".bmp" and anything else (as PNG) its raster.
// `provenance`, when given, goes into the format's metadata: PNG text chunks, an SVG metadata
// element, the PDF's document information and XMP metadata; BMP has no place for it. The file
// replaces an existing one only once complete. Throws std::runtime_error naming the file when it
// cannot be written or a raster format has no raster; a previous file then stays as it was.
void ExportPaintedPicture(const QString& path, const TPaintedPicture& picture,
                          const TExportProvenance* provenance);

// Writes a picture as PNG or BMP by the path's extension, without provenance, with the same
// guarantees.
void ExportPicture(const QImage& picture, const QString& path);

// The provenance a PNG, SVG or PDF export carries. Throws std::runtime_error naming the file when
// it cannot be read or carries none.
TExportProvenance ReadExportProvenance(const QString& path);

// The one place an export reaches the disk: `write` fills a temporary file beside `path`, which
// replaces it only when `write` succeeded and everything reached the disk; never written through
// a link at the target. Throws std::runtime_error naming the file otherwise.
void WriteExportFile(const QString& path, const std::function<bool(QIODevice&)>& write);

} // namespace kinetra
