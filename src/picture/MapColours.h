#pragma once

#include <QRgb>

namespace kinetra {

// A perceptually uniform colour map from dark violet (0) over blue and green to yellow (1);
// `t` is clamped to 0..1.
QRgb UniformColour(double t);

// Differences as colour: blue (0) over white (0.5, no difference) to red (1); `t` is clamped to
// 0..1.
QRgb DivergingColour(double t);

// Relative humidity (%) as colour: dry values in quiet, light blues, then a step to yellow at
// 80 % that deepens to orange, and a second step to red at 95 % that darkens towards 100 %, so
// the two limits read at a glance.
QRgb HumidityColour(double humidity);

} // namespace kinetra
