/*
 * Decodes a flat file of 4-byte singles. ReadHeader fills the location and sets m_offset to the
 * first record; ReadRecord then takes the next 32 bytes, so the header must be read first. AtEnd
 * compares the same offset with the file size.
 */
#include "climate/ORNLClimate.h"

#include <cmath>

namespace kinetra {

TORNLClimate::TORNLClimate(const QString& fileName, const ClimateSettings& settings)
    : TORNLClimate(fileName, kFormatUnsupported, settings) {}

TORNLClimate::TORNLClimate(const QString& fileName, int format, const ClimateSettings& settings)
    : TBinaryClimate(fileName, format, settings) {}

void TORNLClimate::ReadHeader() {
    TClimateReader::ReadHeader();
    m_fileSize = m_bytes.size();
    double values[5];
    for (int i = 0; i < 5; ++i)
        if (!singleAt(4 * i, values[i]))
            fail(kClimateOpen);
    // The first value is not used; the second is the meridian of the time zone.
    m_TimeZone = values[1] / -15;
    SetLatitude(values[2]);
    // The file's sign is dropped: 84.3 and -84.3 both become -84.3, the side on which a meridian
    // of 75 gives time zone -5.
    m_Longitude = -std::fabs(values[3]);
    SetHeight(values[4]);
    m_HeaderSize = 20;
    m_offset = m_HeaderSize;
}

void TORNLClimate::ReadRecord() {
    double v[8];
    for (int i = 0; i < 8; ++i)
        if (!singleAt(m_offset + 4 * i, v[i]))
            fail(kClimateRecord);
    m_offset += 32;
    m_HourStamp += 1;
    m_DiffuseHorizontal = v[1];
    m_DirectHorizontal = v[0] - v[1];
    m_CloudIndex = v[2];
    m_Temperature = v[3] + m_TemperatureShift;
    m_RelHumidity = v[4];
    m_WindSpeed = v[5];
    setWindDirectionDegrees(v[6]);
    m_Rain = v[7];
}

} // namespace kinetra
