/*
 * Derives dewpoint and saturation pressure with Magnus-type exponentials, switching coefficients
 * between water and ice at 0 °C.
 */
#include "film/FilmHumidity.h"

#include <cmath>

namespace kinetra {

namespace {

// Kept out of the exported function so that the loop over a series can inline it.
double dewpoint(double temperature, double humidity) {
    // The logarithm below needs a positive humidity.
    if (humidity <= 0)
        return -100;
    const double a = temperature >= 0 ? 17.08 : 22.44;
    const double b = temperature >= 0 ? 234.18 : 272.44;
    // At humidity 1 the logarithm is 0, so l = t / (b + t) and the result is t again.
    const double l = std::log(humidity) / a + temperature / (b + temperature);
    return b * l / (1 - l);
}

} // namespace

double FilmDewpoint(double temperature, double humidity) {
    return dewpoint(temperature, humidity);
}

void FilmDewpoints(const float* temperature, const float* humidity, std::size_t count,
                   double* out) {
    for (std::size_t s = 0; s < count; ++s)
        out[s] = dewpoint(temperature[s], humidity[s] / 100.0);
}

double FilmSaturationPressure(double t) {
    // The straight line continues the exponential: at 100 °C both give about 101.3 kPa.
    if (t > 100)
        return 3600 * t - 258709;
    if (t >= 0)
        return 610.78 * std::exp(17.08 * t / (234.18 + t));
    if (t >= -100)
        return 610.71 * std::exp(22.44 * t / (272.44 + t));
    return 1e-8 * t + 0.001363;
}

} // namespace kinetra
