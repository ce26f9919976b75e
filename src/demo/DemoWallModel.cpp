/*
 * Calculates coupled heat and moisture transport through a layered wall or roof in one dimension
 * and turns the states into film records. The constructor splits the layers into elements numbered
 * from the exterior to the interior. simulate steps hour by hour through a climate, and advance
 * divides a step into substeps. A substep solves temperatures first and water contents second,
 * because the moisture solution needs saturation pressures at the new temperatures; its vapour
 * fluxes return as latent heat in the next heat solution. values packs state and mean fluxes into
 * a record, and describe gives the film the matching grid and layers.
 */
#include "demo/DemoWallModel.h"

#include "film/FilmDataSource.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kinetra {

namespace {

// Upper limit of a substep: an hour of 3600 s is solved in four.
constexpr double kMaxSubstep = 900;              // s
constexpr double kVapourPermeabilityAir = 2e-10; // kg/(m·s·Pa)
constexpr double kLatentHeat = 2.5e6;            // J/kg
constexpr double kWaterHeatCapacity = 4190;      // J/(kg·K)
constexpr double kStefanBoltzmann = 5.67e-8;
constexpr double kExteriorHeatTransfer = 17; // W/(m²·K), convection and long-wave
constexpr double kInteriorHeatTransfer = 8;
constexpr double kExteriorVapourTransfer = 75e-9; // kg/(m²·s·Pa)
constexpr double kInteriorVapourTransfer = 25e-9;
constexpr double kSolarAbsorptance = 0.6;
constexpr double kLongWaveEmissivity = 0.9;
constexpr double kFullSaturation = 0.9995; // share of the free saturation a cell may hold
constexpr int kMoistureIterations = 8;
// Share of humidity, so 0.01 % relative humidity. It ends the moisture iterations and is also
// stored in the film as the criterion.
constexpr double kHumidityTolerance = 1e-4;

// Sorption isotherm w = wf·(b − 1)·φ / (b − φ), fitted through w80; b > 1.
double isothermB(const DemoMaterial& m) {
    const double wf = m.freeWaterContent;
    // The cap keeps the denominator below at 0.01·wf or more. For wf = 230 and w80 = 6, b =
    // 0.8·224/178 ≈ 1.00674. b exceeds 1 only while w80 is above zero.
    const double w80 = std::min(m.waterContent80, 0.79 * wf);
    return 0.8 * (wf - w80) / (0.8 * wf - w80);
}

double waterFromHumidity(const DemoMaterial& m, double b, double phi) {
    return m.freeWaterContent * (b - 1) * phi / (b - phi);
}

// Exact inverse of waterFromHumidity: w = 0 gives 0 and w = wf gives 1. Water above wf gives more
// than 1, which is why solveMoisture clamps the humidity it stores.
double humidityFromWater(const DemoMaterial& m, double b, double w) {
    return w * b / (m.freeWaterContent * (b - 1) + w);
}

// dφ/dw of the isotherm.
double humiditySlope(const DemoMaterial& m, double b, double w) {
    const double denominator = m.freeWaterContent * (b - 1) + w;
    return m.freeWaterContent * (b - 1) * b / (denominator * denominator);
}

// Capillary diffusivity of the water content (m²/s), the usual estimate from the absorption
// coefficient.
double liquidDiffusivity(const DemoMaterial& m, double w) {
    // Zero marks a material without capillary transport; solveMoisture then drops the liquid link
    // to its neighbours.
    if (m.absorptionCoefficient <= 0)
        return 0;
    // The factor 6.907755279 below is ln 1000, so the diffusivity rises a thousandfold from dry to
    // full. With a coefficient of 0.1 and wf = 230 it is about 7.2e-7 m²/s when full and 2.3e-8 at
    // half the water.
    const double a = m.absorptionCoefficient / m.freeWaterContent;
    // 1000^(w/wf − 1)
    return 3.8 * a * a * std::exp(6.907755279 * (std::min(w / m.freeWaterContent, 1.0) - 1));
}

// The increase applies to the water mass per dry mass: 0.6 W/(m·K) with an increase of 15, a
// density of 1800 and w = 120 gives 0.6·(1 + 1) = 1.2.
double conductivity(const DemoMaterial& m, double w) {
    return m.conductivity * (1 + m.conductivityIncrease * w / m.bulkDensity);
}

// The resistance is a factor relative to still air and must not be zero.
double vapourPermeability(const DemoMaterial& m) {
    return kVapourPermeabilityAir / m.vapourResistance;
}

// Solves a·x[i−1] + b·x[i] + c·x[i+1] = d in place (d becomes x); b is overwritten.
void solveTridiagonal(const std::vector<double>& a, std::vector<double>& b,
                      const std::vector<double>& c, std::vector<double>& d) {
    // Forward elimination followed by back substitution, without pivoting, so the diagonal must
    // stay away from zero. a[0] and c[n−1] are not read. There must be at least one element. Since
    // b and d are consumed, callers have to fill both again before another solution.
    const size_t n = b.size();
    for (size_t i = 1; i < n; ++i) {
        const double m = a[i] / b[i - 1];
        b[i] -= m * c[i - 1];
        d[i] -= m * d[i - 1];
    }
    d[n - 1] /= b[n - 1];
    // The unsigned index is tested before it is decremented, so the loop runs from n − 2 down to 0
    // and is skipped for a single element.
    for (size_t i = n - 1; i-- > 0;)
        d[i] = (d[i] - c[i] * d[i + 1]) / b[i];
}

// Element widths of a layer: finer towards both faces, where the gradients are.
std::vector<double> layerWidths(double thickness, int elements) {
    std::vector<double> widths(static_cast<size_t>(elements));
    // The width follows the derivative 1 − 0.75·cos(2πs) of the position: a quarter of the even
    // width at the faces, 1.75 times in the middle. A 24 cm layer with 52 elements gets about 1.2
    // mm at its faces and 8 mm at its centre. Below six elements the widths are even.
    const double stretch = elements >= 6 ? 0.75 : 0;
    auto position = [&](double s) {
        return thickness *
               (s - stretch * std::sin(2 * std::numbers::pi * s) / (2 * std::numbers::pi));
    };
    // Differences of positions add up to the thickness, as the sine vanishes at s = 0 and s = 1.
    for (int e = 0; e < elements; ++e)
        widths[size_t(e)] = position(double(e + 1) / elements) - position(double(e) / elements);
    return widths;
}

} // namespace

