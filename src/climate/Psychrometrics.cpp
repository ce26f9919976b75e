/*
 * Closed-form humid-air formulas without state; SaturationPressure also supplies the vapour term
 * of ReduceToStation.
 */
#include "climate/Psychrometrics.h"

#include <cmath>

namespace kinetra {

double SaturationPressure(double t) {
    if (t >= 0)
        return 610.78 * std::exp(17.08 * t / (234.18 + t));
    return 610.71 * std::exp(22.44 * t / (272.44 + t));
}

double DewPoint(double phi, double t) {
    if (phi <= 0)
        return -100;
    const double a = t >= 0 ? 17.08 : 22.44;
    const double b = t >= 0 ? 234.18 : 272.44;
    // Inverts SaturationPressure for phi times its value at t. With phi = 1, x is t / (t + b) and
    // the result is t again.
    const double x = std::log(phi) / a + t / (t + b);
    return b * x / (1 - x);
}

double ReduceToStation(double phi, double t, double h, double p) {
    if (h <= 0)
        return p;
    // With phi as a fraction the vapour term is in hPa.
    return p / std::exp(0.034163560355338791 * h /
                        (t + 273.15 + 0.12 * SaturationPressure(t) * phi / 100 + 0.0065 * h / 2));
}

} // namespace kinetra
