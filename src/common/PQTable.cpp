/*
 * Builds the constant table of physical quantities with their units, conversion factors, plausible
 * ranges and digits. The constructor appends the rows one after another, and a row's position is
 * its PQIndex value, so a row inserted or moved here shifts the meaning of the indices after it.
 * PQTable() hands out the single shared instance.
 */
#include "common/PQTable.h"

namespace kinetra {

namespace {

constexpr double kFoot = 0.3048;      // m
constexpr double kPound = 0.45359237; // kg

} // namespace

TPQTable::TPQTable() {
    // Densities, areas and volumes follow from the foot and the pound so that they carry the full
    // double precision of those definitions.
    const double lbPerFt3 = kPound / (kFoot * kFoot * kFoot);
    // Used for surface quantities: 1 lb/ft² is about 4.882 kg/m².
    const double lbPerFt2 = kPound / (kFoot * kFoot);
    const double ft3 = kFoot * kFoot * kFoot;
    const double temperatureRule = 1; // rows 14 and 31 convert by their own formula

    // The names come first in these calls but last in TPQDataSet; the braces below fill the struct
    // by position and must follow its field order.
    auto add = [this](const char16_t* longName, const char16_t* shortName, const char16_t* si,
                      const char16_t* ip, double factor, double minValue, double maxValue,
                      int digitsSI, int digitsIP) {
        m_rows.push_back({QString::fromUtf16(si), QString::fromUtf16(ip), factor, minValue,
                          maxValue, digitsSI, digitsIP, QString::fromUtf16(longName),
                          QString::fromUtf16(shortName)});
    };
    // Matches the number of rows added below; it only saves reallocations and does not limit the
    // table.
    m_rows.reserve(47);
    // Factor is multiplied to get from IP to SI: 2 in are 2 * 0.0254 = 0.0508 m. The limits are in
    // the SI unit.
    add(u"Thickness", u"Thickn.", u"m", u"in", 0.0254, 1e-10, 1000, 3, 3);
    add(u"Bulk Density", u"Dens.", u"kg/m³", u"lb/ft³", lbPerFt3, 1e-10, 5000, 3, 3);
    add(u"Porosity", u"Poro.", u"m³/m³", u"ft³/ft³", 1, 1e-10, 1, 2, 2);
    add(u"Spec. Heat Capacity", u"Heat Cap.", u"J/kgK", u"Btu/lb°F", 4186.8005848511075, 1e-10,
        10000, 0, 4);
    add(u"Thermal Conductivity", u"Conduc.", u"W/mK", u"Btu/h ft °F", 1.730734908136483, 1e-10,
        1000, 4, 4);
    add(u"Water Vapour Diffusion Resistance Factor", u"Vap.Res.", u"-", u"-", 1, 1e-10, 10000000, 3,
        3);
    add(u"Water Content", u"W.Cont.", u"kg/m³", u"lb/ft³", lbPerFt3, 0, 1000, 3, 3);
    // Per square inch, not per square foot: 0.45359237 / 0.0254² = 703.07.
    add(u"Water Absorption Coefficient", u"Abs.Coeff.", u"kg/m²s^0.5", u"lb/in²s^0.5",
        703.0695796391593, 0, 1, 4, 4);
    add(u"Thermal Conductivity Supplement", u"Cond. Suppl.", u"%/M.-%", u"%/M.-%", 1, 0, 50, 2, 2);
    add(u"Sd-Value", u"Sd", u"m", u"in", 0.0254, 1e-10, 1000, 4, 4);
    // The reciprocal of the heat transfer coefficient's factor: 1 / 5.678264 = 0.176110.
    add(u"Heat Transfer Resistance", u"Heat Res.", u"m²K/W", u"h ft² °F/Btu", 0.17611015908160327,
        1e-10, 1000, 4, 4);
    add(u"Relative Humidity", u"RH", u"-", u"-", 1, 0, 1, 2, 2);
    add(u"Liquid Transport Coefficient", u"DW", u"m²/s", u"ft²/s", 0.09290304, 0, 1, 2, 2);
    add(u"Heat Transfer Coefficient", u"Heat Coef.", u"W/m²K", u"Btu/h ft² °F", 5.678264134306046,
        1e-10, 1000, 4, 4);
    add(u"Temperature", u"Temp.", u"°C", u"°F", temperatureRule, -100, 100, 3, 3);
    add(u"Balance", u"Bal.", u"kg/m²", u"lb/ft²", lbPerFt2, 0, 1000, 3, 3);
    // Several rows share the names "Thickness" and "Thickn." and differ in unit, so a name does
    // not identify a row; the index does.
    add(u"Thickness", u"Thickn.", u"cm", u"in", 2.54, 1e-10, 1000, 3, 3);
    // A difference has no offset, so a plain factor of 5/9 does: 18 °F are 10 K. A temperature of
    // 50 °F is also 10 °C, but only after subtracting 32.
    add(u"Temperature Interval", u"Temp.Int.", u"K", u"°F", 0.5555555555555556, -100, 100, 3, 3);
    add(u"Height", u"Height", u"m", u"ft", 0.3048, 0, 10000, 3, 3);
    add(u"Pressure", u"Pres.", u"hPa", u"psi", 68.94757293168361, 100, 1500, 3, 3);
    add(u"Thickness", u"Thickn.", u"mm", u"in", 25.4, 1e-10, 1000, 2, 2);
    add(u"Heat Flux", u"H.Flux", u"W/m²", u"Btu/h ft²", 3.154591185725581, 0, 1000, 3, 3);
    add(u"Relative Humidity", u"RH", u"%", u"%", 1, 0, 100, 2, 2);
    // One litre on a square metre stands 1 mm high, hence the millimetres of an inch as factor.
    add(u"Rain", u"Rain", u"Ltr/m²", u"in", 25.4, 0, 1000, 3, 3);
    add(u"Water Content", u"W.Cont.", u"M.-%", u"M.-%", 1, 0, 1000, 3, 3);
    // lbPerFt2 spread over the 3600 seconds of an hour: 4.882428 / 3600 = 0.00135623.
    add(u"Moisture Flux", u"M.Flux", u"kg/s m²", u"lb/h ft²", 0.0013562298989952919, -1, 1, 3, 3);
    add(u"Volume", u"Vol.", u"m³", u"ft³", ft3, 0.025, 10000, 4, 4);
    // The SI side counts grams, hence the 1000 on top of the density factor.
    add(u"Moisture Load", u"Mois.Load", u"g/m³", u"lb/ft³", 1000 * lbPerFt3, 0, 30, 3, 3);
    add(u"Moisture Generation Rate", u"M.Rate", u"kg/s", u"lb/h", 0.00012599788055555556, 0, 10, 3,
        3);
    add(u"Air Exchange Rate", u"A.Ch.Rate", u"1/h", u"1/h", 1, 1e-10, 50, 3, 3);
    add(u"Time", u"Time", u"h", u"h", 1, 0, 23, 3, 3);
    add(u"Dewpoint", u"Dewpoint", u"°C", u"°F", temperatureRule, -100, 100, 3, 3);
    // The foot is in the denominator, so the factor is 1 / 0.3048, not 0.3048.
    add(u"Rain Factor", u"R.Fac.", u"s/m", u"s/ft", 3.2808398950131235, 0, 10, 3, 3);
    add(u"Drying Factor", u"Dr.Fac.", u"-", u"-", 1, 1e-10, 1e10, 3, 3);
    add(u"Permeability", u"Permb.", u"ng/smPa", u"perm in", 1.45726297366557, 1e-10, 1e10, 4, 4);
    add(u"Permeance", u"Permc.", u"ng/sm²Pa", u"perm", 57.37255801832952, 1e-10, 1e10, 4, 4);
    add(u"Abs/Em", u"Abs/Em", u"-", u"-", 1, 0, 1, 2, 2);
    // Two area rows differ only in the IP unit; the second factor is 144 times the first, as 1 ft²
    // is 144 in².
    add(u"Area", u"Area", u"m²", u"in²", 0.00064516, 0, 1e10, 3, 3);
    add(u"Area", u"Area", u"m²", u"ft²", 0.09290304, 0, 1e10, 3, 3);
    add(u"Mass", u"Mass", u"kg", u"lb", 0.45359237, 0, 1e10, 3, 3);
    // The same number as for heat flux: the thousand in 10³ Btu cancels against the thousand in
    // kWh.
    add(u"Sun Radiation Sum", u"Sun.Rad.", u"kWh/m²a", u"10³ Btu/ft²a", 3.154591185725581, 0, 1e10,
        3, 3);
    add(u"Normal Rain Sum", u"Rain Sum", u"mm/a", u"in/a", 25.4, 1e-10, 1000, 3, 3);
    add(u"Vapor Transfer Coefficient", u"Vap.Coeff.", u"kg/sm²Pa", u"lb/h ft² psi",
        1.9670451639234728e-07, 0, 1, 3, 3);
    add(u"Inclination", u"Incl.", u"°", u"°", 1, 0, 360, 3, 3);
    add(u"Humidity Ratio", u"Hum.Rat.", u"kg/kg", u"lb/lb", 1, 0, 0.1, 5, 5);
    add(u"Heat Balance", u"H.Bal.", u"MJ/m²", u"Btu/ft²", 0.011356528268612092, -1e10, 1e10, 5, 5);
    add(u"Spec. Enthalpy", u"Enth.", u"J/kg", u"Btu/lb", 2326.000324917282, -1e10, 1e10, 5, 5);
}

const TPQTable& PQTable() {
    // Initialisation of a local static runs once even when threads call at the same time, and the
    // reference stays valid until the program ends.
    static const TPQTable table;
    return table;
}

} // namespace kinetra
