#pragma once

#include "common/NumberFormat.h" // ParseNumber belongs to the unit operations as well
#include "common/PQTable.h"

#include <QString>

#include <optional>

namespace kinetra {

enum class UnitSystem { SI, IP };

// Operations over PQTable(). None of them throws. An index outside the table gives "???" from
// the label and name operations, kNoValue from SIToIP/IPToSI and failure (empty) from the
// conversions. "inverse" selects the second member of a reciprocal pair: rows 5, 9 and 10 stand
// for rows 34 (permeability), 35 (permeance) and 13 (heat transfer coefficient).

// "cm", or "[cm]" with brackets. Not reduced (see ReduceUnitText).
QString UnitLabel(int index, UnitSystem system, bool brackets, bool inverse);
QString LongName(int index, bool inverse);
QString ShortName(int index, bool inverse);

// SI = IP × Factor; the temperature rows 14 and 31 convert between °C and °F.
double SIToIP(int index, double value);
double IPToSI(int index, double value);

// 1 / x, with 1e10 for exactly 0.
double Reciprocal(double value);

// Vapour permeability of still air at 10 °C and 1013.25 hPa: ng/(s·m·Pa) in SI, row 34's IP unit
// in IP.
double StillAirPermeability(UnitSystem system);

// Converts between systems and, for the three reciprocal pairs, between the two presentations.
// Empty for an index outside the table or a presentation change on any other row.
std::optional<double> ConvertValue(int index, UnitSystem sourceSystem, bool sourceInverse,
                                   UnitSystem targetSystem, bool targetInverse, double value);

// Parses, converts and writes the value with the row's significant digits of the target system
// (FormatGeneral, the locale's decimal separator). Empty when the text is no number or the
// conversion fails.
std::optional<QString> FormatValue(int index, const QString& text, UnitSystem sourceSystem,
                                   bool sourceInverse, UnitSystem targetSystem, bool targetInverse);

// True when the value, converted to SI direct, lies outside the row's plausible range. A value
// that cannot be converted counts as within range.
bool IsOutOfRange(int index, UnitSystem system, bool inverse, double value);
// True as well for a text that is no number.
bool IsTextOutOfRange(int index, const QString& text, UnitSystem system, bool inverse);

// The plausible range in the target system, "[min..max]" or "]0..max]" for "greater than zero",
// both bounds with 2 significant digits.
QString RangeText(int index, UnitSystem targetSystem, bool inverse);

// "²" -> "^2", "³" -> "^3", "°" -> "deg", for places that cannot show those characters.
QString ReduceUnitText(const QString& text);

// Whether curve labels pass through ReduceUnitText; read once at start from the machine settings
// (false when missing).
bool ReducedUnits();
void SetReducedUnits(bool reduced);

} // namespace kinetra
