/*
 * Reads test reference years in two layouts and derives surface radiation from their short-wave
 * and long-wave columns. ReadHeader finds the station's location and, on the way, decides the
 * layout; ReadRecord relies on that decision for the date and for one later column. The radiation
 * methods work on the fields of the current record, so a record must have been read before they
 * mean anything.
 */
#include "climate/TRYClimate.h"

#include <cmath>

namespace kinetra {

namespace {

bool sameWord(QByteArrayView token, QByteArrayView word) {
    return token.compare(word, Qt::CaseInsensitive) == 0;
}

qsizetype indexOfWord(const QList<QByteArrayView>& tokens, QByteArrayView word) {
    for (qsizetype i = 0; i < tokens.size(); ++i)
        if (sameWord(tokens[i], word))
            return i;
    // Callers add to or subtract from this -1, so they must make sure that the shifted index
    // cannot pass for a real token.
    return -1;
}

// Looks for the letter anywhere in the token, in either case; `lower` must be a lower-case ASCII
// letter. An index outside the list counts as not found, so a missing hemisphere leaves the
// coordinate positive.
bool containsLetter(const QList<QByteArrayView>& tokens, qsizetype index, char lower) {
    if (index < 0 || index >= tokens.size())
        return false;
    for (char c : tokens[index])
        if (c == lower || c == lower - ('a' - 'A'))
            return true;
    return false;
}

// The number in the token at `index`; false when there is none.
bool numberAt(const QList<QByteArrayView>& tokens, qsizetype index, double& value) {
    return index >= 0 && index < tokens.size() && ClimateLine::parseNumber(tokens[index], value);
}

} // namespace

TTRYClimate::TTRYClimate(const QString& fileName, const ClimateSettings& settings)
    : TTRYClimate(fileName, kFormatTRY, settings) {}

TTRYClimate::TTRYClimate(const QString& fileName, int format, const ClimateSettings& settings)
    : TAsciiClimate(fileName, format, settings) {}

void TTRYClimate::ReadHeader() {
    TClimateReader::ReadHeader();
    readLocation();
    setHeaderLines(24);
}

// Tokens are views that own no bytes, so `lines` has to outlive every token list made from it.
void TTRYClimate::readLocation() {
    toFirstLine();
    ClimateLine lines[4];
    for (ClimateLine& line : lines)
        nextLine(line);
    double latitude = 0;
    double longitude = 0;
    double height = 0;
    m_newerLayout = lines[2].whole().contains("METER") || lines[2].whole().contains("meter");
    if (m_newerLayout) {
        QList<QByteArrayView> tokens = ClimateLine::splitBlanks(lines[2].whole());
        qsizetype g = indexOfWord(tokens, "GRAD");
        // Without a GRAD, g is -1 and numberAt gets -2 and returns false, so fail is reached
        // before removeAt(g) below.
        if (!numberAt(tokens, g - 1, latitude))
            fail(kClimateLocation);
        if (containsLetter(tokens, g + 1, 's'))
            latitude = -latitude;
        // Removing the first GRAD lets the same search find the second. "53 GRAD N 8 GRAD O 7
        // METER" gives latitude 53, then becomes "53 N 8 GRAD O 7 METER" and gives longitude 8;
        // the number before METER is the height, 7.
        tokens.removeAt(g);
        g = indexOfWord(tokens, "GRAD");
        if (!numberAt(tokens, g - 1, longitude))
            fail(kClimateLocation);
        if (containsLetter(tokens, g + 1, 'w'))
            longitude = -longitude;
        if (!numberAt(tokens, indexOfWord(tokens, "METER") - 1, height))
            fail(kClimateLocation);
    } else {
        const QList<QByteArrayView> third = ClimateLine::splitBlanks(lines[2].whole());
        const QList<QByteArrayView> fourth = ClimateLine::splitBlanks(lines[3].whole());
        // The checks for < 0 are needed besides numberAt: a missing word gives -1 + 1 = 0, and a
        // number in the first token would then be accepted as the value.
        if (!numberAt(third, indexOfWord(third, "BREITE:") + 1, latitude) ||
            indexOfWord(third, "BREITE:") < 0 ||
            !numberAt(third, indexOfWord(third, "LAENGE:") + 1, longitude) ||
            indexOfWord(third, "LAENGE:") < 0 ||
            !numberAt(fourth, indexOfWord(fourth, "STATIONSHOEHE") + 1, height) ||
            indexOfWord(fourth, "STATIONSHOEHE") < 0)
            fail(kClimateLocation);
    }
    SetLatitude(latitude);
    m_Longitude = longitude;
    SetHeight(height);
}

void TTRYClimate::ReadRecord() {
    ClimateLine line = recordLine();
    if (m_newerLayout) {
        const QByteArrayView date = line.field(7);
        int day = 0;
        int month = 0;
        int hour = 0;
        // Day, month and hour follow one leading character: " 310112" is 31 January, hour 12.
        if (date.size() < 7 || !ClimateLine::parseFixedInteger(date.sliced(1, 2), day) ||
            !ClimateLine::parseFixedInteger(date.sliced(3, 2), month) ||
            !ClimateLine::parseFixedInteger(date.sliced(5, 2), hour))
            fail(kClimateRecord);
        setHourStampFromDate(month, day, hour);
    } else {
        // The older layout has no usable date, so the stamp counts on from the previous record.
        // Records must therefore be read one after another, without skipping.
        integer(line);
        m_HourStamp += 1;
    }
    m_CloudIndex = number(line);
    const double direction = number(line);
    number(line);
    m_WindSpeed = number(line);
    line.field(3);
    m_Rain = number(line);
    m_Pressure = number(line) * 100;
    m_Temperature = number(line) + m_TemperatureShift;
    m_RelHumidity = number(line);
    m_DirectHorizontal = number(line);
    m_DiffuseHorizontal = number(line);
    if (m_newerLayout) {
        number(line);
    } else {
        double unused = 0;
        // The value is not used, but text that is no number still makes the record fail.
        if (!ClimateLine::parseNumber(line.field(10), unused))
            fail(kClimateRecord);
    }
    m_terrestrialRadiation = integer(line);
    m_counterRadiation = integer(line);
    setWindDirectionDegrees(direction);
}

// Without diffuse radiation, and unless the balance is handled explicitly, the result is the
// long-wave balance with the sky: counter-radiation less what a black body at air temperature
// emits. At 10 °C and A = 300, taking kSigma as 5.67e-8, that is about 300 - 364 = -64 times the
// sky view factor, so callers must accept negative values.
double TTRYClimate::DirectOnSurface() {
    if (std::fabs(m_DiffuseHorizontal) < 1e-10 && !m_ExplicitRadiationBalance) {
        const double air = m_Temperature + 273.15;
        return (m_counterRadiation - kSigma * air * air * air * air) * m_SkyViewFactor;
    }
    return TAsciiClimate::DirectOnSurface();
}

double TTRYClimate::DiffuseOnSurface() {
    // The same threshold as in DirectOnSurface, so both methods agree on which hours have no
    // diffuse radiation.
    if (std::fabs(m_DiffuseHorizontal) < 1e-10)
        return 0;
    return TAsciiClimate::DiffuseOnSurface();
}

double TTRYClimate::TerrestrialRadiation() {
    // The minus sign turns the file's negative upward radiation positive: E = -370, emissivity 0.9
    // and sky view factor 0.5 give 166.5.
    return -m_GroundEmissivity * m_terrestrialRadiation * (1 - m_SkyViewFactor);
}

void TTRYClimate::SeekStart() {
    // The base class seeks first, so the pressure worked out from the station height is set last.
    TAsciiClimate::SeekStart();
    setPressureFromHeight();
}

} // namespace kinetra
