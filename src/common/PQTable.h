#pragma once

#include <QString>

#include <vector>

namespace kinetra {

// One physical quantity: its names, its SI and IP unit labels and how to convert between them.
struct TPQDataSet {
    QString SIUnit;
    QString IPUnit;
    double Factor = 1;   // SI value of one IP unit (unused by the two temperature rows)
    double MinValue = 0; // lowest plausible value in SI; 1e-10 means "greater than zero"
    double MaxValue = 0; // highest plausible value in SI; 1e10 means unbounded
    qint32 DigitsSI = 3; // significant digits when an SI value is written out
    qint32 DigitsIP = 3;
    QString LongName;
    QString ShortName;
};

// The process-wide quantity table: 47 rows whose indices are part of the interface (see PQIndex).
// Immutable once built.
class TPQTable {
public:
    TPQTable();

    int count() const { return int(m_rows.size()); }
    bool contains(int index) const { return index >= 0 && index < count(); }
    // index must satisfy contains().
    const TPQDataSet& operator[](int index) const { return m_rows[std::size_t(index)]; }

    // Reference state of still air for the vapour permeability.
    double ReferenceTemperature() const { return 10.0; } // °C
    double ReferencePressure() const { return 1013.25; } // hPa

private:
    std::vector<TPQDataSet> m_rows;
};

// The one table, built on first use.
const TPQTable& PQTable();

// Row indices of the quantity table.
enum PQIndex : int {
    pqThicknessM = 0,
    pqBulkDensity = 1,
    pqPorosity = 2,
    pqSpecHeatCapacity = 3,
    pqThermalConductivity = 4,
    pqVapourResistanceFactor = 5, // inverse: pqPermeability
    pqWaterContent = 6,
    pqWaterAbsorption = 7,
    pqConductivitySupplement = 8,
    pqSdValue = 9,                 // inverse: pqPermeance
    pqHeatTransferResistance = 10, // inverse: pqHeatTransferCoefficient
    pqRelativeHumidity = 11,
    pqLiquidTransport = 12,
    pqHeatTransferCoefficient = 13,
    pqTemperature = 14,
    pqBalance = 15,
    pqThicknessCm = 16,
    pqTemperatureInterval = 17,
    pqHeight = 18,
    pqPressure = 19,
    pqThicknessMm = 20,
    pqHeatFlux = 21,
    pqRelativeHumidityPercent = 22,
    pqRain = 23,
    pqWaterContentMassPercent = 24,
    pqMoistureFlux = 25,
    pqVolume = 26,
    pqMoistureLoad = 27,
    pqMoistureGenerationRate = 28,
    pqAirExchangeRate = 29,
    pqTime = 30,
    pqDewpoint = 31,
    pqRainFactor = 32,
    pqDryingFactor = 33,
    pqPermeability = 34,
    pqPermeance = 35,
    pqAbsEm = 36,
    pqAreaIn2 = 37,
    pqAreaFt2 = 38,
    pqMass = 39,
    pqSunRadiationSum = 40,
    pqNormalRainSum = 41,
    pqVapourTransferCoefficient = 42,
    pqInclination = 43,
    pqHumidityRatio = 44,
    pqHeatBalance = 45,
    pqSpecEnthalpy = 46,
};

} // namespace kinetra