// Takes the temperature in °C and the humidity in %. The water contents are derived from the
// humidity, so the wall starts on its isotherm.
DemoWallModel::DemoWallModel(std::vector<DemoLayer> layers, double initialTemperature,
                             double initialHumidity)
    : m_layers(std::move(layers)) {
    for (size_t l = 0; l < m_layers.size(); ++l) {
        const DemoLayer& layer = m_layers[l];
        // Recorded before the layer's elements are appended, so it is the index of the first of
        // them.
        m_firstElement.push_back(m_dx.size());
        for (double width : layerWidths(layer.thicknessCm / 100, layer.elements)) {
            m_dx.push_back(width);
            m_layerOf.push_back(l);
            // Link i joins element i to element i + 1. The entry of the last element has no
            // partner and stays unread by the solvers.
            m_linkResistance.push_back(0);
            m_linkLiquid.push_back(true);
        }
        // The last link of the layer crosses its interior face, so the retarder sits there. An sd
        // value of 0.15 m adds 0.15 / 2e-10 = 7.5e8 m²·s·Pa/kg to the vapour resistance, and
        // capillary flow is cut off.
        if (layer.interiorRetarderSd > 0 && !m_dx.empty()) {
            m_linkResistance.back() = layer.interiorRetarderSd / kVapourPermeabilityAir;
            m_linkLiquid.back() = false;
        }
    }
    // A closing entry equal to the element count lets code address the interior surface like a
    // layer boundary.
    m_firstElement.push_back(m_dx.size());
    const size_t n = m_dx.size();
    m_t.assign(n, initialTemperature);
    // Keeps the start between 1 and 99 %, away from both ends of the isotherm.
    m_phi.assign(n, std::clamp(initialHumidity / 100, 0.01, 0.99));
    m_w.resize(n);
    for (size_t i = 0; i < n; ++i)
        m_w[i] = waterFromHumidity(material(i), isothermB(material(i)), m_phi[i]);
    // Vapour fluxes belong to element faces, hence n + 1 entries, while the heat and moisture
    // fluxes kept for the film belong to layer boundaries. The zeros mean that the first heat
    // solution has no latent heat.
    m_vapourFlux.assign(n + 1, 0);
    m_heatFlux.assign(m_layers.size() + 1, 0);
    m_moistureFlux.assign(m_layers.size() + 1, 0);
}

