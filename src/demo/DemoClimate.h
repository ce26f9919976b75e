#pragma once

#include <cstdint>
#include <vector>

namespace kinetra {

// Boundary conditions of one hour, valid for the hour that ends at that time.
struct DemoWeather {
    double exteriorTemperature = 10; // °C
    double exteriorHumidity = 80;    // %
    double interiorTemperature = 20; // °C
    double interiorHumidity = 50;    // %
    double solarRadiation = 0;       // W/m², short-wave on the facade
    double longWaveRadiation = 0;    // W/m², atmospheric and ground long-wave on the facade
    double drivingRain = 0;          // mm/h (kg/(m²·h)) on the facade
};

// A synthetic, reproducible Central European climate at a west facade (latitude 50° N): an
// annual and a daily temperature cycle, weather of a few days' memory, a cold spell in every
// late January, clouds, the sun's path, rain events with wind-driven rain on the facade, and an
// interior at 20 °C with a seasonal humidity swing around 50 %. The same seed always gives the
// same climate.
class DemoClimate {
public:
    // Hourly weather for hours 0..`hours` after `startDate` (days since 1899-12-30).
    DemoClimate(double startDate, int hours, std::uint64_t seed = 2001);

    int hours() const { return int(m_hours.size()) - 1; }
    // The weather of hour `hour` (clamped to 0..hours()).
    const DemoWeather& at(int hour) const;

    static double saturationPressure(double temperature); // Pa, over ice below 0 °C

private:
    std::vector<DemoWeather> m_hours;
};

} // namespace kinetra
