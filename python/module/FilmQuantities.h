#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace kinetra {

// What the module reads of every element of a step record.
enum class ElementQuantity { Temperature, Humidity, VapourPressure, WaterContent, Dewpoint };

// The climate on both sides that a step record's header holds. Side 1 is surface 1, the
// exterior; result folders hold long-wave radiation where other films hold rain.
enum class BoundaryQuantity {
    AirTemperature1,
    AirTemperature2,
    Humidity1,
    Humidity2,
    Radiation1,
    Radiation2,
    Rain1,
    Rain2,
    LongWave1,
    LongWave2,
};

// "temperature", "humidity", "vapour_pressure", "water_content", "dewpoint"; empty for any other
// name.
std::optional<ElementQuantity> ElementQuantityFromName(const QString& name);
QString ElementQuantityName(ElementQuantity quantity);
// The display unit: °C, %, hPa, kg/m³ in SI; °F, %, psi, lb/ft³ in IP.
QString ElementQuantityUnit(ElementQuantity quantity, bool si);

// The value shown for an element whose temperature (°C), water content (kg/m³) and relative
// humidity (%) are `element[0..2]`, in display units.
double ElementQuantityValue(ElementQuantity quantity, const float* element, bool si);
// The record slot the quantity is in SI without conversion; -1 when it is computed from two.
int ElementQuantitySlot(ElementQuantity quantity);

QString BoundaryQuantityName(BoundaryQuantity quantity);
QString BoundaryQuantityUnit(BoundaryQuantity quantity, bool si);
double BoundaryQuantityValue(BoundaryQuantity quantity, const float* record, bool si);

// "cm" or "in".
QString LengthUnit(bool si);

// The unit of every quantity by its name, with "depth" and "hours".
std::vector<std::pair<QString, QString>> QuantityUnitList(bool si);

} // namespace kinetra
