/*
 * Writes one year of the synthetic climate as an EPW weather file. Each hour is taken from
 * DemoClimate, given its calendar day and rounded into a ClimateHour; the full list then goes
 * through EpwText to WriteBytes. A failure becomes an exception that carries the path.
 */
#include "demo/DemoClimateFile.h"

#include "common/FilmCalendar.h"
#include "demo/DemoClimate.h"
#include "writers/ClimateFileWriters.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <stdexcept>

namespace kinetra {

QString DemoClimateFileName() {
    return QStringLiteral("Demo Climate.epw");
}

// The facade's radiation stands in for the horizontal one, its driving rain for the rain.
DemoFilm WriteDemoClimateFile(const QString& folder) {
    const double start = EncodeDate({2001, 1, 1, 0, 0, 0, 0});
    // 365 * 24, which fits because 2001 is no leap year.
    constexpr int kHours = 8760;
    const DemoClimate climate(start, kHours);
    std::vector<ClimateHour> hours;
    // Starts at 1 because a value describes the hour that ends there; hour 0 would belong to the
    // year before.
    for (int h = 1; h <= kHours; ++h) {
        const DemoWeather& w = climate.at(h);
        // The hour that ends at h: its day is the one of the moment just before.
        const DateParts day = DecodeDate(AddFilmHours(h - 0.5, start));
        ClimateHour hour;
        hour.month = day.month;
        hour.day = day.day;
        // Hours run from 1 to 24: h = 24 is hour 24 of 1 January, dated by 23:30, and h = 25 is
        // hour 1 of 2 January.
        hour.hour = (h - 1) % 24 + 1;
        hour.temperature = std::round(w.exteriorTemperature * 10) / 10;
        // Whole percents stored as a fraction: 83.4 % becomes 0.83.
        hour.relHumidity = std::round(w.exteriorHumidity) / 100;
        hour.global = std::round(w.solarRadiation);
        // A fixed share of the facade value, not the diffuse part that the climate computes
        // internally.
        hour.diffuse = std::round(w.solarRadiation * 0.4);
        hour.rain = std::round(w.drivingRain * 10) / 10;
        hour.counter = int(std::lround(w.longWaveRadiation));
        hours.push_back(hour);
    }
    EpwOptions options;
    options.location = "Kinetra demo,,,synthetic,000000";
    options.latitude = 50;
    options.longitude = 10;
    options.comment = "\"Synthetic climate of the Kinetra demo films: 50 deg N, west facade\"";
    const QString path = QDir(folder).filePath(DemoClimateFileName());
    // Anything but a file under this name, such as a folder, is refused before writing, with a
    // message of its own.
    if (QFileInfo(path).exists() && !QFileInfo(path).isFile())
        throw std::runtime_error(QStringLiteral("%1: exists and is not a file")
                                     .arg(QDir::toNativeSeparators(path))
                                     .toStdString());
    if (!WriteBytes(path, EpwText(hours, options)))
        throw std::runtime_error(QStringLiteral("%1: cannot write the file")
                                     .arg(QDir::toNativeSeparators(path))
                                     .toStdString());
    return {path, QStringLiteral("a year of the demo climate as an EPW weather file (read it with "
                                 "kinetra-cli climate)")};
}

} // namespace kinetra
