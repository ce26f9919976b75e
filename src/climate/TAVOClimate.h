#pragma once

#include "climate/AsciiClimate.h"

namespace kinetra {

// Surface climate (".KLI"): the climate already on both sides of the component, for a period
// given in the header that is moved into the year of the calculation start.
class TTAVOClimate : public TAsciiClimate {
public:
    TTAVOClimate(const QString& fileName, const ClimateSettings& settings);

    double RelHumidity() override;
    double Temperature() override;
    double DirectOnSurface() override;
    double DiffuseOnSurface() override { return 0; }
    double ReflectedOnSurface() override { return 0; }
    double TerrestrialRadiation() override { return 0; }
    double ReflectedLongWave() override { return 0; }
    double DrivingRain() override;
    double HeatTransferCoefficient() override { return -1; }
    void SeekStart() override;
    bool Next() override;

    const QString& LocationName() const { return m_locationName; }

protected:
    void ReadHeader() override;
    void ReadRecord() override;
    void SetYearBounds() override;
    void UpdateSun() override {}
    double HorizontalCounterRadiation() override { return 0; }

private:
    bool secondSide() const { return m_side == 1; }

    QString m_locationName;
    double m_firstStep = 0; // h, length of the first step after a start inside a record
    bool m_firstStepPending = false;
    double m_secondTemperature = 0; // °C
    double m_secondRelHumidity = 0; // fraction
    double m_surfaceRadiation = 0;  // W/m², short-wave on the first side
    int m_side = 0;
};

} // namespace kinetra
