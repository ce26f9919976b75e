/*
 * Reads hourly weather records that carry their own date and have no header before them.
 * ReadRecord takes the columns strictly from left to right and fills the fields inherited from
 * TTRYClimate; the two overrides at the end compute from those fields, so their results belong to
 * the record read last.
 */
#include "climate/TRY2004Climate.h"

#include <algorithm>

namespace kinetra {

TTRY2004Climate::TTRY2004Climate(const QString& fileName, const ClimateSettings& settings)
    : TTRYClimate(fileName, kFormatDAT, settings) {}

void TTRY2004Climate::ReadHeader() {
    // Goes past TTRYClimate::ReadHeader on purpose: that one searches the first lines for a
    // location, but here they are already records.
    TClimateReader::ReadHeader();
    setHeaderLines(0);
}

void TTRY2004Climate::ReadRecord() {
    ClimateLine line = recordLine();
    const QByteArrayView date = line.field(22);
    int month = 0;
    int day = 0;
    int hour = 0;
    // The length test must come first, because sliced needs its range to lie inside the view.
    if (date.size() < 22 || !ClimateLine::parseFixedInteger(date.sliced(10, 2), month) ||
        !ClimateLine::parseFixedInteger(date.sliced(14, 2), day) ||
        !ClimateLine::parseFixedInteger(date.sliced(18, 2), hour))
        fail(kClimateRecord);
    // Eighths become a fraction: 4 gives 0.5, while 9 would give 1.125 and is capped at 1.
    m_CloudIndex = std::min(1.0, number(line) / 8);
    const double direction = number(line);
    m_WindSpeed = number(line);
    m_Temperature = number(line) + m_TemperatureShift;
    m_Pressure = number(line) * 100;
    // The value is dropped, but the column must still be read to reach the next one.
    number(line);
    m_RelHumidity = number(line) / 100;
    line.field(4);
    // A field of blanks is no radiation.
    auto radiation = [&] {
        const QByteArrayView text = line.field(6);
        double value = 0;
        if (text.trimmed().isEmpty())
            return 0.0;
        if (!ClimateLine::parseNumber(text, value))
            fail(kClimateRecord);
        return value;
    };
    m_DirectHorizontal = radiation();
    m_DiffuseHorizontal = radiation();
    line.field(4);
    m_counterRadiation = integer(line);
    m_terrestrialRadiation = integer(line);
    m_Rain = 0;
    setHourStampFromDate(month, day, hour);
    setWindDirectionDegrees(direction);
}

double TTRY2004Climate::TerrestrialRadiation() {
    return (-m_terrestrialRadiation - 0.07 * m_counterRadiation) * m_GroundEmissivity / 0.93 *
           (1 - m_SkyViewFactor);
}

double TTRY2004Climate::HeatTransferCoefficient() {
    // Direction codes of 974° and more mark calm or variable wind.
    if (m_WindDirection >= 17)
        return 4.5 + 6.5 + 0.965 * m_WindSpeed;
    return TTRYClimate::HeatTransferCoefficient();
}

} // namespace kinetra
