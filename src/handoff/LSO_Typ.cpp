/*
 * Creates a typed field with a zero-filled buffer sized by its type code.
 */
#include "handoff/LSO_Typ.h"

#include <algorithm>

namespace kinetra {

TLSO_Typ::TLSO_Typ(int type, int capacity, const QString& name)
    : m_type(type)
    , m_capacity(type == Text ? std::max(capacity, 0) : 0)
    , m_name(name)
    , m_buffer(BufferSize(type, capacity), '\0') {}

int TLSO_Typ::BufferSize(int type, int capacity) {
    constexpr int kSizes[] = {0, 1, 2, 4, 6, 10, 4, 8, 4, 8};
    // Text gets one byte more for its terminator: capacity 20 makes 21 bytes, a negative one
    // counts as 0.
    if (type == Text)
        return std::max(capacity, 0) + 1;
    return type > 0 && type < 10 ? kSizes[type] : 0;
}

} // namespace kinetra
