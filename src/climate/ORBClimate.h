#pragma once

#include "climate/AsciiClimate.h"

#include <limits>
#include <optional>

namespace kinetra {

// Climate with alternatives (".WET"): 21 header lines, then records with five further
// temperatures, measured radiation and driving rain on the surface and the wind-direction
// frequencies of 16 sectors. Its settings choose which of them the operations give.
class TORBClimate : public TAsciiClimate {
public:
    TORBClimate(const QString& fileName, const ClimateSettings& settings);

    double RelHumidity() override;
    double Temperature() override;
    double DirectOnSurface() override;
    double DiffuseOnSurface() override;
    double ReflectedOnSurface() override;
    double CounterRadiation() override;
    double TerrestrialRadiation() override;
    double ReflectedLongWave() override;
    double DrivingRain() override;
    double HeatTransferCoefficient() override;
    bool HasLongWave() override { return false; }
    double GetPressure() const override;

protected:
    void ReadHeader() override;
    void ReadRecord() override;
    double HorizontalCounterRadiation() override;
    void CheckSettings() override;

private:
    // The sums of the frequencies of the sectors the wind blows onto the surface from, plain and
    // weighted by their windward cosines, for the record and the orientation.
    void updateWindwardFrequencies();

    int m_temperatureColumn = 0;
    bool m_humidityConversion = false;
    QString m_constantRelHumidityText;
    double m_constantRelHumidity = 0; // fraction
    int m_radiationMode = 0;
    int m_rainMode = 0;
    double m_temperatures[5] = {};    // T1..T5, °C
    double m_measuredRadiation = 0;   // W/m² on the surface
    double m_measuredDrivingRain = 0; // on the surface
    int m_frequencies[16] = {};       // of the sectors k * 22.5°, k = 1..16
    // The sectors' windward cosines and the orientation they are for: two uses an hour would
    // otherwise take 32 cosines.
    double m_sectorCosines[16] = {};
    double m_sectorOrientation = std::numeric_limits<double>::quiet_NaN();
    double m_windwardFrequency = 0;
    double m_weightedWindwardFrequency = 0;
    bool m_windwardPending = true;
    double m_seaLevelPressure = 0;                   // hPa, of the record
    mutable std::optional<double> m_stationPressure; // Pa; none before the first record
    mutable bool m_pressurePending = false;
};

} // namespace kinetra
