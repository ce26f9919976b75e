// Feeds arbitrary bytes to the climate readers. The first byte chooses the format (the file's
// extension, or the location-header binary format), the second the calculation start; the rest
// is the file. Every failure must be an EClimateError.

#include "climate/ClimateError.h"
#include "climate/ORNLClimate.h"
#include "climate/OpenClimateFile.h"
#include "common/FilmCalendar.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdint>
#include <cstdio>
#include <unistd.h>

namespace {

// The position is the format number: a first byte of 16 gives 16 % 9 = 7, ".EPW". A new entry also
// changes the 9 in the modulus and, if put before ".ornl", the 8 compared below.
const char* const kExtensions[] = {".TRY", ".WET", ".TBC", ".KLI", ".TAC",
                                   ".IWC", ".DAT", ".EPW", ".ornl"};

// Sums every quantity into a volatile, so that the compiler cannot drop the getters. The step
// limit ends a source whose AtEnd never turns true.
void exercise(kinetra::IClimateSource& source) {
    volatile double sink = 0;
    for (int i = 0; i < 20000; ++i) {
        source.Next();
        sink = sink + source.DirectOnSurface() + source.DiffuseOnSurface() +
               source.ReflectedOnSurface() + source.CounterRadiation() +
               source.TerrestrialRadiation() + source.ReflectedLongWave() + source.DrivingRain() +
               source.HeatTransferCoefficient() + source.Temperature() + source.RelHumidity() +
               source.GetPressure();
        if (source.AtEnd())
            break;
    }
    (void)source.GetDateText();
    sink = sink + source.GetDesignHumidityRatio();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Without this check, size - 2 would wrap round to a huge length.
    if (size < 2)
        return 0;
    const int format = data[0] % 9;
    // The process id keeps fuzzing processes that run side by side from overwriting one another's
    // file.
    const QString path = QDir::tempPath() + QStringLiteral("/fuzz_climate_%1%2")
                                                .arg(getpid())
                                                .arg(QString::fromLatin1(kExtensions[format]));
    if (std::FILE* f = std::fopen(path.toLocal8Bit().constData(), "wb")) {
        std::fwrite(data + 2, 1, size - 2, f);
        std::fclose(f);
    } else {
        return 0;
    }
    kinetra::ClimateSettings settings;
    kinetra::DateParts start;
    start.year = 2004;
    start.month = 1 + data[1] % 12;
    // The largest byte gives 255 / 12 = 21, so the day is at most 22 and exists in every month. A
    // byte of 200 gives 17 September, 8 o'clock, surface side 0.
    start.day = 1 + data[1] / 12 % 28;
    start.hour = data[1] % 24;
    settings.CalculationStart = kinetra::EncodeDate(start);
    settings.Inclination = 1.5;
    settings.SurfaceSide = data[1] & 1;
    try {
        std::shared_ptr<kinetra::IClimateSource> source =
            format == 8 ? kinetra::OpenClimateReader<kinetra::TORNLClimate>(path, settings)
                        : kinetra::OpenClimateFile(path, settings);
        exercise(*source);
    } catch (const kinetra::EClimateError&) {
    }
    // The source has gone out of scope with the try block, so this function no longer holds a
    // reader on the file it removes.
    std::remove(path.toLocal8Bit().constData());
    return 0;
}
