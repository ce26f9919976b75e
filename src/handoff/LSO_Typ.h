#pragma once

#include "handoff/Obj.h"

#include <QByteArray>
#include <QString>

namespace kinetra {

// One typed field of a project record: a type code, a name and a value buffer of fixed size.
class TLSO_Typ : public TObj {
public:
    enum Type {
        Text = 0, // zero-terminated text of fixed capacity
        Byte = 1, // byte or Boolean
        Int16 = 2,
        Int32 = 3,
        Real48 = 4,   // 6-byte real
        Extended = 5, // 10-byte real
        Single = 6,
        Double = 7,
        Reference = 8,
        DateTime = 9, // days since 1899-12-30 as a double
    };

    // `capacity` counts the characters of a text field; other types have their own size.
    TLSO_Typ(int type, int capacity, const QString& name);

    int TypeCode() const { return m_type; }
    const QString& Name() const { return m_name; }
    // Characters a text field holds (its buffer is one longer); 0 for other types.
    int Capacity() const { return m_capacity; }
    QByteArray& Buffer() { return m_buffer; }
    const QByteArray& Buffer() const { return m_buffer; }

    // Buffer size of a type; 0 for an unknown code.
    static int BufferSize(int type, int capacity);

private:
    int m_type;
    int m_capacity;
    QString m_name;
    QByteArray m_buffer;
};

} // namespace kinetra
