#pragma once

#include <QString>

#include <optional>

namespace kinetra {

// Sensitivity classes of the VTT mould model (Ojanen, Viitanen et al. 2010).
enum class MouldSensitivity { VerySensitive, Sensitive, MediumResistant, Resistant };

// "very sensitive", "sensitive", "medium resistant", "resistant".
QString MouldSensitivityName(MouldSensitivity sensitivity);
// The class of a name, with blanks or hyphens between the words; empty for any other text.
std::optional<MouldSensitivity> MouldSensitivityFromName(const QString& name);
// The decline factor Cmat commonly paired with a class: 0.5, 0.25, 0.1, 0.1.
double DefaultDeclineFactor(MouldSensitivity sensitivity);

// The VTT mould index M (0 to 6) of a surface under a course of temperature and relative humidity
// (Hukka and Viitanen 1999, with the sensitivity classes of Ojanen et al. 2010), integrated
// step by step. The class for the growth speed gives k1 and RHmin, the class for Mmax gives A, B
// and C; they may differ. The decline rate is the reference rate times `declineFactor` (Cmat).
//
// Readings of the published model this class takes:
// - RHcrit = max(polynomial, RHmin) for 0 °C <= T; the polynomial alone dips below 80 % above
//   about 25 °C, where the 1999 paper keeps 80 %, which max() restores.
// - RHcrit, and with it x in Mmax, comes from the growth-speed class.
// - Conditions are favourable only for 0 °C < T < 50 °C and RH >= RHcrit; any other step,
//   including one without a finite value, declines.
// - Wood species and surface terms (W, SQ) are 0, as in the class-based model.
class TMouldIndex {
public:
    TMouldIndex(MouldSensitivity speedClass, MouldSensitivity maximumClass, double declineFactor);

    // Critical relative humidity (%) of the growth-speed class at `temperature` (°C).
    double CriticalHumidity(double temperature) const;
    // Mmax at the conditions (°C, %); meaningful where they are favourable.
    double MaximumIndex(double temperature, double humidity) const;
    bool Favourable(double temperature, double humidity) const;

    // Lets the conditions act for `hours` and returns the new index. Growth is explicit in
    // steps of at most one hour, as the model was fitted; decline is integrated exactly over the
    // hours since conditions turned unfavourable.
    double Advance(double temperature, double humidity, double hours);

    double Value() const { return m_index; }

private:
    double growthPerHour(double temperature, double humidity) const;
    double declineOver(double hours) const;

    MouldSensitivity m_speedClass;
    MouldSensitivity m_maximumClass;
    double m_declineFactor;
    double m_index = 0;
    double m_unfavourableHours = 0; // since the last favourable step
};

} // namespace kinetra
