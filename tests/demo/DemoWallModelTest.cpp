#include "demo/DemoWallModel.h"
#include "MemoryFilm.h"

#include "common/FilmCalendar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

using namespace kinetra;
using namespace kinetra::test;

namespace {

double date(int y, int m, int d) {
    return EncodeDate({y, m, d, 0, 0, 0, 0});
}

// Water held by the component (kg/m²) according to one step of values.
double waterOf(const std::vector<float>& v, const std::vector<float>& boundaries) {
    double total = 0;
    for (size_t i = 0; i + 1 < boundaries.size(); ++i)
        total += v[kFilmHeaderSlots + 3 * i + 1] * (boundaries[i + 1] - boundaries[i]) / 100;
    return total;
}

// Mean water content (kg/m³) of one layer.
double layerWater(const DemoWallModel& model, int layer) {
    const std::vector<TFilmLayer> layers = model.filmLayers();
    int first = 0;
    for (int k = 0; k < layer; ++k)
        first += layers[size_t(k)].ElementCount;
    double sum = 0;
    for (int i = first; i < first + layers[size_t(layer)].ElementCount; ++i)
        sum += model.waterContent(i);
    return sum / layers[size_t(layer)].ElementCount;
}

constexpr int kOldPlaster = 2; // the layer right behind the interior insulation

} // namespace

TEST(DemoWallModel, SteadyHeatFluxIsTheSameThroughEveryInterfaceAndMatchesTheResistance) {
    // Vapour-tight, so that no latent heat blurs the conduction.
    DemoMaterial a{QStringLiteral("A"), 1800, 850, 0.9, 0, 1e6, 200, 5, 0, 0};
    DemoMaterial b{QStringLiteral("B"), 100, 850, 0.04, 0, 1e6, 50, 0.5, 0, 0};
    DemoWallModel model({{a, 20, 20}, {b, 6, 12}, {a, 2, 6}}, 10, 50);
    DemoWeather weather;
    weather.exteriorTemperature = 0;
    weather.interiorTemperature = 20;
    weather.exteriorHumidity = weather.interiorHumidity = 50;
    // Long-wave exchange with a sky at air temperature: no net radiation.
    weather.longWaveRadiation = 5.67e-8 * std::pow(273.15, 4);
    for (int h = 0; h < 24 * 20; ++h)
        model.advance(weather);

    const double resistance = 1 / 17.0 + 0.20 / 0.9 + 0.06 / 0.04 + 0.02 / 0.9 + 1 / 8.0;
    const double expected = -20 / resistance; // heat leaves towards the exterior
    for (int k = 0; k <= model.layerCount(); ++k)
        EXPECT_NEAR(model.heatFlux(k), expected, 0.01 * std::abs(expected)) << "interface " << k;
    // The insulation carries most of the temperature drop.
    EXPECT_LT(model.temperature(19), 5);
    EXPECT_GT(model.temperature(32), 15);
}

// A month of the demo climate in autumn, with its rain events: the water taken up and given off
// at the two surfaces is exactly what the wall gains, and every value is a sound number.
TEST(DemoWallModel, WaterBalanceClosesAndValuesStaySound) {
    DemoWallModel model(DemoWallModel::InteriorInsulatedWall());
    const int hours = 24 * 31;
    const DemoClimate climate(date(2001, 10, 1), hours);
    MemoryFilm film;
    model.describe(film);
    const std::vector<float> boundaries = model.boundaries();
    const int n = model.elementCount();
    const int layers = model.layerCount();
    double rain = 0;
    model.simulate(climate, hours, [&](const std::vector<float>& v) {
        film.Steps.push_back(v);
        rain += v[kSlotRain1];
    });
    ASSERT_GT(rain, 1) << "the month has no rain to take up";

    film.Open(date(2001, 10, 1), hours);
    ASSERT_TRUE(film.Valid);
    EXPECT_EQ(film.Values.size(), size_t(kFilmHeaderSlots + 3 * n + 2 * (layers + 1)));
    EXPECT_EQ(film.Boundaries.front(), 0.0f);
    EXPECT_EQ(film.Centres.front(), 0.0f);
    EXPECT_NEAR(film.Boundaries.back(), model.thicknessCm(), 1e-3);
    EXPECT_EQ(std::accumulate(film.Layers.begin(), film.Layers.end(), 0,
                              [](int sum, const TFilmLayer& l) { return sum + l.ElementCount; }),
              n);
    EXPECT_EQ(film.TimeStep, 1.0f);

    double uptake = 0, throughput = 0;
    const int surface1 = kFilmHeaderSlots + 3 * n + 1;
    const int surface2 = surface1 + 2 * layers;
    for (size_t s = 0; s < film.Steps.size(); ++s) {
        const std::vector<float>& v = film.Steps[s];
        EXPECT_EQ(v[kSlotTime], float(s));
        for (size_t j = 0; j < v.size(); ++j)
            ASSERT_TRUE(std::isfinite(v[j])) << "step " << s << " slot " << j;
        for (int i = 0; i < n; ++i) {
            const float humidity = v[size_t(kFilmHeaderSlots + 3 * i + 2)];
            ASSERT_GE(humidity, 0) << "step " << s << " element " << i;
            ASSERT_LE(humidity, 100) << "step " << s << " element " << i;
            ASSERT_GE(v[size_t(kFilmHeaderSlots + 3 * i + 1)], 0);
        }
        if (s > 0) {
            uptake += (v[surface1] - v[surface2]) * 3600.0;
            throughput += (std::abs(v[surface1]) + std::abs(v[surface2])) * 3600.0;
        }
    }
    const double gained =
        waterOf(film.Steps.back(), boundaries) - waterOf(film.Steps[0], boundaries);
    EXPECT_NEAR(gained, uptake, 0.01 * throughput);
}

