#pragma once

#include <cstdint>

namespace kinetra {

// Hue, lightness and saturation on the 0..240 scale of the platform colour dialog.
struct HlsColor {
    int Hue = 0;
    int Lightness = 0;
    int Saturation = 0;
};

HlsColor RgbToHls(std::uint32_t winColor);
std::uint32_t HlsToRgb(const HlsColor& hls);

// A platform colour as RGB (0x00BBGGRR): a system colour (high flag 0x80000000 with the index of a
// system colour below it) comes from the fixed table of the default system colours; any other
// value keeps its low 24 bits.
std::uint32_t ResolveSystemColor(std::uint32_t color);

// `winColor` (0x00BBGGRR, or a system colour) with its lightness L raised to L + level * (239 - L)
// / 10: level 0 keeps the colour, level 10 makes it almost white.
std::uint32_t LightenColor(std::uint32_t winColor, int level);

} // namespace kinetra