// Layers run from the exterior to the interior: 120 elements over 36.75 cm. The 0.15 m retarder
// lies between the wool and the gypsum board.
std::vector<DemoLayer> DemoWallModel::InteriorInsulatedWall() {
    DemoMaterial render{
        QStringLiteral("Lime-cement render"), 1900, 850, 0.8, 8, 20, 250, 30, 0.006, 0x00BED7E1};
    DemoMaterial brick{
        QStringLiteral("Solid brick masonry"), 1800, 850, 0.6, 15, 10, 230, 6, 0.1, 0x003C54B2};
    DemoMaterial plaster{
        QStringLiteral("Old lime plaster"), 1600, 850, 0.7, 8, 8, 280, 20, 0.05, 0x00B4C8D2};
    DemoMaterial wool{
        QStringLiteral("Mineral wool"), 60, 850, 0.04, 0.5, 1.3, 50, 0.3, 0, 0x0064DCF0};
    DemoMaterial gypsum{
        QStringLiteral("Gypsum board"), 850, 870, 0.25, 8, 8, 400, 6, 0.3, 0x00F0F5F5};
    return {{render, 2, 10},
            {brick, 24, 52},
            {plaster, 1.5, 10},
            {wool, 8, 36, 0.15},
            {gypsum, 1.25, 12}};
}

// Three elements per layer, 15 in total, stay below the limit for refinement in layerWidths, so
// each layer is divided evenly.
std::vector<DemoLayer> DemoWallModel::MembraneRoof() {
    DemoMaterial sarking{
        QStringLiteral("Wood fibre sarking"), 160, 2100, 0.045, 1, 5, 400, 12, 0.01, 0x005078A0};
    DemoMaterial wool{
        QStringLiteral("Mineral wool"), 60, 850, 0.04, 0.5, 1.3, 50, 0.3, 0, 0x0064DCF0};
    DemoMaterial osb{
        QStringLiteral("OSB board"), 600, 1500, 0.13, 1.5, 8, 500, 70, 0.001, 0x0078B4D7};
    DemoMaterial cavity = wool;
    cavity.name = QStringLiteral("Installation layer");
    DemoMaterial gypsum{
        QStringLiteral("Gypsum board"), 850, 870, 0.25, 8, 8, 400, 6, 0.3, 0x00F0F5F5};
    return {{sarking, 4, 3}, {wool, 16, 3}, {osb, 2.2, 3}, {cavity, 4, 3}, {gypsum, 1.25, 3}};
}

void DemoWallModel::advance(const DemoWeather& weather, double seconds) {
    m_heatSum.assign(m_layers.size() + 1, 0);
    m_moistureSum.assign(m_layers.size() + 1, 0);
    // The small deduction stops a rounding error from adding a substep when the time is an exact
    // multiple of 900 s. 3600 s gives 4 substeps, 1000 s gives 2 of 500 s.
    const int steps = std::max(1, int(std::ceil(seconds / kMaxSubstep - 1e-9)));
    const double dt = seconds / steps;
    for (int s = 0; s < steps; ++s)
        substep(weather, dt);
    // The substeps add up flux times dt, so dividing by the whole time gives the mean over the
    // step and not the value at its end.
    for (size_t k = 0; k <= m_layers.size(); ++k) {
        m_heatFlux[k] = seconds > 0 ? m_heatSum[k] / seconds : 0;
        m_moistureFlux[k] = seconds > 0 ? m_moistureSum[k] / seconds : 0;
    }
}

