/*
 * Reads a year of hourly demo weather from 1 January 2001 in one pass, gathering the January and
 * July mean temperatures, the July sun peaks and the rain, and holds them to wide plausible
 * bounds. A second climate with the same start but only 744 hours must then give the same
 * temperature and rain hour by hour.
 */
#include "demo/DemoClimate.h"

#include "common/FilmCalendar.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kinetra;

TEST(DemoClimate, HasSeasonsDaysRainAndAShorterClimateIsTheStartOfALongerOne) {
    const double start = kinetra::EncodeDate({2001, 1, 1, 0, 0, 0, 0});
    const DemoClimate year(start, 8760);
    ASSERT_EQ(year.hours(), 8760);

    double january = 0, july = 0, nightSun = 0, morningSun = 0, rain = 0, aftermorningSun = 0;
    int rainyHours = 0;
    for (int h = 1; h <= 8760; ++h) {
        const DemoWeather& w = year.at(h);
        const int hourOfDay = (h - 1) % 24; // the hour that ends at h
        if (h <= 31 * 24)
            january += w.exteriorTemperature / (31 * 24);
        // July follows the 181 days up to the end of June in a year of 365 days: the hours 4345 to
        // 5088.
        if (h > 181 * 24 && h <= 212 * 24) {
            july += w.exteriorTemperature / (31 * 24);
            if (hourOfDay == 0 || hourOfDay == 2)
                nightSun = std::max(nightSun, w.solarRadiation);
            if (hourOfDay == 9)
                morningSun = std::max(morningSun, w.solarRadiation);
            if (hourOfDay == 16)
                aftermorningSun = std::max(aftermorningSun, w.solarRadiation);
        }
        rain += w.drivingRain;
        rainyHours += w.drivingRain > 0;
        EXPECT_GE(w.exteriorHumidity, 0);
        EXPECT_LE(w.exteriorHumidity, 100);
        EXPECT_GT(w.interiorHumidity, 30);
        EXPECT_LT(w.interiorHumidity, 70);
    }
    EXPECT_LT(january, 3);
    EXPECT_GT(july, 14);
    EXPECT_EQ(nightSun, 0);
    // A west facade: the morning sun stays diffuse, the afternoon sun falls on it.
    EXPECT_GT(aftermorningSun, 400);
    EXPECT_LT(morningSun, aftermorningSun / 2);
    EXPECT_GT(rain, 50);
    EXPECT_LT(rain, 600);
    EXPECT_GT(rainyHours, 100);

    // 744 hours are January. The comparison is exact, so no value may depend on the length asked
    // for.
    const DemoClimate month(start, 744);
    for (int h = 0; h <= 744; ++h) {
        ASSERT_EQ(month.at(h).exteriorTemperature, year.at(h).exteriorTemperature) << h;
        ASSERT_EQ(month.at(h).drivingRain, year.at(h).drivingRain) << h;
    }
}
