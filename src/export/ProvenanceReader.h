#pragma once

#include "export/ExportProvenance.h"

#include <QString>

class QIODevice;

namespace kinetra {

// The namespace of the provenance's elements in SVG and XMP metadata.
inline const QString kProvenanceNamespace = QStringLiteral("urn:kinetra:provenance");

// The provenance entries an export carries, read from `device` by its format ("png", "svg" or
// "pdf"): a PNG's text chunks before its image data, the provenance element of an SVG's metadata,
// a PDF's XMP packet. Reads no further than the entries and holds no more than a few megabytes
// whatever the bytes say; damaged or foreign bytes give the entries found, maybe none. Never
// throws and writes nothing to stderr.
TExportProvenance::Entries ReadProvenanceEntries(QIODevice& device, const QString& format);

} // namespace kinetra
