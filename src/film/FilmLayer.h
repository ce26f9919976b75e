#pragma once

#include <QString>

#include <cstdint>

namespace kinetra {

// One layer of the component, from surface 1 (exterior) to surface 2.
struct TFilmLayer {
    QString Name;
    double Thickness = 0;   // cm
    double BulkDensity = 0; // kg/m³
    std::int32_t ElementCount = 0;
    std::uint32_t Color = 0; // 0x00BBGGRR
};

} // namespace kinetra
