#pragma once

#include "handoff/LSO_Typ.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kinetra {

// The fields of a record, in order.
using TListaLSO_Typ = std::vector<std::unique_ptr<TLSO_Typ>>;

// A project record: typed fields addressed by their position (from 0), and a record name.
// Reads of a position outside the record give empty text or 0; writes there do nothing.
class TLS_Typ : public TObj {
public:
    QString Name;
    bool NameSet = false;

    // Appends a field and returns its buffer.
    QByteArray& AddField(int type, int capacity, const QString& name);
    int FieldCount() const { return int(m_fields.size()); }
    const TLSO_Typ* Field(int index) const;

    // The value buffer; null outside the record.
    QByteArray* Buffer(int index);
    // Text fields hold Windows-1252 text up to their capacity.
    QString ReadText(int index) const;
    void WriteText(int index, const QString& text);
    std::uint8_t ReadByte(int index) const;
    std::int16_t ReadInt16(int index) const;
    std::int32_t ReadInt32(int index) const;
    double ReadDouble(int index) const;
    void WriteByte(int index, std::uint8_t value);
    void WriteInt32(int index, std::int32_t value);
    void WriteDouble(int index, double value);

private:
    template <typename T> T read(int index) const;
    template <typename T> void write(int index, T value);

    TListaLSO_Typ m_fields;
};

} // namespace kinetra
