/*
 * Reads hourly records with several temperature columns, measured radiation and driving rain, and
 * the frequencies of sixteen wind sectors. The settings decide whether the getters return a
 * measured column, a computed value or zero. ReadRecord stores the hour and marks station pressure
 * and windward sums as pending; the first method that needs them computes them and keeps them for
 * the rest of the hour.
 */
#include "climate/ORBClimate.h"

#include "climate/Psychrometrics.h"
#include "common/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kinetra {

TORBClimate::TORBClimate(const QString& fileName, const ClimateSettings& settings)
    : TAsciiClimate(fileName, kFormatWET, settings)
    , m_temperatureColumn(settings.TemperatureColumn)
    , m_humidityConversion(settings.HumidityConversion)
    , m_constantRelHumidityText(settings.ConstantRelHumidity)
    , m_radiationMode(settings.RadiationMode)
    , m_rainMode(settings.RainMode) {}

void TORBClimate::CheckSettings() {
    if (m_CloudIndex < 0 && m_ExplicitRadiationBalance)
        failWith(QStringLiteral("Invalid input for Cloud Index"));
    const std::optional<double> percent = ParseNumber(m_constantRelHumidityText.trimmed());
    // Written as a negated range so that NaN, which fails both comparisons, is rejected as well.
    if (!percent || !(*percent / 100 >= 0 && *percent / 100 <= 1))
        failWith(QStringLiteral("Unable to read Relative Humidity \"%1\"")
                     .arg(m_constantRelHumidityText));
    m_constantRelHumidity = *percent / 100;
    // In radiation mode 2 the long-wave methods return 0, which leaves the caller nothing to
    // balance.
    if (m_ExplicitRadiationBalance && m_radiationMode == 2)
        fail(kClimateNoRadiationBalance);
}

void TORBClimate::ReadHeader() {
    TClimateReader::ReadHeader();
    setHeaderLines(21);
}

void TORBClimate::ReadRecord() {
    // The three reads below go along the same line, 4 + 16 + 16 values, so their order must follow
    // the columns.
    ClimateLine line = recordLine();
    int date[4]; // day, month, an unused column, hour
    integers(line, date, 4);
    // T, T1..T5, global, diffuse, measured radiation, humidity, sea-level pressure, wind speed,
    // an unused column, rain, an unused column, measured driving rain
    double v[16];
    numbers(line, v, 16);
    int frequencies[16];
    integers(line, frequencies, 16);
    const int day = date[0];
    const int month = date[1];
    const int hour = date[3];
    m_Temperature = v[0];
    std::copy(v + 1, v + 6, m_temperatures);
    const double global = v[6];
    m_DiffuseHorizontal = v[7];
    m_measuredRadiation = v[8];
    m_RelHumidity = v[9];
    m_seaLevelPressure = v[10];
    m_WindSpeed = v[11];
    m_Rain = v[13];
    m_measuredDrivingRain = v[15];
    std::copy(frequencies, frequencies + 16, m_frequencies);
    m_DirectHorizontal = global - m_DiffuseHorizontal;
    // Only the air temperature is shifted; T1..T5 stay as the file gives them.
    m_Temperature += m_TemperatureShift;
    // Both flags must be set for each record, or the getters would return the previous hour's
    // results.
    m_pressurePending = true;
    m_windwardPending = true;
    setHourStampFromDate(month, day, hour);
}

double TORBClimate::GetPressure() const {
    // Reduced to the station only when asked: the reduction costs two exponentials an hour.
    if (m_pressurePending) {
        m_stationPressure =
            ReduceToStation(m_RelHumidity, m_Temperature, m_Height, m_seaLevelPressure) * 100;
        m_pressurePending = false;
    }
    return m_stationPressure ? *m_stationPressure : TAsciiClimate::GetPressure();
}

double TORBClimate::Temperature() {
    if (m_temperatureColumn >= 1 && m_temperatureColumn <= 5)
        return m_temperatures[m_temperatureColumn - 1];
    return m_Temperature;
}

