#pragma once

#include "demo/DemoClimate.h"

#include "film/FilmLayer.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace kinetra {
class TFilmDataSource;
}

namespace kinetra {

// Material functions of the demo model: a sorption isotherm through the water content at 80 %
// and the free saturation, capillary transport from the water absorption coefficient,
// vapour diffusion by the vapour resistance factor, and a conductivity that rises with water.
struct DemoMaterial {
    QString name;
    double bulkDensity = 1000;        // kg/m³
    double heatCapacity = 850;        // J/(kg·K), dry
    double conductivity = 1;          // W/(m·K), dry
    double conductivityIncrease = 8;  // b in λ = λdry · (1 + b · w / ρ)
    double vapourResistance = 10;     // μ
    double freeWaterContent = 200;    // kg/m³, capillary saturation
    double waterContent80 = 5;        // kg/m³ at 80 % relative humidity
    double absorptionCoefficient = 0; // kg/(m²·s^0.5); 0: no capillary transport
    std::uint32_t color = 0x00808080; // 0x00BBGGRR
};

struct DemoLayer {
    DemoMaterial material;
    double thicknessCm = 1;
    int elements = 1;
    // A vapour retarder on the layer's interior side (sd in m; 0: none). No liquid passes it.
    double interiorRetarderSd = 0;
};

// A small one-dimensional coupled heat and moisture model of a building component, from the
// exterior (surface 1) to the interior (surface 2). Plausible, not validated: it exists to make
// demo and test films that look like real simulations. Fluxes are positive towards the interior.
class DemoWallModel {
public:
    // The layers from outside in; every element starts at the given temperature (°C) and
    // relative humidity (%).
    explicit DemoWallModel(std::vector<DemoLayer> layers, double initialTemperature = 15,
                           double initialHumidity = 70);

    // Old solid brick wall with render outside, insulated from inside with mineral wool behind a
    // vapour retarder and a gypsum board: five layers, 120 elements.
    static std::vector<DemoLayer> InteriorInsulatedWall();
    // Timber roof under a ventilated roofing: wood fibre sarking, mineral wool between the
    // rafters, an OSB board as vapour retarder, an installation layer and a gypsum board; five
    // layers of three elements, as membrane calculations divide them.
    static std::vector<DemoLayer> MembraneRoof();

    // Moves the state on by `seconds` under constant weather (implicit substeps of at most
    // 15 minutes). The interface fluxes of `values` are the means over this call.
    void advance(const DemoWeather& weather, double seconds = 3600);

    // The present state in the film's value layout: `hours` in slot 0, the weather in the header
    // slots, temperature (°C), water content (kg/m³) and relative humidity (%) per element, heat
    // (W/m²) and moisture flux (kg/(m²·s)) per layer interface. With `convergenceFigures` slot 1
    // is 1 and slots 2..7 hold the iteration figures of the last substep.
    std::vector<float> values(double hours, const DemoWeather& weather,
                              bool convergenceFigures = false) const;

    // Step 0 (the initial state) and then one step per hour up to `hours`, each handed to
    // `store`; `convergenceStep` (if in range) is the step that carries convergence figures.
    void simulate(const DemoClimate& climate, int hours,
                  const std::function<void(const std::vector<float>&)>& store,
                  int convergenceStep = -1);

    // Geometry, layers, default scales and flux references of a film of this component.
    void describe(TFilmDataSource& film) const;

    int elementCount() const { return int(m_dx.size()); }
    int layerCount() const { return int(m_layers.size()); }
    std::vector<TFilmLayer> filmLayers() const;
    std::vector<float> boundaries() const;       // cm, n + 1 entries from 0
    std::vector<float> centres() const;          // cm, n entries; the first is 0 as films have it
    std::vector<float> elementDensities() const; // kg/m³
    double thicknessCm() const;

    double totalWater() const;                                                  // kg/m²
    double waterContent(int element) const { return m_w[size_t(element)]; }     // kg/m³
    double temperature(int element) const { return m_t[size_t(element)]; }      // °C
    double humidity(int element) const { return 100 * m_phi[size_t(element)]; } // %
    // Water beyond 95 % humidity in the two elements beside interface k = 0..L, kg/m².
    double condensate(int k) const;
    // Heat (W/m²) and moisture flux (kg/(m²·s)) through interface k = 0..L, means of the last
    // advance.
    double heatFlux(int k) const { return m_heatFlux[size_t(k)]; }
    double moistureFlux(int k) const { return m_moistureFlux[size_t(k)]; }

private:
    void substep(const DemoWeather& weather, double dt);
    void solveHeat(const DemoWeather& weather, double dt);
    void solveMoisture(const DemoWeather& weather, double dt);
    const DemoMaterial& material(size_t i) const { return m_layers[m_layerOf[i]].material; }

    std::vector<DemoLayer> m_layers;
    std::vector<size_t> m_layerOf;        // layer index of each element
    std::vector<size_t> m_firstElement;   // first element of each layer, L + 1 entries
    std::vector<double> m_dx;             // m
    std::vector<double> m_linkResistance; // extra vapour resistance after element i, m²·s·Pa/kg
    std::vector<bool> m_linkLiquid;       // liquid may pass after element i
    std::vector<double> m_t, m_w, m_phi;  // °C, kg/m³, 0..1
    std::vector<double> m_vapourFlux;     // n + 1 faces, kg/(m²·s), of the last substep
    std::vector<double> m_heatSum, m_moistureSum; // per interface, integrated over the advance
    std::vector<double> m_heatFlux, m_moistureFlux;
    // Iteration figures of the last substep.
    double m_temperatureChange = 0; // K, last heat iteration
    double m_humidityChange = 0;    // last moisture iteration
    double m_balanceResidual = 0;   // kg/m², largest correction of the water balance
};

} // namespace kinetra
