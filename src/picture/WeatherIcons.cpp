/*
 * Builds small weather pictures in memory, pixel by pixel. The cloud pictures are grids of
 * characters that one helper turns into RGB pixels through a short palette, while the sun is
 * computed from a disc and eight rays. The sun alone is an indexed image, so its pixels hold
 * palette indices rather than colours. Each call makes a new image, and nothing is kept between
 * calls.
 */
#include "picture/WeatherIcons.h"

#include "picture/PixelMath.h"

#include <cmath>
#include <initializer_list>
#include <utility>

namespace kinetra {

namespace {

constexpr int N = kWeatherIconSize;

// Rows of characters, one per pixel; each character is looked up in the palette.
QImage fromArt(const char* const (&rows)[N],
               std::initializer_list<std::pair<char, std::uint32_t>> palette) {
    QImage image(N, N, QImage::Format_RGB32);
    // A character without a palette entry, such as '.', keeps this white.
    image.fill(Qt::white);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x)
            for (const auto& [key, color] : palette)
                if (rows[y][x] == key)
                    image.setPixel(x, y, ToQColor(color).rgb());
    return image;
}

constexpr std::uint32_t kCloud = WinRgb(150, 155, 165);

} // namespace

QImage SunIcon(std::uint32_t color) {
    QImage image(N, N, QImage::Format_Indexed8);
    image.setColorCount(2);
    image.setColor(0, qRgb(255, 255, 255));
    // Setting a pixel to 1 below refers to this entry, so the table is filled before drawing
    // starts.
    image.setColor(1, ToQColor(color).rgb());
    image.fill(0);
    // The centre lies between pixels, at 9.5 for N = 20, which keeps the disc symmetric: its
    // middle rows cover columns 5 to 14.
    const double c = (N - 1) / 2.0;
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x)
            if (std::hypot(x - c, y - c) <= 4.6)
                image.setPixel(x, y, 1);
    // Eight rays from just outside the disc to the edge.
    for (int k = 0; k < 8; ++k) {
        const double a = k * M_PI / 4;
        // Half-pixel steps leave no gaps in a ray, and a pixel hit twice is merely set again. For
        // k = 0 the ray covers x = 16 to 19.
        for (double d = 6.5; d <= 9.5; d += 0.5) {
            const int x = int(std::lround(c + d * std::cos(a)));
            const int y = int(std::lround(c + d * std::sin(a)));
            if (x >= 0 && x < N && y >= 0 && y < N)
                image.setPixel(x, y, 1);
        }
    }
    return image;
}

QImage RainIcon() {
    static const char* const rows[N] = {
        "....................", "........cccc........", "...ccc.cccccc.......",
        "..cccccccccccccc....", ".cccccccccccccccc...", ".ccccccccccccccccc..",
        "..cccccccccccccccc..", "...cccccccccccccc...", "....................",
        "....d.....d.....d...", "...d.....d.....d....", "...d.....d.....d....",
        "....................", ".......d.....d......", "......d.....d.......",
        "......d.....d.......", "....................", "...d.....d.....d....",
        "..d.....d.....d.....", "..d.....d.....d.....",
    };
    return fromArt(rows, {{'c', kCloud}, {'d', WinRgb(40, 90, 210)}});
}

QImage SnowIcon() {
    static const char* const rows[N] = {
        "....................", "........cccc........", "...ccc.cccccc.......",
        "..cccccccccccccc....", ".cccccccccccccccc...", ".ccccccccccccccccc..",
        "..cccccccccccccccc..", "...cccccccccccccc...", "....................",
        "....................", "...s.s.......s.s....", "....s.........s.....",
        "...s.s.......s.s....", "........s.s.........", ".........s..........",
        "........s.s.........", "....................", "...s.s.......s.s....",
        "....s.........s.....", "...s.s.......s.s....",
    };
    return fromArt(rows, {{'c', kCloud}, {'s', WinRgb(70, 120, 200)}});
}

QImage ClearSkyIcon() {
    QImage image(N, N, QImage::Format_RGB32);
    image.fill(ToQColor(WinRgb(205, 228, 248)));
    return image;
}

} // namespace kinetra