// The order matters: solveMoisture takes saturation pressures from the temperatures just found,
// while solveHeat uses the water contents and vapour fluxes of the substep before.
void DemoWallModel::substep(const DemoWeather& weather, double dt) {
    solveHeat(weather, dt);
    solveMoisture(weather, dt);
}

// Implicit step: the fluxes are written with the new temperatures, which leads to one linear
// system. Conductivity and heat capacity are held at the water contents from the start of the
// substep. Heat flux counts as positive towards the interior.
void DemoWallModel::solveHeat(const DemoWeather& weather, double dt) {
    const size_t n = m_dx.size();
    std::vector<double> lambda(n), a(n, 0), b(n, 0), c(n, 0), d(n, 0), link(n, 0);
    for (size_t i = 0; i < n; ++i)
        lambda[i] = conductivity(material(i), m_w[i]);
    // Two half elements in series, so the poorer conductor governs the link between unlike
    // materials.
    for (size_t i = 0; i + 1 < n; ++i)
        link[i] = 1 / (m_dx[i] / 2 / lambda[i] + m_dx[i + 1] / 2 / lambda[i + 1]);

    // Sun and long-wave exchange folded into an equivalent air temperature.
    const double ta = weather.exteriorTemperature;
    const double airRadiation = kStefanBoltzmann * std::pow(ta + 273.15, 4);
    // Incoming long-wave radiation counts against what a body at air temperature emits, because
    // the transfer coefficient already covers the exchange with the air. When the two balance, 500
    // W/m² of sun raises the equivalent temperature by 0.6·500/17 ≈ 17.6 K.
    const double absorbed = kSolarAbsorptance * weather.solarRadiation +
                            kLongWaveEmissivity * (weather.longWaveRadiation - airRadiation);
    const double solAir = ta + absorbed / kExteriorHeatTransfer;
    // Surface transfer and half an element in series reach from the air to the centre of the
    // outermost element.
    const double outside = 1 / (1 / kExteriorHeatTransfer + m_dx[0] / 2 / lambda[0]);
    const double inside = 1 / (1 / kInteriorHeatTransfer + m_dx[n - 1] / 2 / lambda[n - 1]);

    for (size_t i = 0; i < n; ++i) {
        const DemoMaterial& m = material(i);
        const double capacity =
            (m.bulkDensity * m.heatCapacity + kWaterHeatCapacity * m_w[i]) * m_dx[i] / dt;
        // Storage goes on the diagonal and each link adds to it what it takes off beside it, so
        // the diagonal outweighs its neighbours and the solver needs no pivoting.
        b[i] = capacity;
        // Vapour that condenses in an element releases its latent heat there (lagged a step).
        d[i] = capacity * m_t[i] + kLatentHeat * (m_vapourFlux[i] - m_vapourFlux[i + 1]);
        if (i > 0) {
            a[i] = -link[i - 1];
            b[i] += link[i - 1];
        }
        if (i + 1 < n) {
            c[i] = -link[i];
            b[i] += link[i];
        }
    }
    b[0] += outside;
    d[0] += outside * solAir;
    b[n - 1] += inside;
    d[n - 1] += inside * weather.interiorTemperature;
    // Kept to find the largest change of the substep, which values can write to the film.
    const std::vector<double> old = m_t;
    solveTridiagonal(a, b, c, d);
    m_t = d;

    m_temperatureChange = 0;
    for (size_t i = 0; i < n; ++i)
        m_temperatureChange = std::max(m_temperatureChange, std::abs(m_t[i] - old[i]));
    // Must use the same conductances and new temperatures as the system, so that the booked heat
    // matches what the elements received.
    m_heatSum[0] += outside * (solAir - m_t[0]) * dt;
    for (size_t k = 1; k < m_layers.size(); ++k) {
        // Last element of the layer outside boundary k; its link crosses that boundary.
        const size_t i = m_firstElement[k] - 1;
        m_heatSum[k] += link[i] * (m_t[i] - m_t[i + 1]) * dt;
    }
    m_heatSum[m_layers.size()] += inside * (m_t[n - 1] - weather.interiorTemperature) * dt;
}

