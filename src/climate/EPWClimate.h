#pragma once

#include "climate/AsciiClimate.h"

namespace kinetra {

// EnergyPlus weather files (".EPW"): hourly records from 1 January to 31 December; the records
// of 29 February in leap-year files are skipped.
class TEPWClimate : public TAsciiClimate {
public:
    TEPWClimate(const QString& fileName, const ClimateSettings& settings);

    double DrivingRain() override { return 0; }
    void SeekStart() override;

protected:
    void ReadHeader() override;
    void ReadRecord() override;
    double HorizontalCounterRadiation() override { return m_horizontalInfrared; }

private:
    double m_horizontalInfrared = 0; // W/m², from the sky on a horizontal area
};

} // namespace kinetra
