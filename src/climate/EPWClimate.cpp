/*
 * Reads comma-separated hourly weather files with eight header lines. ReadHeader takes the station
 * from the first line and accepts the file only if the eighth describes hourly data for one whole
 * calendar year. ReadRecord then turns each further line into the current hour's values of the
 * base class. The sky's infrared radiation comes from the record too and replaces the base class's
 * counter radiation on a horizontal area.
 */
#include "climate/EPWClimate.h"

#include <optional>

namespace kinetra {

namespace {

QByteArray withoutBlanks(QByteArrayView text) {
    QByteArray result;
    for (char c : text)
        if (c != ' ' && c != '\t')
            result.append(c);
    return result;
}

// A day of a data period: month and day, with the year when the file writes one (else 0).
struct PeriodDate {
    int month = 0;
    int day = 0;
    int year = 0;
};

// 1 to 12 for a month's name or its abbreviation of at least three letters, else 0.
int monthOfName(const QByteArray& name) {
    static const char* const kMonths[] = {"january",   "february", "march",    "april",
                                          "may",       "june",     "july",     "august",
                                          "september", "october",  "november", "december"};
    const QByteArray lower = name.toLower();
    // Below three letters a name could fit several months: "ma" begins both March and May.
    for (int m = 0; m < 12; ++m)
        if (lower.size() >= 3 && QByteArray(kMonths[m]).startsWith(lower))
            return m + 1;
    return 0;
}

// Data-period dates are written "M/D", "M/D/YYYY", "YYYY/M/D", "D Mon" or "Mon D".
std::optional<PeriodDate> readPeriodDate(QByteArrayView field) {
    const QByteArray text = field.toByteArray().trimmed();
    bool ok = true;
    // One unreadable part clears ok for the whole date, so the branches below convert all their
    // parts and leave the verdict to the check at the end.
    const auto number = [&ok](const QByteArray& part) {
        bool read = false;
        const int value = part.trimmed().toInt(&read);
        ok = ok && read;
        return value;
    };
    PeriodDate date;
    const QList<QByteArray> parts = text.split('/');
    if (parts.size() == 2) {
        date = {number(parts[0]), number(parts[1]), 0};
    } else if (parts.size() == 3 && parts[0].trimmed().size() > 2) {
        // A first part longer than two characters is the year: "2004/1/31" gives month 1, day 31,
        // year 2004, while "1/31/2004" falls to the next branch.
        date = {number(parts[1]), number(parts[2]), number(parts[0])};
    } else if (parts.size() == 3) {
        date = {number(parts[0]), number(parts[1]), number(parts[2])};
    } else {
        const QList<QByteArray> words = text.simplified().split(' ');
        if (words.size() != 2)
            return std::nullopt;
        // For "31 Dec" the first word names no month, so the month (12) is taken from the second
        // word and the day (31) from the first.
        const bool monthFirst = monthOfName(words[0]) > 0;
        date.month = monthOfName(words[monthFirst ? 0 : 1]);
        date.day = number(words[monthFirst ? 1 : 0]);
        ok = ok && date.month > 0;
    }
    if (!ok)
        return std::nullopt;
    return date;
}

// The period must be one whole year: 1 January to 31 December, of the same year when both
// dates write one.
bool isWholeYear(QByteArrayView startField, QByteArrayView endField) {
    const std::optional<PeriodDate> start = readPeriodDate(startField);
    const std::optional<PeriodDate> end = readPeriodDate(endField);
    // A year of 0 means that the date wrote none, so "1/1" with "12/31/2004" passes, but
    // "1/1/2003" with "12/31/2004" does not.
    return start && end && start->month == 1 && start->day == 1 && end->month == 12 &&
           end->day == 31 && (start->year == 0 || end->year == 0 || start->year == end->year);
}

} // namespace

TEPWClimate::TEPWClimate(const QString& fileName, const ClimateSettings& settings)
    : TAsciiClimate(fileName, kFormatEPW, settings) {}

void TEPWClimate::ReadHeader() {
    TClimateReader::ReadHeader();
    toFirstLine();
    ClimateLine line;
    if (!nextLine(line))
        fail(kClimateOpen);
    const QList<QByteArrayView> location = ClimateLine::split(line.whole(), ',');
    // Fields 6 to 9 in order: latitude, longitude, time zone and height. A missing or unreadable
    // one fails the opening.
    double values[4];
    for (int i = 0; i < 4; ++i)
        if (location.size() <= 6 + i || !ClimateLine::parseNumber(location[6 + i], values[i]))
            fail(kClimateOpen);
    for (int i = 2; i <= 8; ++i)
        if (!nextLine(line))
            fail(kClimateOpen);
    const QList<QByteArrayView> period = ClimateLine::split(line.whole(), ',');
    // Field 2 must be 1 once blanks are removed, so " 1" passes too; fields 5 and 6 are the first
    // and last day of the period.
    if (period.size() < 7 || withoutBlanks(period[2]) != "1" || !isWholeYear(period[5], period[6]))
        fail(kClimateNotHourly);
    // Stored after the base class's header step, so the file's own station data replaces what that
    // step left.
    SetLatitude(values[0]);
    m_Longitude = values[1];
    m_TimeZone = values[2];
    SetHeight(values[3]);
    setHeaderLines(8);
}

void TEPWClimate::ReadRecord() {
    // Fields 0..21, up to the wind speed, must be there; of them these are used.
    int month = 0;
    int day = 0;
    int hour = 0;
    double temperature = 0;
    double humidity = 0;
    double pressure = 0;
    double infrared = 0;
    double global = 0;
    double diffuse = 0;
    double direction = 0;
    double speed = 0;
    for (;;) {
        ClimateLine f = recordLine();
        // Field 0 is passed over, so the position in the year rests on month, day and hour alone.
        if (!f.skipFields(',', 1) || !f.integerField(',', month) || !f.integerField(',', day) ||
            !f.integerField(',', hour))
            fail(kClimateRecord);
        // The calendar has no 29 February: its hours are passed over.
        if (month == 2 && day == 29) {
            if (!f.skipFields(',', 17))
                fail(kClimateRecord);
            continue;
        }
        // The skips must add up to the file's columns: temperature is field 6, humidity 8,
        // pressure 9, infrared 12, global 13, diffuse 15, wind direction 20 and wind speed 21.
        if (!f.skipFields(',', 2) || !f.numberField(',', temperature) || !f.skipFields(',', 1) ||
            !f.numberField(',', humidity) || !f.numberField(',', pressure) ||
            !f.skipFields(',', 2) || !f.numberField(',', infrared) || !f.numberField(',', global) ||
            !f.skipFields(',', 1) || !f.numberField(',', diffuse) || !f.skipFields(',', 4) ||
            !f.numberField(',', direction) || !f.numberField(',', speed, true))
            fail(kClimateRecord);
        break;
    }
    setHourStampFromDate(month, day, hour);
    m_Temperature = temperature + m_TemperatureShift;
    m_RelHumidity = humidity / 100;
    m_Pressure = pressure;
    m_horizontalInfrared = infrared;
    m_DiffuseHorizontal = diffuse;
    // Global radiation holds both parts, so 500 global with 120 diffuse leaves 380 W/m² direct on
    // the horizontal.
    m_DirectHorizontal = global - diffuse;
    setWindDirectionDegrees(direction);
    m_WindSpeed = speed;
}

void TEPWClimate::SeekStart() {
    TAsciiClimate::SeekStart();
    // This pressure holds until the next record is read, as ReadRecord stores the record's own.
    setPressureFromHeight();
}

} // namespace kinetra
