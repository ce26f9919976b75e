/*
 * Covers the table of physical quantities and the conversions between SI and IP units built on it.
 * A quantity is addressed by its row index, and rows outside the table give a marker value, an
 * empty optional or question marks instead of an error. Some quantities can also be shown as their
 * reciprocal, such as a resistance as a coefficient; conversions, labels and range checks then
 * take an inverse flag. Later tests add the text layer: parsing, rounding to the row's digits and
 * writing ranges.
 */
#include "common/UnitSystem.h"

#include "QtPrinters.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>

using namespace kinetra;
using namespace Qt::StringLiterals;

namespace {

class UnitSystemTest : public ::testing::Test {
protected:
    // Keeps the decimal point in the expected texts independent of the machine's locale.
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
};

} // namespace

TEST_F(UnitSystemTest, TableHasAllRowsWithDerivedFactors) {
    const TPQTable& table = PQTable();
    // Valid rows are therefore 0 to 46, which is why 47 and -1 serve as bad indexes in the other
    // tests.
    ASSERT_EQ(table.count(), 47);
    // Compared exactly, not within a tolerance: pounds to kilograms divided by cubic feet to cubic
    // metres. The moisture load below is 1000 times this factor.
    EXPECT_EQ(table[pqBulkDensity].Factor, 0.45359237 / (0.3048 * 0.3048 * 0.3048));
    EXPECT_DOUBLE_EQ(table[pqBulkDensity].Factor, 16.018463373960138);
    EXPECT_DOUBLE_EQ(table[pqBalance].Factor, 4.88242763638305);
    EXPECT_DOUBLE_EQ(table[pqVolume].Factor, 0.028316846592000004);
    EXPECT_DOUBLE_EQ(table[pqMoistureLoad].Factor, 16018.463373960138);
    EXPECT_EQ(table[pqSpecEnthalpy].LongName, u"Spec. Enthalpy"_s);
    EXPECT_EQ(table[pqSunRadiationSum].IPUnit, u"10³ Btu/ft²a"_s);
}

TEST_F(UnitSystemTest, EveryRowRoundTripsSIToIPToSI) {
    for (int index = 0; index < PQTable().count(); ++index) {
        for (double value : {-37.5, 0.0, 1e-3, 1.0, 123.456, 2.5e6}) {
            const double back = IPToSI(index, SIToIP(index, value));
            // The tolerance is absolute up to 1 and relative above it, so 2.5e6 may be off by
            // 2.5e-6. A purely relative one would allow no error at 0.
            EXPECT_NEAR(back, value, 1e-12 * std::max(1.0, std::fabs(value)))
                << "row " << index << " value " << value;
        }
    }
}

TEST_F(UnitSystemTest, KnownConversions) {
    // Temperatures use factor and offset, 20 * 1.8 + 32 = 68. An interval takes the factor alone,
    // so 5 becomes 9 further down.
    EXPECT_DOUBLE_EQ(SIToIP(pqTemperature, 20), 68);
    EXPECT_DOUBLE_EQ(IPToSI(pqTemperature, 212), 100);
    EXPECT_DOUBLE_EQ(SIToIP(pqDewpoint, -40), -40);
    EXPECT_DOUBLE_EQ(SIToIP(pqTemperatureInterval, 5), 9);
    EXPECT_DOUBLE_EQ(SIToIP(pqThicknessCm, 2.54), 1);
    EXPECT_DOUBLE_EQ(IPToSI(pqHeight, 1), 0.3048);
    EXPECT_EQ(SIToIP(47, 1), kNoValue);
    EXPECT_EQ(IPToSI(-1, 1), kNoValue);
}

