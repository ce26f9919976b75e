#pragma once

#include <optional>
#include <vector>

namespace kinetra {

class TLista_Typ;

// A numeric point of a material function: abscissa, ordinate and one further value.
struct TXYR {
    double X = 0;
    double Y = 0;
    double R = 0;
};

// The points of a material function with its linear interpolation.
class TkolekcjaTXYR {
public:
    std::vector<TXYR> Points;

    // The points of a list of TXY records; empty when one of them does not read as numbers.
    static std::optional<TkolekcjaTXYR> FromXY(const TLista_Typ& list);

    // -1 without points, the value of a single point; otherwise along the line through the first
    // point whose abscissa is not below x (the last one when none is) and its predecessor; at or
    // below the first abscissa the first value.
    double Interpolate(double x) const;
};

} // namespace kinetra
