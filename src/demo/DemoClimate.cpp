/*
 * Builds a synthetic hourly climate in two passes inside the constructor. The first draws a
 * temperature anomaly, cloudiness and rain events day by day; the second blends them for each
 * hour, adds the annual and daily cycles and derives humidity, radiation and the interior state.
 * Each pass has its own random generator, both started from the seed. The number and order of
 * draws shape the result, so an added or dropped draw shifts what follows. After construction the
 * hours are just read through at().
 */
#include "demo/DemoClimate.h"

#include "common/FilmCalendar.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kinetra {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kLatitude = 50 * kPi / 180;
constexpr double kFacadeAzimuth = 90 * kPi / 180; // from south, west positive
constexpr double kStefanBoltzmann = 5.67e-8;      // W/(m²·K⁴)
// Days before the first of each month in a year of 365 days. 29 February gives 31 + 29 - 1 = 59,
// the same as 1 March with 59 + 1 - 1.
constexpr int kCumulativeDays[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// splitmix64: the same numbers on every platform, unlike the standard distributions.
class Random {
public:
    explicit Random(std::uint64_t seed)
        : m_state(seed) {}
    double uniform() { // [0, 1)
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        // The upper 53 bits fit a double exactly, so the largest result stays below 1.
        return double(z >> 11) * 0x1.0p-53;
    }
    double uniform(double low, double high) { return low + (high - low) * uniform(); }
    double normal() {
        // Lies in (0, 1], which keeps the logarithm below away from 0.
        const double u1 = 1.0 - uniform();
        const double u2 = uniform();
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(2 * kPi * u2);
    }

private:
    std::uint64_t m_state;
};

// 0 in mid-January, 1 in mid-July.
double summerness(double dayOfYear) {
    return 0.5 - 0.5 * std::cos(2 * kPi * (dayOfYear - 17) / 365);
}

// A clear, cold high of two weeks around 23 January: K below the usual temperature.
double coldSpell(double dayOfYear) {
    if (dayOfYear < 16 || dayOfYear > 30)
        return 0;
    // The squared sine starts at 0 on day 16, reaches the full 7.5 K on day 23 and returns to 0 on
    // day 30, so the temperature has no jump at the edges.
    const double s = std::sin(kPi * (dayOfYear - 16) / 14);
    return -7.5 * s * s;
}

bool inColdSpell(double dayOfYear) {
    // One day narrower at each end than the temperature dip: at day 17 the air is about 0.4 K
    // colder, and the sky clears at once.
    return dayOfYear >= 17 && dayOfYear <= 29;
}

double solarOnFacade(double dayOfYear, double hourOfDay, double cloud) {
    // The common formula has 284 + n with n = 1 on 1 January; days count from 0 here, hence 285.
    const double declination = 23.45 * kPi / 180 * std::sin(2 * kPi * (285 + dayOfYear) / 365);
    const double hourAngle = 15 * kPi / 180 * (hourOfDay - 12);
    const double sinAltitude = std::sin(kLatitude) * std::sin(declination) +
                               std::cos(kLatitude) * std::cos(declination) * std::cos(hourAngle);
    // Below about 0.6 degrees of altitude the sun counts as set, which also keeps the division by
    // sinAltitude away from 0.
    if (sinAltitude <= 0.01)
        return 0;
    const double cosAltitude = std::sqrt(1 - sinAltitude * sinAltitude);
    // Measured from south with west positive, as kFacadeAzimuth is. atan2 keeps the quadrant when
    // the sun stands north of the east-west line.
    const double azimuth =
        std::atan2(std::cos(declination) * std::sin(hourAngle),
                   std::cos(declination) * std::cos(hourAngle) * std::sin(kLatitude) -
                       std::sin(declination) * std::cos(kLatitude));
    // Negative while the sun is behind the wall, as in the morning for a west facade; the sum
    // below cuts that to 0.
    const double cosIncidence = cosAltitude * std::cos(azimuth - kFacadeAzimuth);
    const double beamNormal = 1050 * std::exp(-0.16 / sinAltitude) * std::pow(1 - cloud, 1.8);
    // Per unit of sinAltitude the diffuse part is 95 under a clear sky, peaks near 202 at a
    // cloudiness of 2/3 and is 175 when overcast.
    const double diffuseHorizontal = sinAltitude * (95 + 320 * cloud * (1 - 0.75 * cloud));
    const double globalHorizontal = beamNormal * sinAltitude + diffuseHorizontal;
    return beamNormal * std::max(0.0, cosIncidence) + 0.5 * diffuseHorizontal +
           0.1 * globalHorizontal; // ground albedo 0.2, half of it seen by the facade
}

} // namespace

