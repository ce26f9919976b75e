/*
 * Stores a record as a row of typed byte buffers and converts values on the way in and out. Access
 * goes through Field or Buffer, which check the position, and numbers are kept little-endian
 * whatever the host's byte order.
 */
#include "handoff/LS_Typ.h"

#include "common/TextCodec.h"

#include <QtEndian>

namespace kinetra {

// The returned reference survives later additions: the vector may move its pointers, but the
// fields they own stay where they are.
QByteArray& TLS_Typ::AddField(int type, int capacity, const QString& name) {
    m_fields.push_back(std::make_unique<TLSO_Typ>(type, capacity, name));
    return m_fields.back()->Buffer();
}

const TLSO_Typ* TLS_Typ::Field(int index) const {
    return index >= 0 && index < FieldCount() ? m_fields[std::size_t(index)].get() : nullptr;
}

QByteArray* TLS_Typ::Buffer(int index) {
    return index >= 0 && index < FieldCount() ? &m_fields[std::size_t(index)]->Buffer() : nullptr;
}

QString TLS_Typ::ReadText(int index) const {
    const TLSO_Typ* field = Field(index);
    if (!field || field->TypeCode() != TLSO_Typ::Text)
        return {};
    const QByteArray& buffer = field->Buffer();
    // Text ends at the first zero byte; a buffer without one is read to its full length.
    const qsizetype end = buffer.indexOf('\0');
    return DecodeWindows1252(buffer.left(end < 0 ? buffer.size() : end));
}

void TLS_Typ::WriteText(int index, const QString& text) {
    QByteArray* buffer = Buffer(index);
    if (!buffer || m_fields[std::size_t(index)]->TypeCode() != TLSO_Typ::Text)
        return;
    // One byte is held back for the terminator: with capacity 3, "abcd" is stored as "abc" and a
    // zero.
    const QByteArray bytes = EncodeWindows1252(text).left(buffer->size() - 1);
    // Clearing first removes the tail of a longer former text; the replacement then covers equally
    // many bytes, so the buffer keeps its size.
    buffer->fill('\0');
    buffer->replace(0, bytes.size(), bytes);
}

// Only the buffer size is checked, not the type code: a field smaller than T gives zero, a larger
// one is read from its first bytes.
template <typename T> T TLS_Typ::read(int index) const {
    const TLSO_Typ* field = Field(index);
    if (!field || field->Buffer().size() < qsizetype(sizeof(T)))
        return T{};
    return qFromLittleEndian<T>(field->Buffer().constData());
}

template <typename T> void TLS_Typ::write(int index, T value) {
    QByteArray* buffer = Buffer(index);
    if (buffer && buffer->size() >= qsizetype(sizeof(T)))
        qToLittleEndian(value, buffer->data());
}

std::uint8_t TLS_Typ::ReadByte(int index) const {
    return read<std::uint8_t>(index);
}
std::int16_t TLS_Typ::ReadInt16(int index) const {
    return read<std::int16_t>(index);
}
std::int32_t TLS_Typ::ReadInt32(int index) const {
    return read<std::int32_t>(index);
}
double TLS_Typ::ReadDouble(int index) const {
    return read<double>(index);
}
void TLS_Typ::WriteByte(int index, std::uint8_t value) {
    write(index, value);
}
void TLS_Typ::WriteInt32(int index, std::int32_t value) {
    write(index, value);
}
void TLS_Typ::WriteDouble(int index, double value) {
    write(index, value);
}

} // namespace kinetra