// Behind an interior insulation the wall gathers water in winter and dries out in summer.
TEST(DemoWallModel, WaterGathersBehindTheInsulationInWinterAndDriesInSummer) {
    DemoWeather winter;
    winter.exteriorTemperature = -2;
    winter.exteriorHumidity = 85;
    winter.interiorHumidity = 45;
    winter.longWaveRadiation = 5.67e-8 * std::pow(271.15, 4);
    DemoWeather summer = winter;
    summer.exteriorTemperature = 18;
    summer.exteriorHumidity = 70;
    summer.interiorTemperature = 22;
    summer.interiorHumidity = 55;
    summer.solarRadiation = 150;
    summer.longWaveRadiation = 5.67e-8 * std::pow(291.15, 4);

    DemoWallModel cold(DemoWallModel::InteriorInsulatedWall(), 15, 75);
    DemoWallModel warm(DemoWallModel::InteriorInsulatedWall(), 15, 75);
    const double start = layerWater(cold, kOldPlaster);
    for (int h = 0; h < 24 * 60; ++h) {
        cold.advance(winter);
        warm.advance(summer);
    }
    EXPECT_GT(layerWater(cold, kOldPlaster), 1.5 * start);
    EXPECT_LT(layerWater(warm, kOldPlaster), 0.9 * start);
}

// Under a roof with a poor vapour retarder and a damp room, water condenses beneath the cold
// sarking and nowhere else.
TEST(DemoWallModel, CondensateGathersUnderTheSarkingOfTheRoof) {
    DemoWeather winter;
    winter.exteriorTemperature = -8;
    winter.exteriorHumidity = 90;
    winter.interiorHumidity = 62;
    winter.longWaveRadiation = 5.67e-8 * std::pow(265.15, 4);
    DemoWallModel roof(DemoWallModel::MembraneRoof(), 10, 80);
    ASSERT_EQ(roof.elementCount(), 3 * roof.layerCount());
    for (int h = 0; h < 24 * 30; ++h)
        roof.advance(winter);
    EXPECT_GT(roof.condensate(1), 0.005); // kg/m²
    for (int k : {0, 2, 3, 4, 5})
        EXPECT_EQ(roof.condensate(k), 0) << "interface " << k;
}

// In the cold, clear spell of late January the render freezes while the room side stays warm.
TEST(DemoWallModel, SurfaceFreezesInTheColdSpell) {
    const int hours = 24 * 31;
    const DemoClimate climate(date(2002, 1, 1), hours);
    DemoWallModel model(DemoWallModel::InteriorInsulatedWall(), 2, 80);
    const int last = model.elementCount() - 1;
    double coldestSurface = 100, coldestInside = 100, coldestColderThanAir = 0;
    model.simulate(climate, hours, [&](const std::vector<float>& v) {
        if (v[kSlotTime] < 48) // let the start-up settle
            return;
        const float surface = v[kFilmHeaderSlots];
        coldestSurface = std::min<double>(coldestSurface, surface);
        coldestInside = std::min<double>(coldestInside, v[size_t(kFilmHeaderSlots + 3 * last)]);
        coldestColderThanAir =
            std::min<double>(coldestColderThanAir, surface - v[kSlotAirTemperature1]);
    });
    EXPECT_LT(coldestSurface, -5);
    // Clear nights cool the facade below the air by radiation to the sky.
    EXPECT_LT(coldestColderThanAir, -1);
    EXPECT_GT(coldestInside, 15);
}
