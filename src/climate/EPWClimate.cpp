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
        if (!f.skipFields(',', 1) || !f.integerField(',', month) || !f.integerField(',', day) ||
            !f.integerField(',', hour))
            fail(kClimateRecord);
        // The calendar has no 29 February: its hours are passed over.
        if (month == 2 && day == 29) {
            if (!f.skipFields(',', 17))
                fail(kClimateRecord);
            continue;
        }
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
    m_DirectHorizontal = global - diffuse;
    setWindDirectionDegrees(direction);
    m_WindSpeed = speed;
}

void TEPWClimate::SeekStart() {
    TAsciiClimate::SeekStart();
    setPressureFromHeight();
}

} // namespace kinetra
