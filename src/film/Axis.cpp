/*
 * Keeps an axis's numbers and their texts in step, whichever of the two is given. Numbers are
 * checked before anything is stored, while texts are stored first and judged afterwards.
 */
#include "film/Axis.h"

#include "common/NumberFormat.h"

namespace kinetra {

bool TAxis::SetScale(double minimum, double maximum, double increment) {
    // The negated comparisons also refuse NaN, which a plain "maximum <= minimum" would let
    // through.
    if (!(maximum > minimum) || !(increment > 0))
        return false;
    Minimum = minimum;
    Maximum = maximum;
    Increment = increment;
    MinText = FormatGeneral(minimum, 4);
    MaxText = FormatGeneral(maximum, 4);
    IncText = FormatGeneral(increment, 4);
    return true;
}

bool TAxis::SetScaleText(const QString& minText, const QString& maxText, const QString& incText) {
    MinText = minText;
    MaxText = maxText;
    IncText = incText;
    const auto minimum = ParseNumber(minText);
    const auto maximum = ParseNumber(maxText);
    const auto increment = ParseNumber(incText);
    Minimum = minimum.value_or(kNoValue);
    Maximum = maximum.value_or(kNoValue);
    Increment = increment.value_or(kNoValue);
    return minimum && maximum && increment && Maximum > Minimum && Increment > 0;
}

bool TAxis::AssignScale(const TAxis& other) {
    // The numbers are read back from the texts, so after SetScale a 12.3456 arrives as 12.35.
    return SetScaleText(other.MinText, other.MaxText, other.IncText);
}

} // namespace kinetra