TEST_F(UnitSystemTest, LabelsAndNames) {
    struct Case {
        int index;
        UnitSystem system;
        bool brackets;
        bool inverse;
        QString label;
    };
    // The inverse flag turns the unit over for quantities that have a reciprocal partner, so a
    // resistance is labelled with the unit of a coefficient. The flag and the brackets are
    // independent of each other.
    const Case cases[] = {
        {pqThicknessCm, UnitSystem::IP, true, false, u"[in]"_s},
        {pqHeatFlux, UnitSystem::SI, false, false, u"W/m²"_s},
        {pqHeatTransferResistance, UnitSystem::IP, true, true, u"[Btu/h ft² °F]"_s},
        {pqHeatTransferResistance, UnitSystem::SI, false, false, u"m²K/W"_s},
        {pqVapourResistanceFactor, UnitSystem::SI, false, true, u"ng/smPa"_s},
        {pqSdValue, UnitSystem::IP, false, true, u"perm"_s},
        {pqTemperature, UnitSystem::IP, false, true, u"°F"_s}, // inverse only for the pairs
        {47, UnitSystem::SI, true, false, u"???"_s},
        {-1, UnitSystem::IP, false, false, u"???"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnitLabel(c.index, c.system, c.brackets, c.inverse), c.label) << c.index;

    EXPECT_EQ(LongName(pqVapourResistanceFactor, true), u"Permeability"_s);
    EXPECT_EQ(LongName(pqVapourResistanceFactor, false),
              u"Water Vapour Diffusion Resistance Factor"_s);
    EXPECT_EQ(ShortName(pqSdValue, true), u"Permc."_s);
    EXPECT_EQ(ShortName(99, false), u"???"_s);
}

TEST_F(UnitSystemTest, ReciprocalPairs) {
    // Worked out here by itself, about 188.04, so the results below are not merely compared with
    // the function under test.
    const double delta = 196800 * std::pow(283.0, 0.81) / 101325;
    EXPECT_NEAR(StillAirPermeability(UnitSystem::SI), 188.04, 0.01);
    EXPECT_DOUBLE_EQ(StillAirPermeability(UnitSystem::IP),
                     SIToIP(pqPermeability, StillAirPermeability(UnitSystem::SI)));
    // The reciprocal of zero is held at 1e10, so no infinity gets into later conversions.
    EXPECT_DOUBLE_EQ(Reciprocal(0), 1e10);

    using enum UnitSystem;
    // μ = 10 is a permeability of δ/10, in every combination of systems.
    EXPECT_DOUBLE_EQ(*ConvertValue(pqVapourResistanceFactor, SI, false, SI, true, 10), delta / 10);
    EXPECT_DOUBLE_EQ(*ConvertValue(pqVapourResistanceFactor, SI, false, IP, true, 10),
                     SIToIP(pqPermeability, delta / 10));
    EXPECT_DOUBLE_EQ(*ConvertValue(pqVapourResistanceFactor, IP, true, SI, false,
                                   SIToIP(pqPermeability, delta / 10)),
                     10);
    // An sd-value in inches becomes a permeance and comes back.
    const double permeance = *ConvertValue(pqSdValue, IP, false, SI, true, 4);
    // 4 inches are 0.1016 m, so the permeance is 188.04 / 0.1016, about 1851. The way back must
    // give 4 again.
    EXPECT_DOUBLE_EQ(permeance, delta / (4 * 0.0254));
    EXPECT_DOUBLE_EQ(*ConvertValue(pqSdValue, SI, true, IP, false, permeance), 4);
    // Within IP the IP permeability is divided by the inches directly, with no detour through
    // metres.
    EXPECT_DOUBLE_EQ(*ConvertValue(pqSdValue, IP, false, IP, true, 4),
                     StillAirPermeability(IP) / 4);

    // Heat transfer: resistance 0.2 m²K/W is a coefficient of 5 W/m²K.
    EXPECT_DOUBLE_EQ(*ConvertValue(pqHeatTransferResistance, SI, false, SI, true, 0.2), 5);
    // The presentation changes as well as the system: 5 is first turned into the resistance 0.2,
    // which is then converted in the resistance row.
    EXPECT_DOUBLE_EQ(*ConvertValue(pqHeatTransferResistance, SI, true, IP, false, 5),
                     SIToIP(pqHeatTransferResistance, 0.2));
    EXPECT_DOUBLE_EQ(*ConvertValue(pqHeatTransferResistance, SI, false, IP, true, 0.2),
                     SIToIP(pqHeatTransferCoefficient, 5));
    EXPECT_DOUBLE_EQ(*ConvertValue(pqHeatTransferResistance, IP, true, SI, false,
                                   SIToIP(pqHeatTransferCoefficient, 5)),
                     0.2);
    // A coefficient of zero gives the same upper limit as Reciprocal(0).
    EXPECT_DOUBLE_EQ(*ConvertValue(pqHeatTransferResistance, SI, true, SI, false, 0), 1e10);

    // Same presentation, inverse: converted in the partner row.
    EXPECT_DOUBLE_EQ(*ConvertValue(pqSdValue, SI, true, IP, true, 57.37255801832952), 1);
    // No presentation change for other rows, no row beyond the table.
    EXPECT_FALSE(ConvertValue(pqTemperature, SI, false, SI, true, 1));
    // An empty result, so callers have to test it before use; the cases above dereference at once
    // because their rows are known to convert.
    EXPECT_FALSE(ConvertValue(47, SI, false, IP, false, 1));
}

TEST_F(UnitSystemTest, FormatValueUsesRowDigits) {
    using enum UnitSystem;
    EXPECT_EQ(FormatValue(pqTemperature, u"20"_s, SI, false, IP, false), u"68"_s);
    EXPECT_EQ(FormatValue(pqThicknessCm, u"2,54"_s, SI, false, IP, false), u"1"_s);
    // 1000 / 16.018 is 62.43, shown with this row's three digits. The next case has two digits,
    // too few for 1234, and so changes to 1.2E3 even though no unit changes.
    EXPECT_EQ(FormatValue(pqBulkDensity, u"1000"_s, SI, false, IP, false), u"62.4"_s);
    EXPECT_EQ(FormatValue(pqSpecHeatCapacity, u"1234"_s, SI, false, SI, false), u"1.2E3"_s);
    // A factor of 10 becomes 188.04 / 10 = 18.804 and is then rounded to three digits.
    EXPECT_EQ(FormatValue(pqVapourResistanceFactor, u"10"_s, SI, false, SI, true), u"18.8"_s);
    EXPECT_FALSE(FormatValue(pqTemperature, u"warm"_s, SI, false, IP, false));
    EXPECT_FALSE(FormatValue(47, u"1"_s, SI, false, IP, false));
    EXPECT_EQ(ParseNumber(u"1,5e3"_s), 1500); // offered with the unit operations
}

TEST_F(UnitSystemTest, RangeChecksAndTexts) {
    using enum UnitSystem;
    // Zero is outside the range for a density but inside it for a water content: a lower bound may
    // or may not belong to its range.
    EXPECT_TRUE(IsOutOfRange(pqBulkDensity, SI, false, 0));
    EXPECT_FALSE(IsOutOfRange(pqWaterContent, SI, false, 0));
    EXPECT_TRUE(IsOutOfRange(pqTemperature, IP, false, 213)); // 100.6 °C
    // 211 °F is 99.4 °C, just below the upper bound, which the case before exceeds.
    EXPECT_FALSE(IsOutOfRange(pqTemperature, IP, false, 211));
    // Checked against the direct row: a permeability of δ/μ for μ above 1e7 is out of range.
    EXPECT_TRUE(IsOutOfRange(pqVapourResistanceFactor, SI, true, 1e-6));
    EXPECT_FALSE(IsOutOfRange(pqVapourResistanceFactor, SI, true, 1));
    EXPECT_FALSE(IsOutOfRange(pqTemperature, SI, true, 1e9)); // cannot convert: within range
    // Text that cannot be parsed, empty text included, counts as out of range, so a caller needs
    // no separate check.
    EXPECT_TRUE(IsTextOutOfRange(pqWaterContent, u""_s, SI, false));
    EXPECT_TRUE(IsTextOutOfRange(pqWaterContent, u"1,5x"_s, SI, false));
    EXPECT_FALSE(IsTextOutOfRange(pqWaterContent, u"1,5"_s, SI, false));

    // A bracket turned outwards marks a bound that is not part of the range: zero thickness is
    // excluded, 1000 is allowed.
    EXPECT_EQ(RangeText(pqThicknessM, SI, false), u"]0..1E3]"_s);
    // Bounds are converted and then rounded to two digits, so 212 °F reads 2.1E2. The text is for
    // display; the check itself accepts values up to 212.
    EXPECT_EQ(RangeText(pqTemperature, IP, false), u"[-1.5E2..2.1E2]"_s);
    EXPECT_EQ(RangeText(pqRelativeHumidity, SI, false), u"[0..1]"_s);
    EXPECT_EQ(RangeText(pqHeatTransferResistance, SI, true), u"]0..1E3]"_s);
}

TEST_F(UnitSystemTest, ReduceUnitText) {
    EXPECT_EQ(ReduceUnitText(u"W/m²K"_s), u"W/m^2K"_s);
    EXPECT_EQ(ReduceUnitText(u"°C"_s), u"degC"_s);
    EXPECT_EQ(ReduceUnitText(u"m³/m³ °F"_s), u"m^3/m^3 degF"_s);
    // A label can be passed on as it comes: brackets, blanks and slashes stay, and each special
    // sign in it is replaced.
    EXPECT_EQ(ReduceUnitText(UnitLabel(pqHeatTransferResistance, UnitSystem::IP, true, false)),
              u"[h ft^2 degF/Btu]"_s);
}
