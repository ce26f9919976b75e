// Reads the provenance an export carries from damaged PNG, SVG and PDF bytes: the first byte picks
// the format, the rest is the export. The reader must stop at the provenance, bound what it holds
// and never throw; the entries it finds then go through the provenance's own checks.
#include "export/ProvenanceReader.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kinetra;
    if (size == 0)
        return 0;
    static const QString formats[] = {QStringLiteral("png"), QStringLiteral("svg"),
                                      QStringLiteral("pdf")};
    QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const TExportProvenance::Entries entries = ReadProvenanceEntries(buffer, formats[data[0] % 3]);
    try {
        (void)TExportProvenance::FromEntries(entries, QStringLiteral("export"));
    } catch (const std::exception&) {
    }
    return 0;
}
