/*
 * Builds climate files in several text and binary layouts from one list of ClimateHour records,
 * for use as test data. ClimateYear makes the hours by formula, without randomness, so the same
 * arguments give the same bytes. Each layout function turns the hours into a QByteArray in memory,
 * and WriteBytes puts such an array on disk; the functions share no changing state. The binary
 * layouts go through appendSingle and appendWord, which fix the byte order, and the TBC and TAC
 * layouts look their values up by column name in ColumnValue.
 */
#include "writers/ClimateFileWriters.h"

#include <QFile>

#include <bit>
#include <cmath>
#include <numbers>

namespace kinetra {

namespace {

constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

QByteArray num(double value, int decimals = 1) {
    return QByteArray::number(value, 'f', decimals);
}

// Places `text` right-aligned in the 1-based columns first..last of `line`.
void place(QByteArray& line, int first, int last, const QByteArray& text) {
    const int width = last - first + 1;
    // The last argument cuts a text that is too wide, so it cannot push later columns: in columns
    // 70..73 "215" becomes " 215" and "12345" becomes "1234".
    const QByteArray field = text.rightJustified(width, ' ', true);
    if (line.size() < last)
        line = line.leftJustified(last, ' ');
    line.replace(first - 1, width, field);
}

void appendSingle(QByteArray& bytes, float value) {
    // Shifting the bits out lowest byte first gives the same result whatever the host's byte
    // order: 1.0f is 0x3F800000 and is stored as 00 00 80 3F.
    const auto raw = std::bit_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes.append(char(raw >> (8 * i) & 0xff));
}

void appendWord(QByteArray& bytes, std::uint32_t raw) {
    for (int i = 0; i < 4; ++i)
        bytes.append(char(raw >> (8 * i) & 0xff));
}

} // namespace

std::vector<ClimateHour> ClimateYear(bool leapYear, int count) {
    std::vector<ClimateHour> hours;
    int index = 0;
    for (int month = 1; month <= 12; ++month) {
        const int days = kMonthDays[month - 1] + (leapYear && month == 2 ? 1 : 0);
        for (int day = 1; day <= days; ++day) {
            for (int hour = 1; hour <= 24; ++hour, ++index) {
                // A negative count means the whole year; otherwise the list stops at `count`
                // hours, or at the end of the year if that comes first.
                if (count >= 0 && int(hours.size()) == count)
                    return hours;
                // Runs between -1 and 1 over 365 days, crossing zero on day 110 (counted from 0)
                // and peaking about 91 days later, in July.
                const double season = std::sin(2 * std::numbers::pi * (index / 24.0 - 110) / 365);
                // Zero at 6.5 and 18.5, highest at 12.5, so it is positive for hours 7 to 18.
                const double daily = std::sin(std::numbers::pi * (hour - 6.5) / 12);
                ClimateHour h;
                h.month = month;
                h.day = day;
                h.hour = hour;
                // Stays between -4 and 24 degrees; the rounding to tenths matches the single
                // decimal that num prints by default.
                h.temperature = std::round((10 + 10 * season + 4 * daily) * 10) / 10;
                h.relHumidity = std::round((0.7 - 0.15 * daily) * 100) / 100;
                h.pressure = 1013;
                // Night hours get 0; by day the factor lies between 100 in winter and 800 in
                // summer.
                h.global = daily > 0 ? std::round(daily * (450 + 350 * season)) : 0;
                h.diffuse = std::round(h.global * 0.4);
                h.windDirection = (index * 37) % 360;
                h.windSpeed = std::round((3 + 2 * std::sin(index * 0.7)) * 10) / 10;
                h.rain = index % 17 == 0 ? 1.2 : 0;
                h.cloud = 0.5;
                h.counter = 280 + index % 40;
                h.terrestrial = -350 + index % 30;
                hours.push_back(h);
            }
        }
    }
    return hours;
}

bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

QByteArray EpwText(const std::vector<ClimateHour>& hours, const EpwOptions& o) {
    QByteArray text;
    // The default location brings its own commas and supplies five fields, so a value with another
    // number of commas would shift the latitude and the numbers after it.
    text += "LOCATION," + o.location + ',' + num(o.latitude, 2) + ',' + num(o.longitude, 2) + ',' +
            num(o.timeZone) + ',' + num(o.elevation) + "\r\n";
    text += "DESIGN CONDITIONS,1,Climate Design Data 2009 ASHRAE Handbook,,Heating,1,-11.1,-8.7"
            "\r\n";
    text += "TYPICAL/EXTREME PERIODS,1,Summer - Week Nearest Max Temperature For Period,Extreme,"
            "7/ 6,7/12\r\n";
    text += "GROUND TEMPERATURES,1,.5,,,,2.47,1.82,3.26\r\n";
    text += "HOLIDAYS/DAYLIGHT SAVINGS,No,0,0,0\r\n";
    text += "COMMENTS 1," + o.comment + "\r\n";
    text += "COMMENTS 2, -- Ground temps produced with a standard soil diffusivity of "
            "2.3225760E-03 {m**2/day}\r\n";
    text += "DATA PERIODS,1," + o.recordsPerHour + ",Data,Sunday," + o.periodStart + ',' +
            o.periodEnd + "\r\n";
    for (const ClimateHour& h : hours) {
        const double dewPoint = h.temperature - 5;
        // Humidity goes from fraction to percent (0.7 to 70) and pressure from hPa to Pa (1013 to
        // 101300); columns without a source in ClimateHour hold fixed text.
        text += "1999," + QByteArray::number(h.month) + ',' + QByteArray::number(h.day) + ',' +
                QByteArray::number(h.hour) + ",60,A7A7A7A7*0?9?9?9?9?9?9?9A7A7A7A7A7A7*0E8*0*0," +
                num(h.temperature) + ',' + num(dewPoint) + ',' + num(h.relHumidity * 100, 0) + ',' +
                num(h.pressure * 100, 0) + ",0,1415," + QByteArray::number(h.counter) + ',' +
                num(h.global, 0) + ",0," + num(h.diffuse, 0) + ",0,0,0,0," +
                num(h.windDirection, 0) + ',' + num(h.windSpeed) +
                ",8,8,20.0,1500,9,999999999,130,0.0990,0,88,0.160," + num(h.rain) + ",1.0\r\n";
    }
    return text;
}

QByteArray IwecText(const std::vector<ClimateHour>& hours, const IwecOptions& o) {
    QByteArray header(80, ' ');
    // replace counts from 0, so this fills columns 2 to 5; likewise header[53] and header[61]
    // below are columns 54 and 62, between the 1-based fields of place.
    header.replace(1, 4, o.identifier.left(4));
    place(header, 7, 40, "ZURICH SWITZERLAND");
    place(header, 46, 49, QByteArray::number(o.zoneHours));
    place(header, 51, 52, QByteArray::number(o.zoneMinutes).rightJustified(2, '0'));
    header[53] = o.northSouth;
    place(header, 56, 57, QByteArray::number(o.latitudeDegrees));
    place(header, 59, 60, QByteArray::number(o.latitudeMinutes).rightJustified(2, '0'));
    header[61] = o.eastWest;
    place(header, 64, 66, QByteArray::number(o.longitudeDegrees));
    place(header, 68, 69, QByteArray::number(o.longitudeMinutes).rightJustified(2, '0'));
    place(header, 73, 76, QByteArray::number(o.height));
    QByteArray text = header + "\r\n";
    for (const ClimateHour& h : hours) {
        QByteArray line(100, ' ');
        place(line, 1, 5, "66700");
        place(line, 6, 7, QByteArray::number(h.month).rightJustified(2, '0'));
        place(line, 8, 9, QByteArray::number(h.day).rightJustified(2, '0'));
        place(line, 10, 11, QByteArray::number(h.hour).rightJustified(2, '0'));
        place(line, 20, 23, num(h.global, 0));
        place(line, 32, 35, num(h.diffuse, 0));
        // Some values are stored as whole tenths: cloud 0.5 becomes 5, and below, temperature 21.5
        // becomes 215 and wind speed 3.0 becomes 30.
        place(line, 62, 63, num(h.cloud * 10, 0));
        place(line, 70, 73, num(h.temperature * 10, 0));
        place(line, 82, 84, num(h.relHumidity * 100, 0));
        place(line, 87, 90, num(h.pressure, 0));
        place(line, 93, 95, num(h.windDirection, 0));
        place(line, 98, 100, num(h.windSpeed * 10, 0));
        text += line + "\r\n";
    }
    return text;
}

QByteArray TryText(const std::vector<ClimateHour>& hours, const TryOptions& o) {
    QByteArray text = "TESTREFERENZJAHR REGION 12\r\nTRY ZUERICH\r\n";
    // heightLine is used in the older layout only. A line break inside either option would
    // lengthen the header beyond its 24 lines.
    if (o.newerLayout)
        text += (o.location.isEmpty() ? QByteArray("LAGE: 47,5 GRAD NORD 8,5 GRAD OST 450 METER")
                                      : o.location) +
                "\r\n";
    else
        text +=
            (o.location.isEmpty() ? QByteArray("GEOGR. BREITE: 47,5 LAENGE: 8,5") : o.location) +
            "\r\n" + (o.heightLine.isEmpty() ? QByteArray("STATIONSHOEHE 450 M") : o.heightLine) +
            "\r\n";
    // Lines already written: two fixed ones plus one or two about the place. The loop fills up to
    // 24, so the newer layout starts with KOPFZEILE 4 and the older with KOPFZEILE 5.
    const int used = o.newerLayout ? 3 : 4;
    for (int i = used; i < 24; ++i)
        text += "KOPFZEILE " + QByteArray::number(i + 1) + "\r\n";
    for (const ClimateHour& h : hours) {
        QByteArray line;
        if (o.newerLayout)
            line += ' ' + QByteArray::number(h.day).rightJustified(2, '0') +
                    QByteArray::number(h.month).rightJustified(2, '0') +
                    QByteArray::number(h.hour).rightJustified(2, '0');
        else
            line += "12";
        line += ' ' + num(h.cloud, 2) + ' ' + num(h.windDirection, 0) + " 7 " + num(h.windSpeed) +
                "  0" + ' ' + num(h.rain) + ' ' + num(h.pressure) + ' ' + num(h.temperature) + ' ' +
                num(h.relHumidity, 2) + ' ' + num(h.global - h.diffuse, 0) + ' ' +
                num(h.diffuse, 0);
        if (o.newerLayout)
            line += " 1.0";
        else
            line += QByteArray("1.0").rightJustified(10, ' ');
        line += ' ' + QByteArray::number(h.terrestrial) + ' ' + QByteArray::number(h.counter);
        text += line + "\r\n";
    }
    return text;
}

QByteArray Try2004Text(const std::vector<ClimateHour>& hours) {
    QByteArray text;
    for (const ClimateHour& h : hours) {
        QByteArray line = "   3 2004 " + QByteArray::number(h.month).rightJustified(2, ' ') + "  " +
                          QByteArray::number(h.day).rightJustified(2, ' ') + "  " +
                          QByteArray::number(h.hour).rightJustified(2, ' ') + "  ";
        // Cloud is given in eighths, 0.5 as 4. A diffuse value of 0 leaves its six columns blank,
        // so such a line has one field fewer when split at blanks.
        line += ' ' + num(h.cloud * 8, 0) + ' ' + num(h.windDirection, 0) + ' ' + num(h.windSpeed) +
                ' ' + num(h.temperature) + ' ' + num(h.pressure, 0) + " 7 " +
                num(h.relHumidity * 100, 0) + "   1" +
                num(h.global - h.diffuse, 0).rightJustified(6, ' ') +
                (h.diffuse == 0 ? QByteArray(6, ' ') : num(h.diffuse, 0).rightJustified(6, ' ')) +
                "   0" + ' ' + QByteArray::number(h.counter) + ' ' +
                QByteArray::number(h.terrestrial);
        text += line + "\n";
    }
    return text;
}

QByteArray WetText(const std::vector<ClimateHour>& hours, int southFrequency, int otherFrequency) {
    QByteArray text;
    for (int i = 0; i < 21; ++i)
        text += "WET header line " + QByteArray::number(i + 1) + "\n";
    for (const ClimateHour& h : hours) {
        // Day comes before month here. A record has 36 fields: 20 from the day to the driving
        // rain, then the 16 wind sectors.
        QByteArray line = QByteArray::number(h.day) + ' ' + QByteArray::number(h.month) + " 0 " +
                          QByteArray::number(h.hour) + ' ' + num(h.temperature);
        for (int k = 1; k <= 5; ++k)
            line += ' ' + num(h.temperature + k);
        line += ' ' + num(h.global, 0) + ' ' + num(h.diffuse, 0) + ' ' + num(h.global / 2) + ' ' +
                num(h.relHumidity, 2) + ' ' + num(h.pressure) + ' ' + num(h.windSpeed) + " 0 " +
                num(h.rain) + " 0 " + num(h.rain * 2);
        for (int k = 1; k <= 16; ++k)
            line += ' ' + QByteArray::number(k == 8 ? southFrequency : otherFrequency);
        text += line + "\n";
    }
    return text;
}

QByteArray KliText(const std::vector<ClimateHour>& hours, const QByteArray& period, int stampStep) {
    // leftJustified pads but does not cut, so a period over 50 bytes would lengthen this line.
    QByteArray text = "$TAVO$" + period.leftJustified(50, ' ') + "\n";
    text += QByteArray("Zuerich Kloten").leftJustified(69, ' ') + "  47.5  8.5  450\n";
    text += "96000\n";
    int stamp = 0;
    for (const ClimateHour& h : hours)
        text += QByteArray::number(stamp += stampStep) + ' ' + num(h.rain) + ' ' +
                num(h.global, 0) + ' ' + num(h.temperature) + ' ' + num(h.relHumidity, 2) + ' ' +
                num(h.temperature + 10) + " 0.5\n";
    return text;
}

QByteArray Tbc1Bytes(const std::vector<ClimateHour>& hours) {
    // The tag is 12 bytes, \xAE counting as one. With 100 zero bytes and five singles the header
    // takes 132 bytes.
    QByteArray bytes("TAVO\xAE_TBC_01", 12);
    bytes += QByteArray(100, '\0');
    for (float v : {8.5f, 47.5f, 450.0f, 1.0f, 0.0f})
        appendSingle(bytes, v);
    // Each hour takes 32 bytes and no count is stored; the length tells it: 8760 hours make 280452
    // bytes with the header.
    for (const ClimateHour& h : hours)
        for (const char* key : {"ISGH", "ISD", "CI", "TA", "HREL", "WS", "WD", "RN"})
            appendSingle(bytes, float(ColumnValue(h, QString::fromLatin1(key))));
    return bytes;
}

QByteArray Tbc2Bytes(const std::vector<ClimateHour>& hours, const QStringList& columns,
                     std::uint32_t key, float timeZone, float latitude, float longitude,
                     float height) {
    QByteArray bytes("TAVO\xAE_TBC_02", 12);
    appendWord(bytes, 36);
    bytes += QByteArray(100, '\0');
    for (float v : {longitude, latitude, height, timeZone, 0.0f})
        appendSingle(bytes, v);
    appendWord(bytes, std::uint32_t(hours.size()));
    appendWord(bytes, key);
    appendWord(bytes, std::uint32_t(columns.size()));
    // Names take four bytes each: "TA" is padded with blanks and a longer name is cut, while
    // ColumnValue below still gets the full name.
    for (const QString& name : columns)
        bytes += name.toLatin1().leftJustified(4, ' ', true);
    // The XOR works on the bits of the single, and a second XOR with the same key gives them back.
    for (const ClimateHour& h : hours)
        for (const QString& name : columns)
            appendWord(bytes, std::bit_cast<std::uint32_t>(float(ColumnValue(h, name))) ^ key);
    return bytes;
}

QByteArray TacText(const std::vector<ClimateHour>& hours, const QStringList& columns,
                   int gapLines) {
    QByteArray text =
        "TAVO climate text 02\n" + QByteArray::number(gapLines) + "\nunused\nunused\n";
    text += "8.5\n47,5\n450\n1\n0\n" + QByteArray::number(qsizetype(hours.size())) + "\n";
    for (int line = 11; line <= gapLines; ++line)
        text += "\n";
    text += QByteArray::number(qsizetype(columns.size())) + "\n" + columns.join(u'\t').toLatin1() +
            "\n";
    for (const ClimateHour& h : hours) {
        QByteArrayList fields;
        for (const QString& name : columns)
            fields += QByteArray::number(ColumnValue(h, name), 'g', 7);
        text += fields.join('\t') + "\n";
    }
    return text;
}

QByteArray OrnlBytes(const std::vector<ClimateHour>& hours) {
    QByteArray bytes;
    // Unused, meridian of the time zone (-15 * zone), latitude, longitude (west), height.
    for (float v : {0.0f, -15.0f, 47.5f, 8.5f, 450.0f})
        appendSingle(bytes, v);
    // The same eight values in the same order as in Tbc1Bytes, 32 bytes an hour.
    for (const ClimateHour& h : hours)
        for (double v : {h.global, h.diffuse, h.cloud, h.temperature, h.relHumidity, h.windSpeed,
                         h.windDirection, h.rain})
            appendSingle(bytes, float(v));
    return bytes;
}

// Keys are compared exactly, with case; an unknown one gives 0 rather than an error, so a misspelt
// column is written as zeros.
double ColumnValue(const ClimateHour& h, const QString& key) {
    if (key == u"TA")
        return h.temperature;
    if (key == u"HREL")
        return h.relHumidity;
    if (key == u"ISGH")
        return h.global;
    if (key == u"ISDH")
        return h.global - h.diffuse;
    if (key == u"ISD")
        return h.diffuse;
    if (key == u"ISM")
        return h.global * 0.7;
    if (key == u"ILAH")
        return h.counter;
    // The sign is turned: a terrestrial of -350 is returned as 350, while the TRY texts print
    // -350.
    if (key == u"ILTH")
        return -h.terrestrial;
    if (key == u"ILM")
        return h.counter * 0.5;
    if (key == u"RN")
        return h.rain;
    if (key == u"RM")
        return h.rain * 0.3;
    if (key == u"WD")
        return h.windDirection;
    if (key == u"WS" || key == u"WV")
        return h.windSpeed;
    // PSTA lies a fixed 50 hPa below PMSL: 963 for 1013.
    if (key == u"PSTA")
        return h.pressure - 50;
    if (key == u"PMSL")
        return h.pressure;
    if (key == u"CI")
        return h.cloud;
    return 0;
}

} // namespace kinetra
