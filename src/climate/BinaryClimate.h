#pragma once

#include "climate/ClimateReader.h"

#include <QByteArray>

#include <cstdint>

namespace kinetra {

// Base of the readers of binary climate files (little-endian numbers, IEEE single precision
// reals). The file is read once when opened; a rewind goes back to byte HeaderSize.
class TBinaryClimate : public TClimateReader {
public:
    using TClimateReader::TClimateReader;

    void Rewind() override;

protected:
    void OpenFile() override;

    // Values at a byte offset; false beyond the end of the file.
    bool int32At(qint64 offset, std::int32_t& value) const;
    bool uint32At(qint64 offset, std::uint32_t& value) const;
    bool singleAt(qint64 offset, double& value) const;

    QByteArray m_bytes;
    qint64 m_offset = 0; // of the next record
};

} // namespace kinetra
