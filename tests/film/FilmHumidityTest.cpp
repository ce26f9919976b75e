#include "film/FilmHumidity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kinetra;

// The dewpoint of a series is FilmDewpoint of each of its steps, bit for bit, and agrees with
// the Magnus formula over water and over ice written out by hand.
TEST(FilmHumidity, DewpointsOfASeries) { // #32
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float temperature[] = {20, 20, -10, 0, 5, 30, 12, nan};
    const float humidity[] = {50, 100, 80, 0, -3, 95.5f, nan, 60};
    // 20 °C, 50 %: l = ln 0.5 / 17.08 + 20 / 254.18, Td = 234.18 l / (1 - l) = 9.28 °C; below
    // 0 °C with 22.44 and 272.44.
    const double expected[] = {9.2762, 20, -12.4901, -100, -100, 29.1990, nan, nan};
    constexpr std::size_t n = std::size(temperature);
    double series[n];
    FilmDewpoints(temperature, humidity, n, series);
    for (std::size_t s = 0; s < n; ++s) {
        SCOPED_TRACE(testing::Message() << temperature[s] << " °C, " << humidity[s] << " %");
        const double single = FilmDewpoint(temperature[s], humidity[s] / 100.0);
        if (std::isnan(expected[s])) {
            EXPECT_TRUE(std::isnan(series[s]) && std::isnan(single));
            continue;
        }
        EXPECT_EQ(series[s], single);
        EXPECT_NEAR(series[s], expected[s], 5e-4);
    }
}
