/*
 * Adds up the thermal resistance of a stack of layers at one moisture state. For each layer,
 * Conductivity prefers a fixed value; otherwise it interpolates over the water content that
 * WaterContent derives from the state. A value missing at any step comes back as an empty
 * optional, and ComputeRValue then gives up on the whole stack.
 */
#include "handoff/RValue.h"

#include "handoff/KolekcjaTXYR.h"
#include "handoff/ProjectNumber.h"

#include <limits>
#include <optional>

namespace kinetra {

namespace {

constexpr double kPoundsPerCubicFootInKgPerCubicMetre = 16.01846;

std::optional<double> Interpolate(const TLista_Typ& function, double x) {
    const std::optional<TkolekcjaTXYR> points = TkolekcjaTXYR::FromXY(function);
    if (!points)
        return std::nullopt;
    return points->Interpolate(x);
}

std::optional<double> WaterContent(const TProjectMaterial& material, double state, bool ipUnits) {
    // A negative state is a marker, not a humidity, so it must be caught before the storage
    // function is evaluated.
    if (state < 0)
        return ReadProjectNumber(material.TypicalWaterContent, 0, 1000);
    const TLista_Typ& storage = material.MoistureStorage[material.SecondMoistureStorage ? 1 : 0];
    if (storage.Items.size() != 1) {
        const std::optional<double> u = Interpolate(storage, state);
        return u && *u >= 0 ? u : std::nullopt;
    }
    // A single point: a sorption curve estimated from the porosity.
    const double porosity =
        ReadProjectNumber(material.Porosity, 0, std::numeric_limits<double>::max()).value_or(0);
    // Porosity 0.2 at state 0.8 gives 0.8 * 200 * 0.0005 / 1.01 / 0.2105, about 0.376. The state
    // must stay below 1.0105, where the divisor reaches zero.
    const double u = state * (1000 * porosity) * 0.0005 / 1.01 / (1.0105 - state);
    return ipUnits ? u / kPoundsPerCubicFootInKgPerCubicMetre : u;
}

std::optional<double> Conductivity(const TProjectMaterial& material, double state, bool ipUnits) {
    if (const auto fixed = ReadProjectNumber(material.FixedConductivity, 0, 1000))
        return fixed;
    const std::optional<double> u = WaterContent(material, state, ipUnits);
    if (!u)
        return std::nullopt;
    return Interpolate(material.Conductivity[material.SecondConductivity ? 1 : 0], *u);
}

} // namespace

double ComputeRValue(const std::vector<TProjectLayer>& layers, double state, bool ipUnits) {
    // Converts inches to feet: 6 in at conductivity 0.1 adds 6 / 12 / 0.1 = 5.
    const double f = ipUnits ? 1.0 / 12 : 1.0;
    double sum = 0;
    for (const TProjectLayer& layer : layers) {
        const std::optional<double> d = ReadProjectNumber(layer.Thickness, 1e-12, 1e12);
        if (!d || !layer.Material)
            return -1;
        const std::optional<double> lambda = Conductivity(*layer.Material, state, ipUnits);
        if (!lambda || *lambda <= 0)
            return -1;
        sum += *d * f / *lambda;
    }
    return sum;
}

} // namespace kinetra