// Implicit balance of water per element, with vapour driven by partial pressure and liquid by
// humidity. Iterates on a trial water content w while m_w keeps the old state until the end.
// Fluxes count as positive towards the interior.
void DemoWallModel::solveMoisture(const DemoWeather& weather, double dt) {
    const size_t n = m_dx.size();
    std::vector<double> ps(n), bIso(n), vapourLink(n, 0), liquidLink(n, 0);
    for (size_t i = 0; i < n; ++i) {
        ps[i] = DemoClimate::saturationPressure(m_t[i]);
        bIso[i] = isothermB(material(i));
    }
    for (size_t i = 0; i + 1 < n; ++i)
        vapourLink[i] =
            1 / (m_dx[i] / 2 / vapourPermeability(material(i)) +
                 m_dx[i + 1] / 2 / vapourPermeability(material(i + 1)) + m_linkResistance[i]);
    const double outsideVapour =
        1 / (1 / kExteriorVapourTransfer + m_dx[0] / 2 / vapourPermeability(material(0)));
    const double insideVapour =
        1 / (1 / kInteriorVapourTransfer + m_dx[n - 1] / 2 / vapourPermeability(material(n - 1)));
    // The percentage becomes a share, and with the saturation pressure a partial pressure in Pa.
    const double outsidePressure = weather.exteriorHumidity / 100 *
                                   DemoClimate::saturationPressure(weather.exteriorTemperature);
    const double insidePressure = weather.interiorHumidity / 100 *
                                  DemoClimate::saturationPressure(weather.interiorTemperature);

    // Driving rain that the surface can take up; the rest runs off.
    double rain = 0;
    if (weather.drivingRain > 0) {
        const DemoMaterial& m = material(0);
        const double wf = m.freeWaterContent;
        // Flow from a saturated surface to the centre of the first element, with the diffusivity
        // at the mean water content. The supply caps it: 3.6 kg/(m²·h) allows at most 0.001
        // kg/(m²·s), and a full element takes nothing. It stays fixed during the iterations.
        const double uptake =
            liquidDiffusivity(m, 0.5 * (wf + m_w[0])) * (wf - m_w[0]) / (m_dx[0] / 2);
        rain = std::clamp(uptake, 0.0, weather.drivingRain / 3600);
    }

    // Picard iterations with the humidity linearised around the latest water contents:
    // φ ≈ offset + slope · w. The isotherm is concave, so the tangent lies above it: a wetting
    // element takes the water content of the linear solution, a drying one the water content of
    // its linearised humidity, whichever moves less. Both stay on the safe side of the kink
    // between the hygroscopic and the capillary range.
    std::vector<double> w = m_w, slope(n), offset(n), a(n), b(n), c(n), d(n);
    std::vector<double> flux(n + 1), vapour(n + 1);
    // Must run again whenever w changes, because slopes, offsets and liquid links all depend on
    // it.
    auto linearise = [&] {
        for (size_t i = 0; i < n; ++i) {
            const DemoMaterial& m = material(i);
            slope[i] = humiditySlope(m, bIso[i], w[i]);
            offset[i] = humidityFromWater(m, bIso[i], w[i]) - slope[i] * w[i];
        }
        for (size_t i = 0; i + 1 < n; ++i) {
            // Capillary conductance towards a humidity difference: Dw / (dφ/dw) per element.
            const double left = liquidDiffusivity(material(i), w[i]) / slope[i];
            const double right = liquidDiffusivity(material(i + 1), w[i + 1]) / slope[i + 1];
            // Testing both sides for zero avoids dividing by a missing diffusivity as well as
            // passing liquid into a material that cannot conduct it.
            liquidLink[i] = m_linkLiquid[i] && left > 0 && right > 0
                                ? 1 / (m_dx[i] / 2 / left + m_dx[i + 1] / 2 / right)
                                : 0;
        }
    };
    m_humidityChange = 0;
    for (int iteration = 0; iteration < kMoistureIterations; ++iteration) {
        linearise();
        for (size_t i = 0; i < n; ++i) {
            a[i] = c[i] = 0;
            b[i] = m_dx[i] / dt;
            // The right side starts from the water at the beginning of the substep, not from the
            // last iterate; otherwise every iteration would advance time again.
            d[i] = m_w[i] * m_dx[i] / dt;
        }
        for (size_t i = 0; i + 1 < n; ++i) {
            // flux(i → i+1) = from·φ[i] − to·φ[i+1]
            const double from = vapourLink[i] * ps[i] + liquidLink[i];
            const double to = vapourLink[i] * ps[i + 1] + liquidLink[i];
            // Putting φ = offset + slope·w into the flux leaves a part without unknowns, which
            // moves to the right side. The same terms enter both elements with opposite signs, so
            // what one loses the other gains.
            const double constant = from * offset[i] - to * offset[i + 1];
            b[i] += from * slope[i];
            c[i] = -to * slope[i + 1];
            d[i] -= constant;
            a[i + 1] = -from * slope[i];
            b[i + 1] += to * slope[i + 1];
            d[i + 1] += constant;
        }
        // Both surfaces exchange vapour with the air; rain enters at the exterior only.
        b[0] += outsideVapour * ps[0] * slope[0];
        d[0] += outsideVapour * (outsidePressure - ps[0] * offset[0]) + rain;
        b[n - 1] += insideVapour * ps[n - 1] * slope[n - 1];
        d[n - 1] -= insideVapour * (ps[n - 1] * offset[n - 1] - insidePressure);
        solveTridiagonal(a, b, c, d);

        m_humidityChange = 0;
        for (size_t i = 0; i < n; ++i) {
            const DemoMaterial& m = material(i);
            double next = d[i];
            // For wf = 230 and b = 1.00674, take an element at 100 kg/m³ whose linear solution is
            // 40. The tangent gives φ ≈ 0.9823 there, and the isotherm turns this into about 62,
            // so the element dries by 38 instead of 60.
            if (next < w[i]) {
                const double humidity = std::max(offset[i] + slope[i] * next, 0.0);
                next = waterFromHumidity(m, bIso[i], std::min(humidity, 0.999999));
            }
            next = std::clamp(next, 0.0, m.freeWaterContent);
            // Measured in humidity, the quantity that drives the fluxes; near saturation a large
            // change of water means little change there.
            m_humidityChange =
                std::max(m_humidityChange, std::abs(humidityFromWater(m, bIso[i], next) -
                                                    humidityFromWater(m, bIso[i], w[i])));
            w[i] = next;
        }
        if (m_humidityChange < kHumidityTolerance)
            break;
    }

    // The fluxes of the final state move the water, so that every kilogram that crosses a face
    // is booked on both sides; once the iterations have converged this changes little.
    linearise();
    // These are humidities on the isotherm itself, not on the tangent used in the iterations.
    std::vector<double> phi(n);
    for (size_t i = 0; i < n; ++i)
        phi[i] = humidityFromWater(material(i), bIso[i], w[i]);
    vapour[0] = outsideVapour * (outsidePressure - ps[0] * phi[0]);
    flux[0] = vapour[0] + rain;
    for (size_t i = 0; i + 1 < n; ++i) {
        // Vapour is kept apart from the total flux because the latent heat in solveHeat depends on
        // vapour alone.
        vapour[i + 1] = vapourLink[i] * (ps[i] * phi[i] - ps[i + 1] * phi[i + 1]);
        flux[i + 1] = vapour[i + 1] + liquidLink[i] * (phi[i] - phi[i + 1]);
    }
    vapour[n] = insideVapour * (ps[n - 1] * phi[n - 1] - insidePressure);
    flux[n] = vapour[n];
    m_balanceResidual = 0;
    for (size_t i = 0; i < n; ++i) {
        // Restarts from m_w and applies the fluxes, so the inner faces cancel in the sum and the
        // wall's water changes by what crosses its two surfaces. The difference from the iterated
        // value, per m² of wall, is the residual written to the film.
        const double balanced = m_w[i] + (flux[i] - flux[i + 1]) * dt / m_dx[i];
        m_balanceResidual = std::max(m_balanceResidual, std::abs(balanced - w[i]) * m_dx[i]);
        w[i] = balanced;
    }

    for (size_t i = 0; i < n; ++i) {
        const DemoMaterial& m = material(i);
        // Water beyond saturation at the surface runs off.
        const double full = kFullSaturation * m.freeWaterContent;
        if (i == 0 && w[0] > full) {
            // The excess is taken out of the entering flux too, so the booked inflow matches the
            // water that stays. This has to happen before the sums below.
            flux[0] -= (w[0] - full) * m_dx[0] / dt;
            w[0] = full;
        }
        m_w[i] = std::max(w[i], 0.0);
        m_phi[i] = std::clamp(humidityFromWater(m, bIso[i], m_w[i]), 0.0, 1.0);
    }
    // Handed to the next substep's heat solution.
    m_vapourFlux = vapour;

    m_moistureSum[0] += flux[0] * dt;
    for (size_t k = 1; k < m_layers.size(); ++k)
        m_moistureSum[k] += flux[m_firstElement[k]] * dt;
    m_moistureSum[m_layers.size()] += flux[n] * dt;
}

