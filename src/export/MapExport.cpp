/*
 * Packs a time-depth map into a picture with both a raster and a paint callback, then hands it to
 * ExportPaintedPicture, which chooses between them by the extension.
 */
#include "export/MapExport.h"

#include "export/PaintedPicture.h"
#include "picture/TimeDepthMap.h"

#include <QFileInfo>
#include <QPainter>

#include <stdexcept>

namespace kinetra {

void ExportTimeDepthMap(const TTimeDepthMap& map, const QString& path,
                        const TExportProvenance* provenance) {
    // ExportPaintedPicture writes an extension it does not know as PNG, so "map.jpg" must be
    // refused here or it would hold PNG bytes.
    if (!QStringList{QStringLiteral("png"), QStringLiteral("bmp"), QStringLiteral("svg"),
                     QStringLiteral("pdf")}
             .contains(QFileInfo(path).suffix().toLower()))
        throw std::runtime_error(
            QStringLiteral("%1: maps are saved as .png, .bmp, .svg or .pdf files")
                .arg(path)
                .toStdString());
    TPaintedPicture picture;
    picture.Size = map.Image.size();
    picture.Resolution = map.Image.logicalDpiX();
    picture.Title = map.Caption() + QStringLiteral(" [") + map.UnitLabel() + u']';
    // Capturing by reference is enough: the callback is used only before ExportPaintedPicture
    // returns.
    picture.Paint = [&map](QPainter& painter) { map.Paint(painter); };
    picture.Raster = map.Image;
    ExportPaintedPicture(path, picture, provenance);
}

} // namespace kinetra
