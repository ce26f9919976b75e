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
    if (!percent || !(*percent / 100 >= 0 && *percent / 100 <= 1))
        failWith(QStringLiteral("Unable to read Relative Humidity \"%1\"")
                     .arg(m_constantRelHumidityText));
    m_constantRelHumidity = *percent / 100;
    if (m_ExplicitRadiationBalance && m_radiationMode == 2)
        fail(kClimateNoRadiationBalance);
}

void TORBClimate::ReadHeader() {
    TClimateReader::ReadHeader();
    setHeaderLines(21);
}

void TORBClimate::ReadRecord() {
    ClimateLine line = recordLine();
    const int day = integer(line);
    const int month = integer(line);
    integer(line);
    const int hour = integer(line);
    m_Temperature = number(line);
    for (double& t : m_temperatures)
        t = number(line);
    const double global = number(line);
    m_DiffuseHorizontal = number(line);
    m_measuredRadiation = number(line);
    m_RelHumidity = number(line);
    const double seaLevelPressure = number(line);
    m_WindSpeed = number(line);
    number(line);
    m_Rain = number(line);
    number(line);
    m_measuredDrivingRain = number(line);
    for (int& f : m_frequencies)
        f = integer(line);
    m_DirectHorizontal = global - m_DiffuseHorizontal;
    m_Temperature += m_TemperatureShift;
    m_Pressure = ReduceToStation(m_RelHumidity, m_Temperature, m_Height, seaLevelPressure) * 100;
    setHourStampFromDate(month, day, hour);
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

double TORBClimate::windwardFrequency(bool weighted) {
    if (!(m_sectorOrientation == m_Orientation)) {
        for (int k = 1; k <= 16; ++k)
            m_sectorCosines[k - 1] = -std::cos(m_Orientation - k * std::numbers::pi / 8);
        m_sectorOrientation = m_Orientation;
    }
    double sum = 0;
    for (int k = 0; k < 16; ++k) {
        const double c = m_sectorCosines[k];
        // A sector along the wall is not windward, though its cosine may round to +1e-16.
        if (c > 1e-10)
            sum += (weighted ? c : 1.0) * m_frequencies[k];
    }
    return sum;
}

double TORBClimate::DrivingRain() {
    if (m_rainMode == 1)
        return m_measuredDrivingRain;
    if (m_rainMode == 2)
        return 0;
    const double s = windwardFrequency(true) / 30;
    m_WindwardCosine = s;
    return (m_RainCoefficient2 * m_WindSpeed * s + m_RainCoefficient1) * m_Rain;
}

double TORBClimate::HeatTransferCoefficient() {
    const double windward = 1.6 * m_WindSpeed + 4.5 + 6.5;
    if (m_SinInclination <= 0.173648)
        return windward;
    const double w = windwardFrequency(false);
    m_windwardFrequencySum = w;
    return windward * w / 30 + (30 - w) * (0.33 * m_WindSpeed + 4.5 + 6.5) / 30;
}

} // namespace kinetra
