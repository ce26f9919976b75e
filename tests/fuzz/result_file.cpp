// Reads a damaged result file of a calculation: the first byte gives the record count the project
// reports, the rest is the file. Its stamp is taken from the file, so that the records are read.
#include "FuzzInput.h"

#include "handoff/ResultFile.h"

#include <QtEndian>

using namespace kinetra;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const int records = data[0];
    const QString path = WriteFuzzInput(QStringLiteral("V_1.tmp"), data + 1, size - 1);
    if (path.isEmpty())
        return 0;
    const double stamp = size >= 15 ? qFromLittleEndian<double>(data + 7) : 0;
    TResultFile file;
    if (file.Open(path, records, stamp))
        return 0;
    for (const qint64 offset : {0, 4, 10, 1 << 20}) {
        (void)file.Open(path, records, stamp);
        (void)file.ReadChannel({1, 0, offset, offset == 4, 0.5}, 12, records, offset == 10);
    }
    return 0;
}
