/*
 * Converts project records into numeric points and interpolates between them. Interpolate searches
 * from the front and so relies on ascending abscissas, which FromXY does not establish: it keeps
 * the order of the list.
 */
#include "handoff/KolekcjaTXYR.h"

#include "handoff/Lista_Typ.h"
#include "handoff/ProjectNumber.h"
#include "handoff/XY.h"

#include <limits>

namespace kinetra {

std::optional<TkolekcjaTXYR> TkolekcjaTXYR::FromXY(const TLista_Typ& list) {
    constexpr double kMax = std::numeric_limits<double>::max();
    TkolekcjaTXYR result;
    for (const auto& item : list.Items) {
        const auto* point = dynamic_cast<const TXY*>(item.get());
        const auto x = point ? ReadProjectNumber(point->X(), -kMax, kMax) : std::nullopt;
        const auto y = point ? ReadProjectNumber(point->Y(), -kMax, kMax) : std::nullopt;
        if (!x || !y)
            return std::nullopt;
        result.Points.push_back({*x, *y, 0});
    }
    return result;
}

double TkolekcjaTXYR::Interpolate(double x) const {
    if (Points.empty())
        return -1;
    if (Points.size() == 1 || x <= Points.front().X)
        return Points.front().Y;
    // The search stops at the last point at the latest, so an x beyond it extends the last
    // segment: (0, 10) and (2, 20) give 10 + 10 * 3 / 2 = 25 at x = 3.
    std::size_t i = 1;
    while (i + 1 < Points.size() && Points[i].X < x)
        ++i;
    const TXYR& a = Points[i - 1];
    const TXYR& b = Points[i];
    // Equal abscissas would divide by zero below.
    if (b.X == a.X)
        return b.Y;
    return a.Y + (b.Y - a.Y) * (x - a.X) / (b.X - a.X);
}

} // namespace kinetra
