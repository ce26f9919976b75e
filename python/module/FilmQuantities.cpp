/*
 * Gives each quantity its outward name, its unit texts and its conversion from the film's raw
 * floats to display values. Two constant tables, indexed by the enumerators, supply names and
 * units, and the value functions pass the raw numbers through FilmToDisplay. Unit and value are
 * asked for separately, so callers must pass the same si flag to both for them to agree.
 */
#include "FilmQuantities.h"

#include "common/FilmDisplay.h"
#include "film/FilmDataSource.h"
#include "picture/FilmKurve.h"

namespace kinetra {

namespace {

// The units are only texts; the conversion is chosen in ElementQuantityValue, so a change to one
// usually needs a change to the other.
struct ElementInfo {
    const char16_t* name;
    const char16_t* unitSI;
    const char16_t* unitIP;
};

// In the order of ElementQuantity.
constexpr ElementInfo kElementQuantities[] = {
    {u"temperature", u"°C", u"°F"},       {u"humidity", u"%", u"%"},
    {u"vapour_pressure", u"hPa", u"psi"}, {u"water_content", u"kg/m³", u"lb/ft³"},
    {u"dewpoint", u"°C", u"°F"},
};

// One row says where a climate value sits in the record, how it is converted and what its unit is
// called. Rain and long-wave rows share slots, so the caller has to pick the one that suits the
// film.
struct BoundaryInfo {
    const char16_t* name;
    int slot;
    int displayType; // FilmQuantity
    const char16_t* unitSI;
    const char16_t* unitIP;
};

// In the order of BoundaryQuantity; radiation converts as a heat flux and rain as a length per
// hour, as the film picture's bars show them.
constexpr BoundaryInfo kBoundaryQuantities[] = {
    {u"air_temperature_1", kSlotAirTemperature1, kQuantityTemperature, u"°C", u"°F"},
    {u"air_temperature_2", kSlotAirTemperature2, kQuantityTemperature, u"°C", u"°F"},
    {u"humidity_1", kSlotHumidity1, kQuantityHumidity, u"%", u"%"},
    {u"humidity_2", kSlotHumidity2, kQuantityHumidity, u"%", u"%"},
    {u"radiation_1", kSlotRadiation1, kQuantityHeatFlux, u"W/m²", u"Btu/(h·ft²)"},
    {u"radiation_2", kSlotRadiation2, kQuantityHeatFlux, u"W/m²", u"Btu/(h·ft²)"},
    {u"rain_1", kSlotRain1, kQuantityLengthMm, u"mm/h", u"in/h"},
    {u"rain_2", kSlotRain2, kQuantityLengthMm, u"mm/h", u"in/h"},
    {u"long_wave_1", kSlotRain1, kQuantityHeatFlux, u"W/m²", u"Btu/(h·ft²)"},
    {u"long_wave_2", kSlotRain2, kQuantityHeatFlux, u"W/m²", u"Btu/(h·ft²)"},
};

// The enumerator is used directly as the index, with no range check, so each one needs its row at
// the same position in the table.
const ElementInfo& infoOf(ElementQuantity quantity) {
    return kElementQuantities[int(quantity)];
}

const BoundaryInfo& infoOf(BoundaryQuantity quantity) {
    return kBoundaryQuantities[int(quantity)];
}

} // namespace

std::optional<ElementQuantity> ElementQuantityFromName(const QString& name) {
    // The match is exact, including case. An unknown name gives nullopt, and the caller words the
    // error.
    for (int k = 0; k < int(std::size(kElementQuantities)); ++k)
        if (name == QStringView(kElementQuantities[k].name))
            return ElementQuantity(k);
    return std::nullopt;
}

QString ElementQuantityName(ElementQuantity quantity) {
    return QString::fromUtf16(infoOf(quantity).name);
}

QString ElementQuantityUnit(ElementQuantity quantity, bool si) {
    return QString::fromUtf16(si ? infoOf(quantity).unitSI : infoOf(quantity).unitIP);
}

// Gives the position in the element's three stored floats, or -1 for vapour pressure and dewpoint,
// which are not stored but computed from temperature and humidity.
int ElementQuantitySlot(ElementQuantity quantity) {
    switch (quantity) {
    case ElementQuantity::Temperature:
        return 0;
    case ElementQuantity::WaterContent:
        return 1;
    case ElementQuantity::Humidity:
        return 2;
    case ElementQuantity::VapourPressure:
    case ElementQuantity::Dewpoint:
        break;
    }
    return -1;
}

// Expects three floats in the order temperature, water content, relative humidity in percent,
// matching ElementQuantitySlot.
double ElementQuantityValue(ElementQuantity quantity, const float* element, bool si) {
    const double temperature = element[0];
    const double humidity = element[2];
    switch (quantity) {
    case ElementQuantity::Temperature:
        return FilmToDisplay(kQuantityTemperature, si, false, temperature);
    case ElementQuantity::Humidity:
        return FilmToDisplay(kQuantityHumidity, si, false, humidity);
    // A saturation pressure of 2340 Pa at 50 % gives 2340 × 0.5 = 1170 Pa, hence 11.7 hPa. The
    // flag set to true distinguishes this from plain humidity, which uses the same display type.
    case ElementQuantity::VapourPressure:
        // Pa to hPa, as the film's humidity curve shows vapour pressure.
        return FilmToDisplay(kQuantityHumidity, si, true,
                             FilmSaturationPressure(temperature) * (humidity / 100.0) / 100.0);
    case ElementQuantity::WaterContent:
        return FilmToDisplay(kQuantityWaterContent, si, false, element[1]);
    // FilmDewpoint is given the humidity as a fraction, so 50 % is passed as 0.5.
    case ElementQuantity::Dewpoint:
        return FilmToDisplay(kQuantityDewpoint, si, false,
                             FilmDewpoint(temperature, humidity / 100.0));
    }
    // Reached only with a value that is none of the enumerators.
    return 0;
}

QString BoundaryQuantityName(BoundaryQuantity quantity) {
    return QString::fromUtf16(infoOf(quantity).name);
}

QString BoundaryQuantityUnit(BoundaryQuantity quantity, bool si) {
    return QString::fromUtf16(si ? infoOf(quantity).unitSI : infoOf(quantity).unitIP);
}

// The record is indexed by the row's slot, so it must reach at least that far.
double BoundaryQuantityValue(BoundaryQuantity quantity, const float* record, bool si) {
    const BoundaryInfo& info = infoOf(quantity);
    return FilmToDisplay(info.displayType, si, false, record[info.slot]);
}

QString LengthUnit(bool si) {
    return si ? QStringLiteral("cm") : QStringLiteral("in");
}

// Lists both the rain and the long-wave units, whichever of them a given film carries, so the list
// does not depend on a film.
std::vector<std::pair<QString, QString>> QuantityUnitList(bool si) {
    std::vector<std::pair<QString, QString>> units{{QStringLiteral("depth"), LengthUnit(si)},
                                                   {QStringLiteral("hours"), QStringLiteral("h")}};
    for (int k = 0; k < int(std::size(kElementQuantities)); ++k)
        units.emplace_back(ElementQuantityName(ElementQuantity(k)),
                           ElementQuantityUnit(ElementQuantity(k), si));
    for (int k = 0; k < int(std::size(kBoundaryQuantities)); ++k)
        units.emplace_back(BoundaryQuantityName(BoundaryQuantity(k)),
                           BoundaryQuantityUnit(BoundaryQuantity(k), si));
    return units;
}

} // namespace kinetra
