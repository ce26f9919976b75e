#pragma once

namespace kinetra {

// Saturation vapour pressure over water (T >= 0) or ice (T < 0) in Pa; T in °C.
double SaturationPressure(double temperature);

// Dew point in °C of relative humidity `phi` (fraction) at `temperature` (°C); -100 for phi <= 0.
double DewPoint(double phi, double temperature);

// Sea-level pressure `pressure` (any unit, kept) reduced to a station `height` m above sea level,
// with relative humidity `phi` (fraction) and `temperature` (°C) at the station.
double ReduceToStation(double phi, double temperature, double height, double pressure);

} // namespace kinetra
