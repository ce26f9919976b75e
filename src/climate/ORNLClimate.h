#pragma once

#include "climate/BinaryClimate.h"

namespace kinetra {

// Binary hourly climate of a 20-byte location header and records of eight singles (global and
// diffuse radiation, cloud index, temperature, relative humidity, wind speed and direction,
// rain). No extension selects it; open it with OpenClimateReader<TORNLClimate>.
class TORNLClimate : public TBinaryClimate {
public:
    TORNLClimate(const QString& fileName, const ClimateSettings& settings);

    // True when the data (the whole file) have been read.
    bool AtEnd() override { return m_offset >= m_fileSize; }

protected:
    TORNLClimate(const QString& fileName, int format, const ClimateSettings& settings);
    void ReadHeader() override;
    void ReadRecord() override;

    qint64 m_fileSize = 0; // bytes, the end of the data
};

} // namespace kinetra
