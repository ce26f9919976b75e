#include "climate/EPWClimate.h"

namespace kinetra {

namespace {

QByteArray withoutBlanks(QByteArrayView text) {
    QByteArray result;
    for (char c : text)
        if (c != ' ' && c != '\t')
            result.append(c);
    return result;
}

constexpr int kFieldCount = 22; // fields up to the wind speed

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
    double values[4];
    for (int i = 0; i < 4; ++i)
        if (location.size() <= 6 + i || !ClimateLine::parseNumber(location[6 + i], values[i]))
            fail(kClimateOpen);
    for (int i = 2; i <= 8; ++i)
        if (!nextLine(line))
            fail(kClimateOpen);
    const QList<QByteArrayView> period = ClimateLine::split(line.whole(), ',');
    if (period.size() < 7 || withoutBlanks(period[2]) != "1" || withoutBlanks(period[5]) != "1/1" ||
        withoutBlanks(period[6]) != "12/31")
        fail(kClimateNotHourly);
    SetLatitude(values[0]);
    m_Longitude = values[1];
    m_TimeZone = values[2];
    SetHeight(values[3]);
    setHeaderLines(8);
}

void TEPWClimate::ReadRecord() {
    QByteArrayView fields[kFieldCount];
    int month = 0;
    int day = 0;
    int hour = 0;
    do {
        const ClimateLine line = recordLine();
        const QByteArrayView text = line.whole();
        const int count = ClimateLine::splitFields(text, ',', fields, kFieldCount);
        if (count < kFieldCount || !ClimateLine::parseInteger(fields[1], month) ||
            !ClimateLine::parseInteger(fields[2], day) ||
            !ClimateLine::parseInteger(fields[3], hour))
            fail(kClimateRecord);
        // The calendar has no 29 February: its hours are passed over.
    } while (month == 2 && day == 29);
    double v[kFieldCount];
    for (int i : {6, 8, 9, 12, 13, 15, 20, 21})
        if (!ClimateLine::parseNumber(fields[i], v[i]))
            fail(kClimateRecord);
    setHourStampFromDate(month, day, hour);
    m_Temperature = v[6] + m_TemperatureShift;
    m_RelHumidity = v[8] / 100;
    m_Pressure = v[9];
    m_horizontalInfrared = v[12];
    m_DiffuseHorizontal = v[15];
    m_DirectHorizontal = v[13] - v[15];
    setWindDirectionDegrees(v[20]);
    m_WindSpeed = v[21];
}

void TEPWClimate::SeekStart() {
    TAsciiClimate::SeekStart();
    setPressureFromHeight();
}

} // namespace kinetra
