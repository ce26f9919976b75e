#pragma once

#include "climate/AsciiClimate.h"

namespace kinetra {

// IWEC weather files (".IWC"): one header line with the station, then records of fixed columns;
// the records of 29 February are skipped.
class TIWECClimate : public TAsciiClimate {
public:
    TIWECClimate(const QString& fileName, const ClimateSettings& settings);

    double DrivingRain() override { return 0; }
    void SeekStart() override;

protected:
    void ReadHeader() override;
    void ReadRecord() override;
};

} // namespace kinetra
