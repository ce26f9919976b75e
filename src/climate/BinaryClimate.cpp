/*
 * Loads a binary climate file whole and decodes numbers at byte offsets. The signed and real
 * readers both build on uint32At, so bounds and byte order are handled in one place.
 */
#include "climate/BinaryClimate.h"

#include "climate/ClimateText.h"
#include "common/InputFile.h"

#include <bit>
#include <cstring>

namespace kinetra {

void TBinaryClimate::OpenFile() {
    QString error;
    std::optional<QByteArray> bytes =
        InputFile::readAll(m_FileName, ClimateText::kMaxFileBytes, error);
    if (!bytes)
        failOpening(error);
    m_bytes = std::move(*bytes);
    m_offset = 0;
}

void TBinaryClimate::Rewind() {
    TClimateReader::Rewind();
    m_offset = m_HeaderSize;
}

bool TBinaryClimate::uint32At(qint64 offset, std::uint32_t& value) const {
    // Comparing with size - 4 avoids adding to the offset, which could overflow. In a 10-byte file
    // the last valid offset is 6; a file under 4 bytes has none.
    if (offset < 0 || offset > m_bytes.size() - 4)
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(m_bytes.constData() + offset);
    // Assembled byte by byte, so the host's byte order does not matter: 01 02 00 00 gives 513.
    value = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
            std::uint32_t(p[3]) << 24;
    return true;
}

bool TBinaryClimate::int32At(qint64 offset, std::int32_t& value) const {
    std::uint32_t raw = 0;
    if (!uint32At(offset, raw))
        return false;
    value = std::bit_cast<std::int32_t>(raw);
    return true;
}

bool TBinaryClimate::singleAt(qint64 offset, double& value) const {
    std::uint32_t raw = 0;
    if (!uint32At(offset, raw))
        return false;
    // Reinterprets the bits instead of converting the number: 0x3F800000 becomes 1.0. On failure
    // the caller's value stays untouched.
    value = std::bit_cast<float>(raw);
    return true;
}

} // namespace kinetra