double TORBClimate::RelHumidity() {
    const int column = m_temperatureColumn;
    if (column == 4 || column == 5)
        return m_constantRelHumidity;
    if (column >= 1 && column <= 3 && m_humidityConversion) {
        // Keeps the vapour pressure and changes the temperature: with saturation pressures of 1000
        // Pa in the air and 2000 Pa at the column, 0.8 becomes 0.4. The shift is taken off first
        // because the humidity belongs to the temperature in the file. A colder column can give
        // more than 1, hence the limit.
        const double carried = SaturationPressure(m_Temperature - m_TemperatureShift) *
                               m_RelHumidity / SaturationPressure(m_temperatures[column - 1]);
        return std::min(1.0, std::max(0.0, carried));
    }
    return m_RelHumidity;
}

double TORBClimate::DirectOnSurface() {
    if (m_radiationMode == 1)
        return m_measuredRadiation;
    if (m_radiationMode == 2)
        return 0;
    return TAsciiClimate::DirectOnSurface();
}

double TORBClimate::DiffuseOnSurface() {
    // In mode 1 DirectOnSurface already returns the whole measured value, so diffuse and reflected
    // add nothing to it.
    return m_radiationMode == 0 ? TAsciiClimate::DiffuseOnSurface() : 0;
}

double TORBClimate::ReflectedOnSurface() {
    return m_radiationMode == 0 ? TAsciiClimate::ReflectedOnSurface() : 0;
}

double TORBClimate::HorizontalCounterRadiation() {
    return m_radiationMode == 2 ? 0 : TAsciiClimate::HorizontalCounterRadiation();
}

double TORBClimate::CounterRadiation() {
    return m_radiationMode == 2 ? 0 : TAsciiClimate::CounterRadiation();
}

double TORBClimate::TerrestrialRadiation() {
    return m_radiationMode == 2 ? 0 : TAsciiClimate::TerrestrialRadiation();
}

double TORBClimate::ReflectedLongWave() {
    return m_radiationMode == 2 ? 0 : TAsciiClimate::ReflectedLongWave();
}

void TORBClimate::updateWindwardFrequencies() {
    if (!(m_sectorOrientation == m_Orientation)) {
        // Sector k stands for wind from k * 22.5° from north. For a south wall (orientation 0)
        // sector 8 gives -cos(-pi) = 1, sector 16 gives -1, and sector 4, from the east, about 0.
        for (int k = 1; k <= 16; ++k)
            m_sectorCosines[k - 1] = -std::cos(m_Orientation - k * std::numbers::pi / 8);
        m_sectorOrientation = m_Orientation;
        m_windwardPending = true;
    }
    if (!m_windwardPending)
        return;
    double weighted = 0;
    double plain = 0;
    for (int k = 0; k < 16; ++k) {
        const double c = m_sectorCosines[k];
        // A sector along the wall is not windward, though its cosine may round to +1e-16.
        if (c > 1e-10) {
            weighted += c * m_frequencies[k];
            plain += m_frequencies[k];
        }
    }
    m_weightedWindwardFrequency = weighted;
    m_windwardFrequency = plain;
    m_windwardPending = false;
}

double TORBClimate::DrivingRain() {
    if (m_rainMode == 1)
        return m_measuredDrivingRain;
    if (m_rainMode == 2)
        return 0;
    updateWindwardFrequencies();
    // The frequencies are taken as parts of 30: with all 30 in the sector straight onto the wall,
    // s is 1.
    const double s = m_weightedWindwardFrequency / 30;
    // WindwardCosine() reports this value, so in rain mode 0 it follows the latest call of
    // DrivingRain.
    m_WindwardCosine = s;
    return (m_RainCoefficient2 * m_WindSpeed * s + m_RainCoefficient1) * m_Rain;
}

double TORBClimate::HeatTransferCoefficient() {
    const double windward = 1.6 * m_WindSpeed + 4.5 + 6.5;
    // 0.173648 is the sine of 10°: flatter surfaces count as fully windward, whatever the wind
    // sectors say.
    if (m_SinInclination <= 0.173648)
        return windward;
    updateWindwardFrequencies();
    const double w = m_windwardFrequency;
    // Mixes the windward and leeward coefficients by their share of 30. At 5 m/s they are 19 and
    // 12.65, so w = 15 gives 15.825 W/(m²K).
    return windward * w / 30 + (30 - w) * (0.33 * m_WindSpeed + 4.5 + 6.5) / 30;
}

} // namespace kinetra
