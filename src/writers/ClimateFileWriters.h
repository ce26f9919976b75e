#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace kinetra {

// One hour of weather as the test files store it.
struct ClimateHour {
    int month = 1;
    int day = 1;
    int hour = 1;             // 1..24, end of the hour
    double temperature = 10;  // °C
    double relHumidity = 0.7; // fraction
    double pressure = 1013;   // hPa
    double global = 0;        // W/m², horizontal
    double diffuse = 0;       // W/m², horizontal
    double windDirection = 0; // degrees
    double windSpeed = 3;     // m/s
    double rain = 0;          // per hour
    double cloud = 0.5;       // 0..1
    int counter = 300;        // W/m², atmospheric counter radiation (A, infrared from the sky)
    int terrestrial = -350;   // W/m², E
};

// A year of plausible hours from 1 January, 1:00 (8760 hours, 8784 with 29 February).
std::vector<ClimateHour> ClimateYear(bool leapYear = false, int hours = -1);

// Writes `bytes` to `path`; false on failure.
bool WriteBytes(const QString& path, const QByteArray& bytes);

struct EpwOptions {
    // The LOCATION line's city, region, country, source and station, and the first comment.
    QByteArray location = "Zurich-Kloten,ZH,CHE,IWEC Data,066700";
    // Comment lines of real files carry quoted text with commas and non-ASCII bytes.
    QByteArray comment =
        "\"IWEC- WMO#066700 - Europe -- Original Source Data (c) 2001 ASHRAE Inc., "
        "Atlanta, GA, USA.  Z\xc3\xbcrich \xe9t\xe9 -- 45\xb0\"";
    double latitude = 47.5;
    double longitude = 8.5;
    double timeZone = 1;
    double elevation = 450;
    QByteArray recordsPerHour = "1";
    QByteArray periodStart = " 1/ 1";
    QByteArray periodEnd = "12/31";
};
QByteArray EpwText(const std::vector<ClimateHour>& hours, const EpwOptions& options = {});

struct IwecOptions {
    QByteArray identifier = "IWEC";
    int zoneHours = 1;
    int zoneMinutes = 0;
    char northSouth = 'N';
    int latitudeDegrees = 47;
    int latitudeMinutes = 30;
    char eastWest = 'E';
    int longitudeDegrees = 8;
    int longitudeMinutes = 30;
    int height = 450;
};
QByteArray IwecText(const std::vector<ClimateHour>& hours, const IwecOptions& options = {});

// Test reference year; the newer layout dates its records. `location` replaces the third header
// line (and `heightLine` the fourth in the older layout) when not empty.
struct TryOptions {
    bool newerLayout = false;
    QByteArray location;
    QByteArray heightLine;
};
QByteArray TryText(const std::vector<ClimateHour>& hours, const TryOptions& options = {});
QByteArray Try2004Text(const std::vector<ClimateHour>& hours);

// ".WET": T1..T5 are temperature + 1..5 K, measured surface radiation global / 2, measured
// driving rain rain * 2, every wind sector frequency `frequency` except sector 8 (south).
QByteArray WetText(const std::vector<ClimateHour>& hours, int southFrequency = 30,
                   int otherFrequency = 0);

// ".KLI" with `period` (at most 50 characters), records with hour stamps stampStep, 2 stampStep
// ...: driving rain = rain, surface radiation = global, second side = temperature + 10 and humidity
// 0.5.
QByteArray KliText(const std::vector<ClimateHour>& hours, const QByteArray& period,
                   int stampStep = 1);

// ".TBC" version 1 (eight fixed columns).
QByteArray Tbc1Bytes(const std::vector<ClimateHour>& hours);
// ".TBC" version 2 with the named columns and scramble key; column values by ColumnValue.
QByteArray Tbc2Bytes(const std::vector<ClimateHour>& hours, const QStringList& columns,
                     std::uint32_t key, float timeZone = 1, float latitude = 47.5,
                     float longitude = 8.5, float height = 450);
// ".TAC" with the named columns.
QByteArray TacText(const std::vector<ClimateHour>& hours, const QStringList& columns,
                   int gapLines = 10);
// The 20-byte header and eight singles per hour of the location-header binary format.
QByteArray OrnlBytes(const std::vector<ClimateHour>& hours);

// The value of a keyed column (TA, HREL, ISGH, ...) of an hour.
double ColumnValue(const ClimateHour& hour, const QString& key);

} // namespace kinetra