double DemoClimate::saturationPressure(double temperature) {
    // Both branches give 610.5 Pa at 0 °C, so the curve has no step there. At 20 °C the lower one
    // gives about 2337 Pa.
    if (temperature < 0)
        return 610.5 * std::exp(21.875 * temperature / (265.5 + temperature));
    return 610.5 * std::exp(17.269 * temperature / (237.3 + temperature));
}

DemoClimate::DemoClimate(double startDate, int hours, std::uint64_t seed) {
    hours = std::max(hours, 0);
    const DateParts start = DecodeDate(startDate);
    // 0 for 1 January; 29 February falls on 1 March as everywhere on the film calendar.
    const int startDay = kCumulativeDays[std::clamp(start.month, 1, 12) - 1] + start.day - 1;
    const double startHour = start.hour + start.minute / 60.0;
    // The spare days keep day + 1 inside the arrays for the last hour: 24 hours from midnight make
    // 1 + 3 = 4 days.
    const int days = int((startHour + hours) / 24) + 3;

    Random random(seed);
    // Day-by-day weather: temperature anomaly with a few days' memory, cloudiness, rain events.
    std::vector<double> anomaly(days), cloud(days);
    // An event can begin in hour 23 of the last day and last 12 hours; the extra 48 slots take
    // that overrun.
    std::vector<double> rain(size_t(days) * 24 + 48, 0.0); // mm/h horizontal, by hour from day 0
    std::vector<double> driving(rain.size(), 0.0);         // share of the rain on the facade
    double a = random.normal() * 2;
    for (int d = 0; d < days; ++d) {
        const double doy = std::fmod(startDay + d + 0.5, 365.0);
        const double s = summerness(doy);
        // Keeping 80 % of the day before gives the memory and holds the spread near 1.5 / sqrt(1 -
        // 0.64) = 2.5 K.
        a = 0.8 * a + 1.5 * random.normal();
        anomaly[d] = a;
        cloud[d] = std::clamp(0.72 - 0.22 * s + 0.3 * random.normal(), 0.0, 1.0);
        // The event's figures are drawn even for days that turn out dry or lie in the cold spell,
        // so skipping the rain does not shift the later draws.
        const bool rainy = random.uniform() < 0.42 - 0.12 * s;
        const int begin = int(random.uniform(0, 24));
        const double duration = random.uniform(3, 12) * (1 - s) + random.uniform(1, 5) * s;
        const double intensity = random.uniform(0.3, 1.5) * (1 - s) + random.uniform(1, 6) * s;
        const bool westerly = random.uniform() < 0.65;
        const double share = westerly ? random.uniform(0.15, 0.5) : 0.02;
        // No event starts in the spell, but one from the day before can still run into it.
        if (inColdSpell(doy)) {
            cloud[d] = std::min(cloud[d], 0.15);
            continue;
        }
        if (!rainy)
            continue;
        cloud[d] = std::max(cloud[d], 0.85);
        for (int h = 0; h < int(std::ceil(duration)); ++h) {
            const size_t index = size_t(d) * 24 + size_t(begin + h);
            // Rain swells and fades within an event.
            const double shape = std::sin(kPi * (h + 0.5) / std::ceil(duration));
            // Where two days' events overlap, the later one replaces the earlier; the amounts are
            // not added.
            rain[index] = intensity * (0.4 + 0.6 * shape);
            driving[index] = share;
        }
    }

    // Its own sequence, so that a shorter climate is the start of a longer one.
    Random hourly(seed ^ 0x5DEECE66Dull);
    m_hours.resize(size_t(hours) + 1);
    for (int k = 0; k <= hours; ++k) {
        // Each value describes the hour that ends at hour k.
        const double t = std::max(0.0, startHour + k - 0.5);
        // For k = 30 from midnight t is 29.5: day 1, hour of day 5.5 and rain slot 29.
        const int day = int(t / 24);
        const double hourOfDay = t - 24.0 * day;
        const double doy = std::fmod(startDay + t / 24, 365.0);
        const double s = summerness(doy);

        // Linear between the day values, taken at noon.
        const double f = hourOfDay / 24;
        const double dayAnomaly = anomaly[day] * (1 - f) + anomaly[std::min(day + 1, days - 1)] * f;
        const size_t rainIndex = size_t(day) * 24 + size_t(hourOfDay);
        const bool raining = rain[rainIndex] > 0;
        double c = std::clamp(cloud[day] + 0.2 * (hourly.uniform() - 0.5), 0.0, 1.0);
        if (raining)
            c = 1;

        // From -0.5 °C in mid-January to 18.5 °C in mid-July.
        const double seasonal = 9.0 - 9.5 * std::cos(2 * kPi * (doy - 17) / 365);
        // Clouds damp the daily swing: a clear midsummer day gets 6.5 K, an overcast midwinter day
        // 1.5 * 0.6 = 0.9 K. The peak is at 15:00.
        const double amplitude = (1.5 + 5 * (1 - c)) * (0.6 + 0.4 * s);
        const double daily = amplitude * std::cos(2 * kPi * (hourOfDay - 15) / 24);
        DemoWeather& w = m_hours[size_t(k)];
        w.exteriorTemperature = seasonal + dayAnomaly + coldSpell(doy) + daily;

        // Warm hours are drier: each kelvin of the daily swing takes 3 % off.
        double humidity = 80 + 7 * std::cos(2 * kPi * (doy - 17) / 365) - 3.0 * daily;
        if (inColdSpell(doy))
            humidity -= 8;
        if (raining)
            humidity = std::max(humidity, 94 + 4 * hourly.uniform());
        w.exteriorHumidity = std::clamp(humidity, 35.0, 99.0);

        w.solarRadiation = solarOnFacade(doy, hourOfDay, c);
        const double airRadiation = kStefanBoltzmann * std::pow(w.exteriorTemperature + 273.15, 4);
        // From 0.72 for a clear sky to 0.97 when overcast. The facade sees half sky and half
        // ground, and the ground radiates as a black body at air temperature.
        const double skyEmissivity = std::min(1.0, 0.72 + 0.25 * c);
        w.longWaveRadiation = 0.5 * skyEmissivity * airRadiation + 0.5 * airRadiation;
        w.drivingRain = rain[rainIndex] * driving[rainIndex];

        // 20 °C until the seasonal mean passes 12 °C, then up to 22 °C at its peak of 18.5 °C.
        w.interiorTemperature = 20 + 2 * std::clamp((seasonal - 12) / 6.5, 0.0, 1.0);
        // Drier in winter, damper in summer, a little moisture at breakfast and dinner.
        w.interiorHumidity = 50 + 8 * std::cos(2 * kPi * (doy - 205) / 365) +
                             3 * std::exp(-std::pow(hourOfDay - 7.5, 2)) +
                             3 * std::exp(-std::pow((hourOfDay - 19) / 1.5, 2));
    }
}

const DemoWeather& DemoClimate::at(int hour) const {
    // The constructor stores at least hour 0, so the upper bound is not negative and the clamp has
    // a valid range.
    return m_hours[size_t(std::clamp(hour, 0, hours()))];
}

} // namespace kinetra
