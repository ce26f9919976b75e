// Opens and steps a result folder whose tables come from the input: the input is cut at NUL
// bytes, and a non-empty part j replaces table j of a small valid folder (result tables first, then
// the climate, construction and material descriptions). Every failure must be an EDATError.
#include "film/DATErrors.h"
#include "film/DATFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace kinetra;

namespace {

struct Table {
    QStringView name;
    const char* content;
};

const Table kTables[] = {
    {kDATTemperatureFile, "0 1 2 3\r\n1 1.5 2.5 3.5\r\n2 2 3 4\r\n"},
    {kDATHumidityFile, "0 0.5 0.6 0.7\r\n1 0.5 0.6 0.7\r\n2 0.5 0.6 0.7\r\n"},
    {kDATMoistureFile, "0 0.01 0.02 0.03\r\n1 0.01 0.02 0.03\r\n2 0.01 0.02 0.03\r\n"},
    {kDATCondensateFile, "0 0 1\r\n1 2 3\r\n2 4 5\r\n"},
    {kDATHeatFluxFile, "0 0 0 0 0 5 6\r\n1 0 0 0 0 5 6\r\n2 0 0 0 0 5 6\r\n"},
    {kDATExteriorClimateFile, "Exterior\r\nHour T RH Rad LW\r\n0 -5 0.8 100 300\r\n1 -4 0.8 "
                              "101 301\r\n"},
    {kDATInteriorClimateFile, "Interior\r\nHour T RH\r\n0 20 0.5\r\n1 21 0.5\r\n"},
    {kDATConstructionFile, "Title: Fuzz\r\nLocation: Here\r\nProgram: x\r\nOutput: x\r\nStart "
                           "hour: 0\r\nEnd hour: 2\r\nLayer pairs: 1\r\nThickness 1: "
                           "0.1\r\nYear: 2001\r\n"},
    {kDATMaterialsFile, "1\tBrick\t1800\t255\r\n"},
};

bool writeFile(const QString& path, const char* data, std::size_t size) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(data, qint64(size)) == qint64(size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // In memory where the system offers it: nine files are written per input.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/fuzz_dat-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/fuzz_dat-XXXXXX"));
    if (!dir.isValid())
        return 0;
    const char* bytes = reinterpret_cast<const char*>(data);
    std::size_t begin = 0;
    for (std::size_t j = 0; j < std::size(kTables); ++j) {
        const QString path = QDir(dir.path()).filePath(kTables[j].name.toString());
        std::size_t end = begin;
        while (end < size && bytes[end] != '\0')
            ++end;
        // An empty part keeps the valid table, so that the empty input opens a good folder.
        if (end > begin)
            writeFile(path, bytes + begin, end - begin);
        else
            writeFile(path, kTables[j].content, std::strlen(kTables[j].content));
        begin = std::min(end + 1, size);
    }

    try {
        TDATFile film(nullptr, QDir(dir.path()).filePath(QStringLiteral("x.dat")));
        for (int s = 0; s < film.LastStep && !film.AtLimit(false); ++s) {
            try {
                film.Next();
            } catch (const EDATError&) {
                break;
            }
        }
        while (!film.AtLimit(true)) {
            try {
                film.Previous();
            } catch (const EDATError&) {
                break;
            }
        }
        for (double hours : {0.0, 0.5, 1.0, film.TotalHours / 2, film.TotalHours + 5}) {
            try {
                film.SeekDate(film.ShownStartDate() + hours / 24);
            } catch (const EDATError&) {
            }
        }
    } catch (const EDATError&) {
    }
    return 0;
}
