/*
 * Builds the two-field text record; X() and Y() depend on this field order.
 */
#include "handoff/XY.h"

namespace kinetra {

TXY::TXY(const QString& x, const QString& y) {
    AddField(TLSO_Typ::Text, kCapacity, QStringLiteral("X"));
    AddField(TLSO_Typ::Text, kCapacity, QStringLiteral("Y"));
    WriteText(0, x);
    WriteText(1, y);
}

} // namespace kinetra
