#pragma once

#include <QColor>

#include <cmath>
#include <cstdint>

namespace kinetra {

// Pixel geometry of the film picture truncates toward zero. Values far outside any scale (no-value
// markers, infinities) are kept to a range the painter handles; NaN becomes 0.
inline int TruncPx(double v) {
    if (std::isnan(v))
        return 0;
    constexpr double kLimit = 1e7;
    if (v > kLimit)
        return int(kLimit);
    if (v < -kLimit)
        return -int(kLimit);
    return int(v);
}

// Rounding to nearest with ties to even.
inline int RoundEven(double v) {
    if (std::isnan(v))
        return 0;
    return TruncPx(std::nearbyint(v));
}

// Colours are 0x00BBGGRR values; they become QColor only when they reach the painter.
inline constexpr std::uint32_t WinRgb(int r, int g, int b) {
    return std::uint32_t(r & 0xff) | (std::uint32_t(g & 0xff) << 8) |
           (std::uint32_t(b & 0xff) << 16);
}

inline QColor ToQColor(std::uint32_t winColor) {
    return QColor(int(winColor & 0xff), int((winColor >> 8) & 0xff), int((winColor >> 16) & 0xff));
}

inline constexpr std::uint32_t kWinWhite = WinRgb(255, 255, 255);
inline constexpr std::uint32_t kWinBlack = WinRgb(0, 0, 0);
inline constexpr std::uint32_t kWinSilver = WinRgb(192, 192, 192);
inline constexpr std::uint32_t kWinGrey = WinRgb(128, 128, 128);

} // namespace kinetra
