/*
 * Answers unit questions from the rows of PQTable(): labels, names, SI and IP conversions and
 * plausible ranges. ConvertValue is the core: FormatValue parses a text, sends it through there
 * and writes the result with the row's digits, and IsOutOfRange uses it to reach SI direct before
 * comparing with the bounds. A reciprocal pair is addressed by the row of its first member and an
 * inverse flag, which presentedRow turns into the row to read. The reduced-units flag is plain
 * shared state that the other functions here do not consult.
 */
#include "common/UnitSystem.h"

#include <cmath>

namespace kinetra {

using namespace Qt::StringLiterals;

namespace {

const QString kUnknown = QStringLiteral("???");
// As a row's minimum this marks "greater than zero". RangeText compares it exactly, so a row must
// hold this very value to get the open bracket.
constexpr double kPositiveMinimum = 1e-10;
// Finite, so that products with the reciprocal of 0 stay ordinary large numbers instead of
// infinity.
constexpr double kUnbounded = 1e10;

bool g_reducedUnits = false;

// These rows need an offset as well as a factor, so the row's Factor is not used for them.
bool isTemperatureRow(int index) {
    return index == pqTemperature || index == pqDewpoint;
}

// The row that shows the second member of a reciprocal pair.
int presentedRow(int index, bool inverse) {
    if (!inverse)
        return index;
    switch (index) {
    case pqVapourResistanceFactor:
        return pqPermeability;
    case pqSdValue:
        return pqPermeance;
    case pqHeatTransferResistance:
        return pqHeatTransferCoefficient;
    default:
        return index;
    }
}

double toSystem(int index, UnitSystem source, UnitSystem target, double value) {
    // Besides saving work, this returns the value bit for bit, without rounding from a conversion.
    if (source == target)
        return value;
    return target == UnitSystem::IP ? SIToIP(index, value) : IPToSI(index, value);
}

} // namespace

QString UnitLabel(int index, UnitSystem system, bool brackets, bool inverse) {
    const TPQTable& table = PQTable();
    if (!table.contains(index))
        return kUnknown;
    // The check above covers the given index; the partner row of a pair has to be in the table
    // too.
    const TPQDataSet& row = table[presentedRow(index, inverse)];
    const QString& label = system == UnitSystem::IP ? row.IPUnit : row.SIUnit;
    return brackets ? u'[' + label + u']' : label;
}

QString LongName(int index, bool inverse) {
    const TPQTable& table = PQTable();
    return table.contains(index) ? table[presentedRow(index, inverse)].LongName : kUnknown;
}

QString ShortName(int index, bool inverse) {
    const TPQTable& table = PQTable();
    return table.contains(index) ? table[presentedRow(index, inverse)].ShortName : kUnknown;
}

double SIToIP(int index, double value) {
    const TPQTable& table = PQTable();
    if (!table.contains(index))
        return kNoValue;
    // 20 °C gives 20 * 1.8 + 32 = 68 °F. The offset makes this right for temperatures, not for
    // temperature differences.
    if (isTemperatureRow(index))
        return value * 1.8 + 32;
    return value / table[index].Factor;
}

double IPToSI(int index, double value) {
    const TPQTable& table = PQTable();
    if (!table.contains(index))
        return kNoValue;
    if (isTemperatureRow(index))
        return (value - 32) / 1.8;
    return value * table[index].Factor;
}

double Reciprocal(double value) {
    // The test is for exactly 0: 1e-12 still gives 1e12. Going there and back does not restore a
    // zero, since 0 becomes 1e10 and that becomes 1e-10.
    return value == 0 ? kUnbounded : 1 / value;
}

double StillAirPermeability(UnitSystem system) {
    const TPQTable& table = PQTable();
    // 273 turns °C into kelvin and 100 turns hPa into Pa. At 10 °C and 1013.25 hPa the result is
    // about 188.
    const double delta = 196800 * std::pow(table.ReferenceTemperature() + 273, 0.81) /
                         (100 * table.ReferencePressure());
    return system == UnitSystem::IP ? SIToIP(pqPermeability, delta) : delta;
}

std::optional<double> ConvertValue(int index, UnitSystem sourceSystem, bool sourceInverse,
                                   UnitSystem targetSystem, bool targetInverse, double value) {
    if (!PQTable().contains(index))
        return std::nullopt;
    const bool toIP = targetSystem == UnitSystem::IP;
    // Without a change of presentation this is a plain conversion in the row that is shown,
    // partner rows included.
    if (sourceInverse == targetInverse)
        return toSystem(presentedRow(index, sourceInverse), sourceSystem, targetSystem, value);

    if (index == pqHeatTransferResistance) {
        // Both presentations convert in the resistance row.
        if (sourceSystem == targetSystem)
            return Reciprocal(value);
        // The row's factor applies to resistances, so a coefficient is inverted before converting
        // and a resistance afterwards.
        if (sourceInverse)
            return toIP ? SIToIP(index, Reciprocal(value)) : IPToSI(index, Reciprocal(value));
        return Reciprocal(toIP ? SIToIP(index, value) : IPToSI(index, value));
    }

    // In these pairs the two members multiply to the permeability of still air, so the same
    // division leads either way: with 188, a factor of 50 gives 3.76 and 3.76 gives 50.
    if (index == pqVapourResistanceFactor || index == pqSdValue) {
        const int partner = presentedRow(index, true);
        const double deltaSI = StillAirPermeability(UnitSystem::SI);
        if (sourceSystem == targetSystem)
            return StillAirPermeability(sourceSystem) * Reciprocal(value);
        // From here the systems differ and the division is done in SI. An IP value is converted
        // first, in the row of its own presentation; an SI value is converted last, in the row of
        // the target presentation.
        if (!toIP && !sourceInverse) // IP direct -> SI inverse
            return deltaSI * Reciprocal(IPToSI(index, value));
        if (!toIP) // IP inverse -> SI direct
            return deltaSI * Reciprocal(IPToSI(partner, value));
        if (sourceInverse) // SI inverse -> IP direct
            return SIToIP(index, deltaSI * Reciprocal(value));
        return SIToIP(partner, deltaSI * Reciprocal(value)); // SI direct -> IP inverse
    }
    return std::nullopt;
}

std::optional<QString> FormatValue(int index, const QString& text, UnitSystem sourceSystem,
                                   bool sourceInverse, UnitSystem targetSystem,
                                   bool targetInverse) {
    const std::optional<double> value = ParseNumber(text);
    if (!value)
        return std::nullopt;
    const std::optional<double> converted =
        ConvertValue(index, sourceSystem, sourceInverse, targetSystem, targetInverse, *value);
    if (!converted)
        return std::nullopt;
    // The digits come from the row of the given index, also when the result is shown in the
    // inverse presentation.
    const TPQDataSet& row = PQTable()[index];
    return FormatGeneral(*converted, targetSystem == UnitSystem::IP ? row.DigitsIP : row.DigitsSI);
}

bool IsOutOfRange(int index, UnitSystem system, bool inverse, double value) {
    // Bringing the value to SI direct lets one pair of bounds serve both systems and both
    // presentations.
    const std::optional<double> si =
        ConvertValue(index, system, inverse, UnitSystem::SI, false, value);
    if (!si)
        return false;
    const TPQDataSet& row = PQTable()[index];
    return *si < row.MinValue || *si > row.MaxValue;
}

bool IsTextOutOfRange(int index, const QString& text, UnitSystem system, bool inverse) {
    const std::optional<double> value = ParseNumber(text);
    return !value || IsOutOfRange(index, system, inverse, *value);
}

QString RangeText(int index, UnitSystem targetSystem, bool inverse) {
    const TPQTable& table = PQTable();
    if (!table.contains(index))
        return kUnknown;
    // For the inverse presentation the bounds are the partner row's own, not reciprocals of this
    // row's bounds.
    const int row = presentedRow(index, inverse);
    const TPQDataSet& data = table[row];
    const double minValue = toSystem(row, UnitSystem::SI, targetSystem, data.MinValue);
    const double maxValue = toSystem(row, UnitSystem::SI, targetSystem, data.MaxValue);
    const QString upper = FormatGeneral(maxValue, 2) + u']';
    // Tested on the SI bound, because the conversion would change the marker value. A maximum of
    // 50 then reads "]0..50]".
    if (data.MinValue == kPositiveMinimum)
        return u"]0.."_s + upper;
    return u'[' + FormatGeneral(minValue, 2) + u".."_s + upper;
}

QString ReduceUnitText(const QString& text) {
    // Works on a copy and replaces each occurrence: "kg/m³" becomes "kg/m^3" and "°C" becomes
    // "degC".
    QString reduced = text;
    reduced.replace(u'²', u"^2"_s);
    reduced.replace(u'³', u"^3"_s);
    reduced.replace(u'°', u"deg"_s);
    return reduced;
}

bool ReducedUnits() {
    return g_reducedUnits;
}

void SetReducedUnits(bool reduced) {
    g_reducedUnits = reduced;
}

} // namespace kinetra
