#include "film/FilmHumidity.h"

#include <cmath>

namespace kinetra {

double FilmDewpoint(double temperature, double humidity) {
    if (humidity <= 0)
        return -100;
    const double a = temperature >= 0 ? 17.08 : 22.44;
    const double b = temperature >= 0 ? 234.18 : 272.44;
    const double l = std::log(humidity) / a + temperature / (b + temperature);
    return b * l / (1 - l);
}

double FilmSaturationPressure(double t) {
    if (t > 100)
        return 3600 * t - 258709;
    if (t >= 0)
        return 610.78 * std::exp(17.08 * t / (234.18 + t));
    if (t >= -100)
        return 610.71 * std::exp(22.44 * t / (272.44 + t));
    return 1e-8 * t + 0.001363;
}

} // namespace kinetra