std::vector<float> DemoWallModel::values(double hours, const DemoWeather& weather,
                                         bool convergenceFigures) const {
    const size_t n = m_dx.size();
    const size_t layers = m_layers.size();
    // Layout of a record: header slots, then temperature, water content and humidity per element,
    // then heat and moisture flux per layer boundary. The wall with 120 elements and 5 layers
    // needs 360 + 12 values after the header.
    std::vector<float> v(kFilmHeaderSlots + 3 * n + 2 * (layers + 1), 0.0f);
    v[kSlotTime] = float(hours);
    // Without this flag, slots 2 to 7 are left as they are here; the figures describe the last
    // substep, not the whole hour.
    if (convergenceFigures) {
        v[kSlotConvergence] = 1;
        v[2] = 1.0f;                       // reference for the temperature change of a substep, K
        v[3] = float(m_temperatureChange); // largest temperature change
        v[4] = float(kHumidityTolerance);  // humidity criterion
        v[5] = float(m_humidityChange);    // last humidity correction
        v[6] = 1e-4f;                      // water balance aimed at, kg/m²
        v[7] = float(m_balanceResidual);   // largest balance correction, kg/m²
    }
    v[kSlotRadiation1] = float(weather.solarRadiation);
    v[kSlotRain1] = float(weather.drivingRain);
    v[kSlotAirTemperature1] = float(weather.exteriorTemperature);
    v[kSlotAirTemperature2] = float(weather.interiorTemperature);
    v[kSlotHumidity1] = float(weather.exteriorHumidity);
    v[kSlotHumidity2] = float(weather.interiorHumidity);
    for (size_t i = 0; i < n; ++i) {
        v[kFilmHeaderSlots + 3 * i] = float(m_t[i]);
        v[kFilmHeaderSlots + 3 * i + 1] = float(m_w[i]);
        v[kFilmHeaderSlots + 3 * i + 2] = float(100 * m_phi[i]);
    }
    for (size_t k = 0; k <= layers; ++k) {
        v[kFilmHeaderSlots + 3 * n + 2 * k] = float(m_heatFlux[k]);
        v[kFilmHeaderSlots + 3 * n + 2 * k + 1] = float(m_moistureFlux[k]);
    }
    return v;
}

