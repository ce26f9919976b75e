#pragma once

#include <QString>

namespace kinetra {

class TExportProvenance;
class TTimeDepthMap;

// Writes the map by the path's extension: ".png" and ".bmp" as Image, ".svg" and ".pdf" as its
// painting of the same size. `provenance`, when given, goes into the PNG's, SVG's or PDF's
// metadata. The file replaces an existing one only once complete. Throws std::runtime_error
// naming the file for any other extension or when it cannot be written.
void ExportTimeDepthMap(const TTimeDepthMap& map, const QString& path,
                        const TExportProvenance* provenance);

} // namespace kinetra
