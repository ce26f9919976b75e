#pragma once

#include <QImage>

#include <cstdint>

namespace kinetra {

// The 20 × 20 weather icons of the boundary-condition bars, drawn by code.
inline constexpr int kWeatherIconSize = 20;

// Sun: a two-colour image whose palette is white (index 0) and `color` (index 1, 0x00BBGGRR), so
// the sun takes the colour of its bar.
QImage SunIcon(std::uint32_t color);
// A cloud with rain drops.
QImage RainIcon();
// A cloud with snow flakes.
QImage SnowIcon();
// A clear sky: nothing falling, nothing shining.
QImage ClearSkyIcon();

} // namespace kinetra