void DemoWallModel::simulate(const DemoClimate& climate, int hours,
                             const std::function<void(const std::vector<float>&)>& store,
                             int convergenceStep) {
    // No step precedes the first record, so its fluxes are zero. Temperatures and water contents
    // are not reset: a second call carries on from the state the first one left.
    std::fill(m_heatFlux.begin(), m_heatFlux.end(), 0.0);
    std::fill(m_moistureFlux.begin(), m_moistureFlux.end(), 0.0);
    store(values(0, climate.at(0), convergenceStep == 0));
    // The weather of hour h drives the step that ends at h and is stored with its result. With the
    // start, hours + 1 records are passed to store. A convergenceStep outside 0 to hours marks
    // none of them.
    for (int h = 1; h <= hours; ++h) {
        advance(climate.at(h));
        store(values(h, climate.at(h), convergenceStep == h));
    }
}

std::vector<TFilmLayer> DemoWallModel::filmLayers() const {
    std::vector<TFilmLayer> result;
    for (const DemoLayer& l : m_layers)
        result.push_back(
            {l.material.name, l.thicknessCm, l.material.bulkDensity, l.elements, l.material.color});
    return result;
}

// Element faces in cm from the exterior surface, one more than there are elements. The sum runs in
// double so that rounding to float does not build up.
std::vector<float> DemoWallModel::boundaries() const {
    std::vector<float> result(1, 0.0f);
    double x = 0;
    for (double width : m_dx) {
        x += width * 100;
        result.push_back(float(x));
    }
    return result;
}

