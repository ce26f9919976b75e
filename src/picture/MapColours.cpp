#include "picture/MapColours.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kinetra {

namespace {

struct Anchor {
    int r, g, b;
};

// Nine evenly spaced samples of a perceptually uniform map; linear between them.
constexpr std::array<Anchor, 9> kUniform{{{68, 1, 84},
                                          {71, 44, 122},
                                          {59, 81, 139},
                                          {44, 113, 142},
                                          {33, 144, 141},
                                          {39, 173, 129},
                                          {92, 200, 99},
                                          {170, 220, 50},
                                          {253, 231, 37}}};

// A diverging map: blue below its middle, white at it, red above; linear between them.
constexpr std::array<Anchor, 5> kDiverging{
    {{33, 102, 172}, {103, 169, 207}, {247, 247, 247}, {239, 138, 98}, {178, 24, 43}}};

// std::lround of a value from 0 to 255 (halves away from zero), without the library call: a
// map draws hundreds of thousands of pixels.
int roundChannel(double x) {
    const int whole = int(x);
    return x - whole >= 0.5 ? whole + 1 : whole;
}

QRgb mix(const Anchor& a, const Anchor& b, double f) {
    auto channel = [f](int x, int y) { return roundChannel(x + (y - x) * f); };
    return qRgb(channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b));
}

template <std::size_t N> QRgb sample(const std::array<Anchor, N>& anchors, double t) {
    if (!(t > 0))
        t = 0;
    t = std::min(t, 1.0) * double(N - 1);
    const auto i = std::min<std::size_t>(std::size_t(t), N - 2);
    return mix(anchors[i], anchors[i + 1], t - double(i));
}

} // namespace

QRgb UniformColour(double t) {
    return sample(kUniform, t);
}

QRgb DivergingColour(double t) {
    return sample(kDiverging, t);
}

QRgb HumidityColour(double humidity) {
    const double h = std::clamp(std::isnan(humidity) ? 0.0 : humidity, 0.0, 100.0);
    if (h < 80)
        return mix({236, 242, 248}, {96, 150, 196}, h / 80);
    if (h < 95)
        return mix({255, 224, 80}, {245, 140, 30}, (h - 80) / 15);
    return mix({215, 38, 40}, {110, 0, 20}, (h - 95) / 5);
}

} // namespace kinetra
