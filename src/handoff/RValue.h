#pragma once

#include "handoff/Lista_Typ.h"

#include <QString>

#include <array>
#include <vector>

namespace kinetra {

// What the R-value needs of a material of the project: its texts as entered and its functions
// (lists of TXY points), each pair with a switch selecting the active one.
struct TProjectMaterial {
    QString FixedConductivity;                 // W/(m·K); used when it reads within 0 ... 1000
    QString TypicalWaterContent;               // kg/m³
    QString Porosity;                          // m³/m³
    std::array<TLista_Typ, 2> MoistureStorage; // water content over relative humidity (0..1)
    bool SecondMoistureStorage = false;
    std::array<TLista_Typ, 2> Conductivity; // conductivity over water content
    bool SecondConductivity = false;
};

// A layer of the project's first component: its thickness text (m, or in in IP units) and its
// material (not owned).
struct TProjectLayer {
    QString Thickness;
    const TProjectMaterial* Material = nullptr;
};

// Moisture states of the R-value: dry, at 80 % relative humidity, at the typical water content.
inline constexpr double kDryState = 0;
inline constexpr double kState80 = 0.8;
inline constexpr double kTypicalState = -1;

// The thermal resistance Σ d·f / λ(state) of the layers (m²·K/W; in IP units with d in inches
// and f = 1/12). -1 when a thickness does not read within 1e-12 ... 1e12, a water content cannot
// be found or a conductivity is not positive.
double ComputeRValue(const std::vector<TProjectLayer>& layers, double state, bool ipUnits);

} // namespace kinetra
