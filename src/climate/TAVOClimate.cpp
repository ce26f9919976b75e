/*
 * Reads a climate given for both sides of a component and serves the values of the side chosen in
 * the settings. ReadHeader takes the period and location from three lines, SetYearBounds shifts
 * the period into the year of the calculation start, and SeekStart finds the record holding that
 * start. If the start lies inside a record, SeekStart leaves a shortened step behind, which the
 * following Next call uses once.
 */
#include "climate/TAVOClimate.h"

#include <algorithm>

namespace kinetra {

namespace {

// Reads the two date-times of the period: day, month and year as integers separated by any
// non-digits, then the hour as a decimal number whose separator may be a point or a colon.
bool readPeriod(QByteArrayView text, double (&values)[8]) {
    qsizetype i = 0;
    auto digits = [&](double& value) {
        while (i < text.size() && !(text[i] >= '0' && text[i] <= '9'))
            ++i;
        if (i == text.size())
            return false;
        value = 0;
        int count = 0;
        // At most nine digits are accepted, so the later conversions of day, month and year to int
        // cannot overflow. Further digits are still consumed, but make the call fail.
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            if (++count <= 9)
                value = value * 10 + (text[i] - '0');
        return count <= 9;
    };
    for (int k = 0; k < 8; ++k) {
        if (!digits(values[k]))
            return false;
        // The hour is the fourth value of a date-time, so k is 3 or 7.
        const bool hour = k % 4 == 3;
        if (hour && i + 1 < text.size() && (text[i] == '.' || text[i] == ':') &&
            text[i + 1] >= '0' && text[i + 1] <= '9') {
            ++i;
            // Digits after the separator are decimal places for a colon as well: "12.5" gives 12.5
            // and "12:30" gives 12.3, not half past twelve.
            double scale = 0.1;
            for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, scale /= 10)
                values[k] += (text[i] - '0') * scale;
        }
    }
    return true;
}

} // namespace

TTAVOClimate::TTAVOClimate(const QString& fileName, const ClimateSettings& settings)
    : TAsciiClimate(fileName, kFormatKLI,
                    [&] {
                        // Only these settings apply to a surface climate.
                        ClimateSettings s;
                        s.ExplicitRadiationBalance = settings.ExplicitRadiationBalance;
                        s.SurfaceSide = settings.SurfaceSide;
                        s.TemperatureShift = settings.TemperatureShift;
                        s.CalculationStart = settings.CalculationStart;
                        return s;
                    }())
    , m_side(settings.SurfaceSide) {}

void TTAVOClimate::ReadHeader() {
    toFirstLine();
    ClimateLine line;
    if (!nextLine(line) || line.field(6) != "$TAVO$")
        fail(kClimateOpen);
    double period[8];
    if (!readPeriod(line.field(50), period))
        fail(kClimateInvalidDate);
    const ClimateDateResult start =
        EncodeClimateDate(int(period[0]), int(period[1]), int(period[2]), period[3]);
    const ClimateDateResult end =
        EncodeClimateDate(int(period[4]), int(period[5]), int(period[6]), period[7]);
    // The negated comparison refuses a period of zero length as well as a reversed one.
    if (start.error != 0 || end.error != 0 || !(end.value > start.value))
        fail(kClimateInvalidDate);
    m_FileStart = start.value;
    m_FileEnd = end.value;

    if (!nextLine(line))
        fail(kClimateOpen);
    const QByteArrayView place = line.field(69);
    m_locationName = QString::fromLatin1(place).trimmed();
    double latitude = 0;
    double longitude = 0;
    double height = 0;
    if (!line.number(latitude) || !line.number(longitude) || !line.number(height))
        fail(kClimateOpen);
    SetLatitude(latitude);
    m_Longitude = longitude;
    SetHeight(height);
    if (!nextLine(line) || !line.number(m_Pressure))
        fail(kClimateOpen);
    setHeaderLines(3);
}

void TTAVOClimate::ReadRecord() {
    ClimateLine line = recordLine();
    // The calls take the numbers of the line one after the other, so their order is the column
    // order of the file and must not change.
    m_HourStamp = number(line);
    m_Rain = number(line);
    m_surfaceRadiation = number(line);
    m_Temperature = number(line) + m_TemperatureShift;
    m_RelHumidity = number(line);
    m_secondTemperature = number(line) + m_TemperatureShift;
    m_secondRelHumidity = number(line);
}

// Moves the start to the same day and hour of the calculation year and keeps the period's length,
// not its end date. A period from 1 October 1999 to 1 March 2000 has 152 days; moved to 2004 it
// ends on 2 March 2005, as that February is a day shorter.
void TTAVOClimate::SetYearBounds() {
    const int year = DecodeClimateDate(m_CalculationStart).year;
    const ClimateDateParts start = DecodeClimateDate(m_FileStart);
    const ClimateDateResult moved = EncodeClimateDate(start.day, start.month, year, start.hours);
    if (moved.error != 0)
        fail(kClimateInvalidDate);
    // Must precede the assignment of m_FileStart, since the length is taken from the old bounds.
    m_FileEnd = moved.value + (m_FileEnd - m_FileStart);
    m_FileStart = moved.value;
    m_CurrentDate = m_FileStart;
    // A calculation start equal to kClimateDate2004 is exempt from this check.
    if (m_CalculationStart != kClimateDate2004 && m_CalculationStart < m_FileStart)
        fail(kClimateStartBeforeFile);
}

// Works in two passes: the first counts the records up to the one that ends after the start, the
// second replays one fewer, so that the next call of Next reads the record holding the start.
void TTAVOClimate::SeekStart() {
    // The tolerance of 1e-8 days, about a millisecond, makes a start that falls on the end of a
    // record belong to the following record.
    const double b = m_CalculationStart + 1e-8;
    Rewind();
    int count = 0;
    do {
        Next();
        ++count;
        // Tested before AtEnd, so that a start inside the last record is still accepted.
        if (m_CurrentDate > b)
            break;
        if (AtEnd())
            failWith(QStringLiteral("Can not start calcuation beyond end of Climate File"));
    } while (true);
    // Hours from the start to the end of its record, with the tolerance taken out again: a start
    // at 2:15 in a record ending at 3:00 gives 0.75.
    const double partial = (m_CurrentDate - b + 1e-8) * 24;
    Rewind();
    for (int i = 0; i < count - 1; ++i)
        Next();
    // Set after the replay, because Next would use up the pending step on an earlier record.
    m_firstStep = partial;
    m_firstStepPending = partial > 0.001;
}

bool TTAVOClimate::Next() {
    TAsciiClimate::Next();
    if (m_firstStepPending) {
        m_TimeStep = m_firstStep;
        m_firstStepPending = false;
    }
    return true;
}

double TTAVOClimate::Temperature() {
    return secondSide() ? m_secondTemperature : m_Temperature;
}

double TTAVOClimate::RelHumidity() {
    return secondSide() ? m_secondRelHumidity : m_RelHumidity;
}

double TTAVOClimate::DirectOnSurface() {
    if (secondSide())
        return 0;
    // With an explicit radiation balance a negative value is cut off: -20 W/m² gives 0, and
    // without that setting it stays -20.
    return m_ExplicitRadiationBalance ? std::max(0.0, m_surfaceRadiation) : m_surfaceRadiation;
}

double TTAVOClimate::DrivingRain() {
    return secondSide() ? 0 : m_Rain;
}

} // namespace kinetra
