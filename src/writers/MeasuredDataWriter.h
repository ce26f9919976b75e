#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace kinetra {

// Measured sensor data for a film, in the CSV format our external-data library reads
// (docs/external-data-library.md).
struct MeasuredData {
    struct Channel {
        int kind = 0;                     // 0 temperature (°C), 3 relative humidity (%)
        double depthCm = 0;               // from surface 1
        QString name;                     // no commas
        std::uint32_t color = 0x000000FF; // 0x00BBGGRR
    };
    struct Row {
        double date = 0;            // days since 1899-12-30, to the second
        std::vector<double> values; // one per channel; -9e9 (or missing) writes an empty cell
    };
    std::vector<Channel> channels;
    std::vector<Row> rows;
};

// The measured-data file of a film: beside it, its name without the last extension, then
// ".measured.csv".
QString MeasuredDataFileName(const QString& filmPath);
// Writes the file; throws std::runtime_error naming the path when it cannot be written.
void WriteMeasuredData(const QString& path, const MeasuredData& data);

} // namespace kinetra
