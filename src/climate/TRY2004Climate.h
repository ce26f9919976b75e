#pragma once

#include "climate/TRYClimate.h"

namespace kinetra {

// Test reference years of 2004 (".DAT"): no header; records dated month, day, hour.
class TTRY2004Climate : public TTRYClimate {
public:
    TTRY2004Climate(const QString& fileName, const ClimateSettings& settings);

    double TerrestrialRadiation() override;
    double HeatTransferCoefficient() override;

protected:
    void ReadHeader() override;
    void ReadRecord() override;
};

} // namespace kinetra