std::vector<float> DemoWallModel::centres() const {
    const std::vector<float> b = boundaries();
    std::vector<float> result(m_dx.size());
    // The first entry is the exterior surface itself instead of a midpoint: faces at 0, 0.2 and
    // 0.6 cm give 0 and 0.4.
    for (size_t i = 0; i < result.size(); ++i)
        result[i] = i == 0 ? 0.0f : (b[i] + b[i + 1]) / 2;
    return result;
}

std::vector<float> DemoWallModel::elementDensities() const {
    std::vector<float> result(m_dx.size());
    for (size_t i = 0; i < result.size(); ++i)
        result[i] = float(material(i).bulkDensity);
    return result;
}

// Water above the 95 % equilibrium in the two elements that touch layer boundary k, in kg/m²; k
// runs from 0 to the number of layers. With wf = 230 and b = 1.00674 the limit is about 26 kg/m³,
// so a 1 mm element holding 36 counts 0.01.
double DemoWallModel::condensate(int k) const {
    double total = 0;
    for (size_t i : {m_firstElement[size_t(k)] - 1, m_firstElement[size_t(k)]}) {
        if (i >= m_dx.size()) // beyond either surface (wraps for k = 0)
            continue;
        const DemoMaterial& m = material(i);
        const double limit = waterFromHumidity(m, isothermB(m), 0.95);
        total += std::max(0.0, m_w[i] - limit) * m_dx[i];
    }
    return total;
}

double DemoWallModel::thicknessCm() const {
    double total = 0;
    for (const DemoLayer& l : m_layers)
        total += l.thicknessCm;
    return total;
}

// Water in the whole construction per m² of surface, in kg.
double DemoWallModel::totalWater() const {
    double total = 0;
    for (size_t i = 0; i < m_dx.size(); ++i)
        total += m_w[i] * m_dx[i];
    return total;
}

void DemoWallModel::describe(TFilmDataSource& film) const {
    // The counts are set before AllocateArrays, which receives no arguments; the grid arrays are
    // assigned after it. No time steps are added here.
    film.ElementCount = elementCount();
    film.LayerCount = layerCount();
    film.AllocateArrays();
    film.Boundaries = boundaries();
    film.Centres = centres();
    film.ElementDensity = elementDensities();
    film.Layers = filmLayers();
    film.HasLayerData = true;
    film.HeatFluxScale = 50;
    film.MoistureFluxScale = 1e-5;
    // The position axis follows the construction, 36.75 cm for the demo wall; the other ranges are
    // fixed, whatever the simulation yields.
    film.PositionAxis.SetScale(0, thicknessCm(), 10);
    film.TemperatureAxis.SetScale(-20, 40, 10);
    film.WaterContentAxis.SetScale(0, 250, 50);
    film.HumidityAxis.SetScale(0, 100, 20);
    film.VapourPressureAxis.SetScale(0, 30, 5);
}

} // namespace kinetra
