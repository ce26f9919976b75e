/*
 * Reads hourly weather files in which each value is found by its column numbers. ReadHeader
 * accepts only a first line marked IWEC and takes time zone, position and height from it.
 * ReadRecord scales the whole numbers of a record to the units of the base class.
 */
#include "climate/IWECClimate.h"

namespace kinetra {

TIWECClimate::TIWECClimate(const QString& fileName, const ClimateSettings& settings)
    : TAsciiClimate(fileName, kFormatIWC, settings) {}

void TIWECClimate::ReadHeader() {
    TClimateReader::ReadHeader();
    toFirstLine();
    ClimateLine line;
    if (!nextLine(line))
        fail(kClimateOpen);
    if (line.columns(2, 5) != "IWEC")
        fail(kClimateFormatUnknown);
    auto value = [&](int first, int last) {
        int v = 0;
        if (!ClimateLine::parseFixedInteger(line.columns(first, last), v))
            fail(kClimateLocation);
        return v;
    };
    auto isLetter = [&](int column, char upper) {
        const QByteArrayView c = line.columns(column, column);
        // Accepts the letter in either case; an empty column is no match.
        return !c.isEmpty() && (c[0] == upper || c[0] == upper + ('a' - 'A'));
    };
    const int zoneHours = value(46, 49);
    const int zoneMinutes = value(51, 52);
    // The minutes of a zone west of Greenwich (-3:30) count westwards as well.
    const bool westZone = zoneHours < 0 || line.columns(46, 49).contains('-');
    // -3 and 30 give -3.5. The search for '-' covers "-0", which reads as 0 and would otherwise
    // count its minutes eastwards.
    m_TimeZone = zoneHours + (westZone ? -zoneMinutes : zoneMinutes) / 60.0;
    // Degrees and minutes carry no direction: 33 and 30 give 33.5, and only the letter S makes it
    // -33.5.
    double latitude = value(56, 57) + value(59, 60) / 60.0;
    if (isLetter(54, 'S'))
        latitude = -latitude;
    double longitude = value(64, 66) + value(68, 69) / 60.0;
    if (isLetter(62, 'W'))
        longitude = -longitude;
    const int height = value(73, 76);
    SetLatitude(latitude);
    m_Longitude = longitude;
    SetHeight(height);
    setHeaderLines(1);
}

void TIWECClimate::ReadRecord() {
    ClimateLine line = recordLine();
    int month = fixedInteger(line, 6, 7);
    int day = fixedInteger(line, 8, 9);
    // The calendar has no 29 February: its hours are passed over.
    while (month == 2 && day == 29) {
        // Month and day must be read again from the new line, or the loop would not end.
        line = recordLine();
        month = fixedInteger(line, 6, 7);
        day = fixedInteger(line, 8, 9);
    }
    const int hour = fixedInteger(line, 10, 11);
    const int global = fixedInteger(line, 20, 23);
    const int diffuse = fixedInteger(line, 32, 35);
    const int cloud = fixedInteger(line, 62, 63);
    const int temperature = fixedInteger(line, 70, 73);
    const int humidity = fixedInteger(line, 82, 84);
    const int pressure = fixedInteger(line, 87, 90);
    const int direction = fixedInteger(line, 93, 95);
    const int speed = fixedInteger(line, 98, 100);
    setHourStampFromDate(month, day, hour);
    m_DiffuseHorizontal = diffuse;
    m_DirectHorizontal = global - diffuse;
    // Whole numbers become units here: cloud 5 is 0.5, temperature -35 is -3.5 °C, pressure 1013
    // is 101300 Pa and speed 42 is 4.2 m/s.
    m_CloudIndex = cloud / 10.0;
    m_Temperature = temperature / 10.0 + m_TemperatureShift;
    m_RelHumidity = humidity / 100.0;
    m_Pressure = pressure * 100.0;
    setWindDirectionDegrees(direction);
    m_WindSpeed = speed / 10.0;
}

void TIWECClimate::SeekStart() {
    TAsciiClimate::SeekStart();
    setPressureFromHeight();
}

} // namespace kinetra
