#pragma once

#include "climate/AsciiClimate.h"

namespace kinetra {

// Test reference years (".TRY") in the older layout (sequential records) and the newer one
// (records dated day, month, hour; recognised by "METER" in the third header line).
class TTRYClimate : public TAsciiClimate {
public:
    TTRYClimate(const QString& fileName, const ClimateSettings& settings);

    double DirectOnSurface() override;
    double DiffuseOnSurface() override;
    double TerrestrialRadiation() override;
    void SeekStart() override;

    bool NewerLayout() const { return m_newerLayout; }

protected:
    TTRYClimate(const QString& fileName, int format, const ClimateSettings& settings);
    void ReadHeader() override;
    void ReadRecord() override;
    double HorizontalCounterRadiation() override { return m_counterRadiation; }

    int m_terrestrialRadiation = 0; // E, W/m², negative for radiation leaving the ground
    int m_counterRadiation = 0;     // A, W/m²

private:
    void readLocation();
    bool m_newerLayout = false;
};

} // namespace kinetra
