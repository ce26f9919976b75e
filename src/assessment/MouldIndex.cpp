#include "assessment/MouldIndex.h"

#include <algorithm>
#include <cmath>

namespace kinetra {

namespace {

struct ClassParameters {
    double k1Below1;        // k1 while M < 1
    double k1Above1;        // k1 once M >= 1
    double a, b, c;         // Mmax = A + B x - C x²
    double minimumHumidity; // RHmin, %
    double declineFactor;   // the usual Cmat
    const char* name;
};

// Ojanen et al. 2010, table of sensitivity classes.
constexpr ClassParameters kClasses[] = {
    {1, 2, 1, 7, 2, 80, 0.5, "very sensitive"},
    {0.578, 0.386, 0.3, 6, 1, 80, 0.25, "sensitive"},
    {0.072, 0.097, 0, 5, 1.5, 85, 0.1, "medium resistant"},
    {0.033, 0.014, 0, 3, 1, 85, 0.1, "resistant"},
};

const ClassParameters& parameters(MouldSensitivity sensitivity) {
    return kClasses[int(sensitivity)];
}

// Reference decline (Hukka and Viitanen 1999), per hour, by hours since conditions turned
// unfavourable: -0.00133 up to 6 h, 0 up to 24 h, -0.000667 beyond.
constexpr double kFastDeclineEnd = 6;
constexpr double kPauseEnd = 24;
constexpr double kFastDecline = 0.00133;
constexpr double kSlowDecline = 0.000667;
constexpr double kLargestGrowthStep = 1; // hours
constexpr double kMostGrowthSteps = 1e6;

} // namespace

QString MouldSensitivityName(MouldSensitivity sensitivity) {
    return QString::fromLatin1(parameters(sensitivity).name);
}

std::optional<MouldSensitivity> MouldSensitivityFromName(const QString& name) {
    const QString words = QString(name).replace(u'-', u' ');
    for (int k = 0; k < int(std::size(kClasses)); ++k)
        if (words == QLatin1StringView(kClasses[k].name))
            return MouldSensitivity(k);
    return std::nullopt;
}

double DefaultDeclineFactor(MouldSensitivity sensitivity) {
    return parameters(sensitivity).declineFactor;
}

TMouldIndex::TMouldIndex(MouldSensitivity speedClass, MouldSensitivity maximumClass,
                         double declineFactor)
    : m_speedClass(speedClass)
    , m_maximumClass(maximumClass)
    , m_declineFactor(declineFactor) {}

double TMouldIndex::CriticalHumidity(double temperature) const {
    if (!(temperature >= 0))
        return 100;
    const double t = temperature;
    const double polynomial = -0.00267 * t * t * t + 0.160 * t * t - 3.13 * t + 100.0;
    return std::max(polynomial, parameters(m_speedClass).minimumHumidity);
}

double TMouldIndex::MaximumIndex(double temperature, double humidity) const {
    const double critical = CriticalHumidity(temperature);
    const double x = (critical - humidity) / (critical - 100);
    const ClassParameters& p = parameters(m_maximumClass);
    return p.a + p.b * x - p.c * x * x;
}

bool TMouldIndex::Favourable(double temperature, double humidity) const {
    return temperature > 0 && temperature < 50 && humidity >= CriticalHumidity(temperature);
}

double TMouldIndex::growthPerHour(double temperature, double humidity) const {
    const ClassParameters& p = parameters(m_speedClass);
    const double k1 = m_index < 1 ? p.k1Below1 : p.k1Above1;
    const double k2 =
        std::max(1 - std::exp(2.3 * (m_index - MaximumIndex(temperature, humidity))), 0.0);
    // tm in weeks, so 7 tm days; the rate per day over 24 per hour.
    const double weeks =
        std::exp(-0.68 * std::log(temperature) - 13.9 * std::log(humidity) + 66.02);
    return k1 * k2 / (7 * weeks) / 24;
}

double TMouldIndex::declineOver(double hours) const {
    // Overlap of [t0, t0 + hours] with the two declining spans.
    const double t0 = m_unfavourableHours;
    const double t1 = t0 + hours;
    const double fast = std::max(0.0, std::min(t1, kFastDeclineEnd) - t0);
    const double slow = std::max(0.0, t1 - std::max(t0, kPauseEnd));
    return m_declineFactor * (kFastDecline * fast + kSlowDecline * slow);
}

double TMouldIndex::Advance(double temperature, double humidity, double hours) {
    if (!(hours > 0))
        return m_index;
    if (!Favourable(temperature, humidity)) {
        m_index = std::max(0.0, m_index - declineOver(hours));
        m_unfavourableHours += hours;
        return m_index;
    }
    m_unfavourableHours = 0;
    // A damaged film may hold absurd gaps: beyond kMostGrowthSteps the steps grow longer.
    const int parts = int(std::min(std::ceil(hours / kLargestGrowthStep), kMostGrowthSteps));
    const double part = hours / parts;
    for (int k = 0; k < parts; ++k)
        m_index += growthPerHour(temperature, humidity) * part;
    return m_index;
}

} // namespace kinetra
