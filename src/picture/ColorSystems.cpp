#include "picture/ColorSystems.h"

#include "picture/PixelMath.h"

#include <algorithm>
#include <iterator>

namespace kinetra {

HlsColor RgbToHls(std::uint32_t winColor) {
    const double r = (winColor & 0xff) / 255.0;
    const double g = ((winColor >> 8) & 0xff) / 255.0;
    const double b = ((winColor >> 16) & 0xff) / 255.0;
    const double mx = std::max({r, g, b});
    const double mn = std::min({r, g, b});
    const double l = (mx + mn) / 2;
    if (mx == mn)
        return {0, RoundEven(l * 240), 0};
    const double d = mx - mn;
    const double s = l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
    double h;
    // On ties for the largest channel blue wins over green and green over red.
    if (b == mx)
        h = 4 + (r - g) / d;
    else if (g == mx)
        h = 2 + (b - r) / d;
    else
        h = (g - b) / d;
    h *= 40;
    if (h < 0)
        h += 240;
    return {RoundEven(h), RoundEven(l * 240), RoundEven(s * 240)};
}

namespace {

double hueValue(double m1, double m2, double hue) {
    if (hue > 360)
        hue -= 360;
    else if (hue < 0)
        hue += 360;
    if (hue < 60)
        return m1 + (m2 - m1) * hue / 60;
    if (hue < 180)
        return m2;
    if (hue < 240)
        return m1 + (m2 - m1) * (240 - hue) / 60;
    return m1;
}

} // namespace

std::uint32_t HlsToRgb(const HlsColor& hls) {
    const double l = std::min(hls.Lightness / 240.0, 1.0);
    const double s = hls.Saturation / 240.0;
    const double hue = hls.Hue * 360.0 / 240.0;
    if (s == 0) {
        const int v = RoundEven(l * 255);
        return WinRgb(v, v, v);
    }
    const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    const double m1 = 2 * l - m2;
    const int r = RoundEven(255 * hueValue(m1, m2, hue + 120));
    const int g = RoundEven(255 * hueValue(m1, m2, hue));
    const int b = RoundEven(255 * hueValue(m1, m2, hue - 120));
    return WinRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
}

std::uint32_t ResolveSystemColor(std::uint32_t color) {
    constexpr std::uint32_t kSystemFlag = 0x80000000u;
    // The platform's default system colours by index; a file may hold them from another machine,
    // so they are fixed here rather than taken from the desktop.
    static const std::uint32_t kSystemColors[] = {
        WinRgb(200, 200, 200), // 0 scroll bar
        WinRgb(0, 0, 0),       // 1 desktop
        WinRgb(153, 180, 209), // 2 active caption
        WinRgb(191, 205, 219), // 3 inactive caption
        WinRgb(240, 240, 240), // 4 menu
        WinRgb(255, 255, 255), // 5 window
        WinRgb(100, 100, 100), // 6 window frame
        WinRgb(0, 0, 0),       // 7 menu text
        WinRgb(0, 0, 0),       // 8 window text
        WinRgb(0, 0, 0),       // 9 caption text
        WinRgb(180, 180, 180), // 10 active border
        WinRgb(244, 247, 252), // 11 inactive border
        WinRgb(171, 171, 171), // 12 application workspace
        WinRgb(0, 120, 215),   // 13 highlight
        WinRgb(255, 255, 255), // 14 highlighted text
        WinRgb(240, 240, 240), // 15 button face
        WinRgb(160, 160, 160), // 16 button shadow
        WinRgb(109, 109, 109), // 17 grey text
        WinRgb(0, 0, 0),       // 18 button text
        WinRgb(0, 0, 0),       // 19 inactive caption text
        WinRgb(255, 255, 255), // 20 button highlight
        WinRgb(105, 105, 105), // 21 3D dark shadow
        WinRgb(227, 227, 227), // 22 3D light
        WinRgb(0, 0, 0),       // 23 info text
        WinRgb(255, 255, 225), // 24 info background
        WinRgb(0, 0, 0),       // 25 unused
        WinRgb(0, 102, 204),   // 26 hot light
        WinRgb(185, 209, 234), // 27 active caption gradient
        WinRgb(215, 228, 242), // 28 inactive caption gradient
        WinRgb(51, 153, 255),  // 29 menu highlight
        WinRgb(240, 240, 240), // 30 menu bar
    };
    if (!(color & kSystemFlag))
        return color & 0x00ffffffu;
    const std::uint32_t index = color & 0x00ffffffu;
    return index < std::size(kSystemColors) ? kSystemColors[index] : 0;
}

std::uint32_t LightenColor(std::uint32_t winColor, int level) {
    HlsColor hls = RgbToHls(ResolveSystemColor(winColor));
    hls.Lightness += (level * (239 - hls.Lightness)) / 10;
    return HlsToRgb(hls);
}

} // namespace kinetra
