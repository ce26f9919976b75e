#include "picture/ColorSystems.h"

#include "picture/PixelMath.h"

#include <algorithm>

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

std::uint32_t LightenColor(std::uint32_t winColor, int level) {
    HlsColor hls = RgbToHls(winColor & 0x00ffffff);
    hls.Lightness += (level * (239 - hls.Lightness)) / 10;
    return HlsToRgb(hls);
}

} // namespace kinetra
