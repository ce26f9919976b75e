#pragma once

#include <cstddef>

namespace kinetra {

// The moisture quantities the film picture derives from an element's temperature and relative
// humidity, shared by the curves and by a film of differences, which derives them for each of
// its two films before it subtracts.

// Dewpoint (°C) of temperature (°C) and relative humidity (fraction); -100 for humidity <= 0.
double FilmDewpoint(double temperature, double humidity);
// FilmDewpoint of `count` recorded temperatures (°C) and relative humidities (%), into `out`.
void FilmDewpoints(const float* temperature, const float* humidity, std::size_t count, double* out);
// Saturation vapour pressure (Pa) over water or ice at temperature (°C).
double FilmSaturationPressure(double temperature);
// Vapour pressure (hPa) at temperature (°C) and relative humidity (%), as the humidity curve
// shows it.
inline double FilmVapourPressure(double temperature, double humidity) {
    return FilmSaturationPressure(temperature) * (humidity / 100.0) / 100.0;
}

} // namespace kinetra
