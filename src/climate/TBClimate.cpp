/*
 * Reads binary climate files whose set of columns varies. ReadHeader recognises the version,
 * records in m_columns where a quantity is stored and has checkColumns refuse files that lack
 * necessary data. For a record, ReadColumns decodes the raw numbers into m_values and assignValues
 * distributes them to the members. The operations then prefer a quantity measured on the surface,
 * fall back on the computation of TORNLClimate where its inputs exist, and otherwise return a
 * neutral value.
 */
#include "climate/TBClimate.h"

#include "climate/Psychrometrics.h"

#include <bit>

namespace kinetra {

namespace {

// Both signatures are 12 bytes long, the length compared in ReadHeader.
constexpr char kSignature1[] = "TAVO\xAE_TBC_01";
constexpr char kSignature2[] = "TAVO\xAE_TBC_02";

} // namespace

// assignColumn uses the index in this array as the Column value, so a new key must take the same
// place here and in the enum.
const char* const TTBClimate::kColumnKeys[kColumnCount] = {
    "TA", "HREL", "ISGH", "ISDH", "ISD", "ISM",  "ILAH", "ILTH", "ILM",
    "RN", "RM",   "WD",   "WS",   "WV",  "PSTA", "PMSL", "CI"};

TTBClimate::TTBClimate(const QString& fileName, const ClimateSettings& settings)
    : TTBClimate(fileName, kFormatTBC, settings) {}

TTBClimate::TTBClimate(const QString& fileName, int format, const ClimateSettings& settings)
    : TORNLClimate(fileName, format, settings) {
    // -1 marks an absent column, because 0 is a valid position.
    std::fill(std::begin(m_columns), std::end(m_columns), -1);
}

// Names that match no key are ignored, but their columns still occupy a place in the record.
void TTBClimate::assignColumn(const QString& name, int position) {
    for (int k = 0; k < kColumnCount; ++k)
        if (name == QLatin1StringView(kColumnKeys[k]) && m_columns[k] < 0)
            m_columns[k] = position;
}

void TTBClimate::setLocation(double longitude, double latitude, double height, double timeZone) {
    m_Longitude = longitude;
    SetLatitude(latitude);
    SetHeight(height);
    m_TimeZone = timeZone;
}

void TTBClimate::ReadHeader() {
    TClimateReader::ReadHeader();
    m_fileSize = m_bytes.size();
    const QByteArrayView signature =
        QByteArrayView(m_bytes).first(qMin<qsizetype>(12, m_bytes.size()));
    // A file of fewer than 12 bytes gives a shorter view, which equals neither signature and is
    // refused as an unknown format.
    if (signature == QByteArrayView(kSignature1, 12))
        m_version = 1;
    else if (signature == QByteArrayView(kSignature2, 12))
        m_version = 2;
    else
        fail(kClimateFormatUnknown);

    double location[5];
    const qint64 locationOffset = m_version == 1 ? 112 : 116;
    for (int i = 0; i < 5; ++i)
        if (!singleAt(locationOffset + 4 * i, location[i]))
            fail(kClimateOpen);
    setLocation(location[0], location[1], location[2], location[3]);
    m_fifthValue = location[4];

    if (m_version == 1) {
        // The location block of five singles starts at 112, so the records follow at 112 + 20 =
        // 132.
        m_HeaderSize = 132;
        m_recordCount = (m_fileSize - 132) / 32;
        m_columnCount = 8;
        const Column fixed[8] = {ISGH, ISD, CI, TA, HREL, WS, WD, RN};
        for (int i = 0; i < 8; ++i)
            m_columns[fixed[i]] = i;
    } else {
        std::int32_t tablePosition = 0;
        std::int32_t count = 0;
        std::int32_t columnCount = 0;
        if (!int32At(12, tablePosition) || !int32At(136, count) || !uint32At(140, m_scrambleKey))
            fail(kClimateOpen);
        m_recordCount = count;
        // The table position counts 4-byte words. Widening before the multiplication keeps a large
        // position from overflowing.
        const qint64 table = 4 * qint64(tablePosition);
        // The column table and the header must lie inside the file: a count the file cannot
        // hold is a broken header, not a reason to allocate.
        if (tablePosition < 0 || !int32At(table, columnCount) || columnCount < 1 ||
            table + 4 + 4 * qint64(columnCount) > m_fileSize ||
            4 * (qint64(columnCount) + 37) > m_fileSize)
            fail(kClimateOpen);
        m_columnCount = columnCount;
        for (int i = 0; i < columnCount; ++i) {
            // A name takes four bytes; shorter keys such as "TA" may be padded with blanks, which
            // trimmed() removes.
            const QByteArray name = m_bytes.mid(table + 4 + 4 * i, 4);
            assignColumn(QString::fromLatin1(name).trimmed(), i);
        }
        // 37 words plus one for each column: eight columns give 4 * 45 = 180 bytes. The check
        // above bounds this by the file size.
        m_HeaderSize = int(4 * (qint64(columnCount) + 37));
    }
    m_values.assign(m_columnCount, 0.0);
    m_offset = m_HeaderSize;
    // Comes last, as it tests the columns and the location set above.
    checkColumns();
}

void TTBClimate::checkColumns() {
    if (!HasColumn(TA))
        fail(kClimateMissingQuantity, QStringLiteral("Air Temperature"));
    if (!HasColumn(HREL))
        fail(kClimateMissingQuantity, QStringLiteral("Air Humidity"));
    m_longWave = HasColumn(ILAH) || HasColumn(CI) || HasColumn(ILM);
    // Without a long-wave column an explicit balance depends on m_CloudIndex, which must then
    // already be 0 or more.
    if (!m_longWave && m_CloudIndex < 0 && m_ExplicitRadiationBalance)
        failWith(QStringLiteral("Invalid input for Cloud Index"));
    // The sun's position matters when direct radiation on the horizontal has to be converted to
    // the surface. Radiation measured on the surface (ISM) makes that, and so the location checks,
    // unnecessary.
    const bool sunNeeded =
        !HasColumn(ISM) && (HasColumn(ISDH) || (HasColumn(ISGH) && HasColumn(ISD)));
    if (sunNeeded) {
        // Values of -1e10 or below mean "not given"; the negated comparisons also catch NaN.
        if (!(m_TimeZone > -1e10))
            fail(kClimateMissingQuantity, QStringLiteral("Time Zone [hours from UTC]:"));
        if (!(m_Latitude > -1e10))
            fail(kClimateMissingQuantity, QStringLiteral("Geographic Latitude:"));
        if (!(m_Longitude > -1e10))
            fail(kClimateMissingQuantity, QStringLiteral("Geographic Longitude"));
    }
    // Without a height a sea-level pressure cannot be reduced to the station, so this value in Pa
    // stays unless a PSTA column replaces it.
    if (m_Height <= -1e10)
        m_Pressure = 101300;
}

void TTBClimate::ReadColumns() {
    const qint64 size = m_version == 1 ? 32 : 4 * qint64(m_columnCount);
    // Covers the whole record, which is why the result of uint32At is not tested in the loop.
    if (m_offset + size > m_fileSize)
        fail(kClimateRecord);
    for (int i = 0; i < m_columnCount; ++i) {
        std::uint32_t word = 0;
        uint32At(m_offset + 4 * i, word);
        // The key applies to the stored bits, so it must be removed before they are interpreted as
        // a float.
        m_values[i] = std::bit_cast<float>(word ^ m_scrambleKey);
    }
    m_offset += size;
}

void TTBClimate::ReadRecord() {
    ReadColumns();
    assignValues();
}

void TTBClimate::assignValues() {
    // Valid just for columns that exist, since an absent one would index with -1. TA and HREL need
    // no test because checkColumns has required them.
    auto value = [&](Column c) { return m_values[m_columns[c]]; };
    // The file's records carry no time that is used here; the hour is counted.
    m_HourStamp += 1;
    m_Temperature = value(TA) + m_TemperatureShift;
    m_RelHumidity = value(HREL);
    if (HasColumn(ISDH))
        m_DirectHorizontal = value(ISDH);
    if (HasColumn(ISD)) {
        m_DiffuseHorizontal = value(ISD);
        // A direct column takes precedence over the difference: global 600 and diffuse 150 give
        // 450 if ISDH is absent.
        if (HasColumn(ISGH) && !HasColumn(ISDH))
            m_DirectHorizontal = value(ISGH) - value(ISD);
    }
    if (HasColumn(ISM))
        m_ISM = value(ISM);
    if (HasColumn(ILAH))
        m_ILAH = value(ILAH);
    if (HasColumn(ILTH))
        m_ILTH = value(ILTH);
    if (HasColumn(ILM))
        m_ILM = value(ILM);
    if (HasColumn(RM))
        m_RM = value(RM);
    m_Rain = HasColumn(RN) ? value(RN) : 0;
    if (HasColumn(WD))
        setWindDirectionDegrees(value(WD));
    // WV takes precedence over WS when a file has both.
    if (HasColumn(WV)) {
        m_secondWindSpeed = value(WV);
        m_WindSpeed = m_secondWindSpeed;
    } else if (HasColumn(WS)) {
        m_WindSpeed = value(WS);
    }
    // Station pressure is preferred; the factor 100 converts hPa to Pa, so 1013.25 becomes 101325.
    // The reduction from sea level uses this record's temperature and humidity, which must
    // therefore be assigned first.
    if (HasColumn(PSTA))
        m_Pressure = value(PSTA) * 100;
    else if (HasColumn(PMSL) && m_Height > -1e10)
        m_Pressure = ReduceToStation(m_RelHumidity, m_Temperature, m_Height, value(PMSL)) * 100;
    if (HasColumn(CI))
        m_CloudIndex = value(CI);
}

double TTBClimate::DirectOnSurface() {
    // ISM stands for the complete short-wave radiation on the surface; the diffuse and reflected
    // parts return 0 with it, so that nothing is counted twice.
    if (HasColumn(ISM))
        return m_ISM;
    if (HasColumn(ISD) && (HasColumn(ISDH) || HasColumn(ISGH)))
        return TORNLClimate::DirectOnSurface();
    return 0;
}

double TTBClimate::DiffuseOnSurface() {
    if (!HasColumn(ISM) && HasColumn(ISD))
        return TORNLClimate::DiffuseOnSurface();
    return 0;
}

double TTBClimate::ReflectedOnSurface() {
    if (!HasColumn(ISM) && HasColumn(ISD) && (HasColumn(ISDH) || HasColumn(ISGH)))
        return TORNLClimate::ReflectedOnSurface();
    return 0;
}

double TTBClimate::HorizontalCounterRadiation() {
    if (HasColumn(ILAH))
        return m_ILAH;
    return TORNLClimate::HorizontalCounterRadiation();
}

double TTBClimate::CounterRadiation() {
    // ILM likewise replaces the long-wave parts together: the terrestrial and reflected operations
    // then give 0.
    if (HasColumn(ILM))
        return m_ILM;
    return TORNLClimate::CounterRadiation();
}

double TTBClimate::TerrestrialRadiation() {
    if (HasColumn(ILM))
        return 0;
    if (HasColumn(ILTH))
        return (1 - m_SkyViewFactor) * m_ILTH;
    return TORNLClimate::TerrestrialRadiation();
}

double TTBClimate::ReflectedLongWave() {
    if (HasColumn(ILM))
        return 0;
    return TORNLClimate::ReflectedLongWave();
}

double TTBClimate::DrivingRain() {
    if (HasColumn(RM))
        return m_RM;
    // Computing driving rain takes rain, wind direction and one of the two wind speeds; if one of
    // these is lacking the result is 0.
    if (HasColumn(RN) && HasColumn(WD) && (HasColumn(WV) || HasColumn(WS)))
        return TORNLClimate::DrivingRain();
    return 0;
}

double TTBClimate::HeatTransferCoefficient() {
    if (HasColumn(WD) && (HasColumn(WV) || HasColumn(WS)))
        return TORNLClimate::HeatTransferCoefficient();
    // Without wind direction and speed there is no wind-dependent coefficient, and -1 is returned
    // in its place.
    return -1;
}

} // namespace kinetra
