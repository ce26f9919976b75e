#include "climate/EPWClimate.h"

#include <cstring>

namespace kinetra {

namespace {

QByteArray withoutBlanks(QByteArrayView text) {
    QByteArray result;
    for (char c : text)
        if (c != ' ' && c != '\t')
            result.append(c);
    return result;
}

// A cursor on the comma-separated fields of a record line, read in one pass. Fields other than
// plain numbers take the general parser.
class FieldCursor {
public:
    explicit FieldCursor(QByteArrayView line)
        : m_pos(line.data())
        , m_end(line.data() + line.size()) {}

    // Passes over `count` fields, each followed by a comma.
    bool skip(int count) {
        for (int i = 0; i < count; ++i) {
            const auto* comma = static_cast<const char*>(std::memchr(m_pos, ',', m_end - m_pos));
            if (!comma)
                return false;
            m_pos = comma + 1;
        }
        return true;
    }
    // The next field as a number; unless it is the `last` one read, a comma must follow it.
    bool number(double& value, bool last = false) {
        double v = 0;
        const char* stop = ClimateLine::scanPlainDecimal(m_pos, m_end, v, true);
        if (stop && stop != m_end && *stop == ',') {
            m_pos = stop + 1;
            value = v;
            return true;
        }
        const QByteArrayView text = field(last);
        return text.data() && ClimateLine::parseNumber(text, value);
    }
    bool integer(int& value) {
        const QByteArrayView text = field(false);
        return text.data() && ClimateLine::parseInteger(text, value);
    }

private:
    // The next field, up to the comma (or the end of the line for the last one read); a null
    // view when no comma follows a field that is not the last.
    QByteArrayView field(bool last) {
        const auto* comma = static_cast<const char*>(std::memchr(m_pos, ',', m_end - m_pos));
        if (!comma && !last)
            return {};
        const char* start = m_pos;
        const char* stop = comma ? comma : m_end;
        m_pos = comma ? comma + 1 : m_end;
        return QByteArrayView(start, stop - start);
    }

    const char* m_pos;
    const char* m_end;
};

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
        FieldCursor f(recordLine().whole());
        if (!f.skip(1) || !f.integer(month) || !f.integer(day) || !f.integer(hour))
            fail(kClimateRecord);
        // The calendar has no 29 February: its hours are passed over.
        if (month == 2 && day == 29) {
            if (!f.skip(17))
                fail(kClimateRecord);
            continue;
        }
        if (!f.skip(2) || !f.number(temperature) || !f.skip(1) || !f.number(humidity) ||
            !f.number(pressure) || !f.skip(2) || !f.number(infrared) || !f.number(global) ||
            !f.skip(1) || !f.number(diffuse) || !f.skip(4) || !f.number(direction) ||
            !f.number(speed, true))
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
