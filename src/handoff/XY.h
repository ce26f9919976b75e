#pragma once

#include "handoff/LS_Typ.h"

namespace kinetra {

// One point of a material function as two texts of up to 15 characters, "X" and "Y".
class TXY : public TLS_Typ {
public:
    static constexpr int kCapacity = 15;
    TXY(const QString& x = {}, const QString& y = {});
    QString X() const { return ReadText(0); }
    QString Y() const { return ReadText(1); }
};

} // namespace kinetra
