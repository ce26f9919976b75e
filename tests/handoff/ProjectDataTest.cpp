/*
 * Covers the data a project brings to a hand-off: records with fields reached by position,
 * interpolation in a point table, and the thermal resistance of a wall. The records keep numbers
 * such as thickness and conductivity as text, so the resistance tests also cover reading that
 * text. A layer points to its material, and the material gives either a fixed conductivity or a
 * curve over water content, which is where interpolation comes in.
 */
#include "handoff/KolekcjaTXYR.h"
#include "handoff/LS_Typ.h"
#include "handoff/RValue.h"
#include "handoff/XY.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace kinetra;
using namespace Qt::StringLiterals;

namespace {

// Replaces the points of a list. Each TXY is owned by the list, and its coordinates are texts.
void SetPoints(TLista_Typ& list, const std::vector<std::pair<QString, QString>>& points) {
    list.Items.clear();
    for (const auto& [x, y] : points)
        list.Items.push_back(std::make_unique<TXY>(x, y));
}

TEST(ProjectRecord, FieldsByPosition) {
    TLS_Typ record;
    record.AddField(TLSO_Typ::Text, 5, u"Name"_s);
    record.AddField(TLSO_Typ::Int32, 0, u"Count"_s);
    record.AddField(TLSO_Typ::Double, 0, u"Stamp"_s);
    record.AddField(TLSO_Typ::Extended, 0, u"Old"_s);
    record.WriteText(0, u"Mörtel & Putz"_s);
    // The field was declared with 5 characters, so longer text is cut. Writing the shorter "Ab"
    // afterwards must leave nothing of the old text behind.
    EXPECT_EQ(record.ReadText(0), u"Mörte"_s);
    record.WriteText(0, u"Ab"_s);
    EXPECT_EQ(record.ReadText(0), u"Ab"_s);
    record.WriteInt32(1, -7);
    record.WriteDouble(2, 45000.25);
    EXPECT_EQ(record.ReadInt32(1), -7);
    EXPECT_EQ(record.ReadDouble(2), 45000.25);
    EXPECT_EQ(record.Buffer(0)->size(), 6);
    EXPECT_EQ(record.Buffer(3)->size(), 10);
    // The four fields have positions 0 to 3, so these are the nearest ones outside. Reads give
    // null, empty or 0, and a write is ignored.
    for (int outside : {-1, 4}) {
        EXPECT_EQ(record.Buffer(outside), nullptr);
        EXPECT_EQ(record.ReadText(outside), QString());
        EXPECT_EQ(record.ReadByte(outside), 0);
        EXPECT_EQ(record.ReadInt16(outside), 0);
        EXPECT_EQ(record.ReadInt32(outside), 0);
        EXPECT_EQ(record.ReadDouble(outside), 0);
        record.WriteInt32(outside, 1); // nothing happens
    }
    // Bytes by type number. The length 15 counts for type 0 alone, which needs 15 + 1.
    const int sizes[] = {16, 1, 2, 4, 6, 10, 4, 8, 4, 8};
    for (int type = 0; type < 10; ++type)
        EXPECT_EQ(TLSO_Typ::BufferSize(type, 15), sizes[type]) << type;
    TXY point(u"0.8"_s, u"123456789012345678"_s);
    EXPECT_EQ(point.Field(1)->Name(), u"Y"_s);
    // X and Y hold 15 characters, so the 18 digits lose their last three.
    EXPECT_EQ(point.Y(), u"123456789012345"_s);
}

TEST(ProjectRecord, Interpolation) {
    TkolekcjaTXYR function;
    // No points gives -1, and a single point gives its own value for any x.
    EXPECT_EQ(function.Interpolate(1), -1);
    function.Points = {{2, 10, 0}};
    EXPECT_EQ(function.Interpolate(100), 10);
    function.Points = {{0, 10, 0}, {1, 20, 0}, {3, 0, 0}};
    const struct {
        double x, y;
    } cases[] = {{-5, 10}, {0, 10}, {0.5, 15}, {1, 20}, {2, 10}, {3, 0}, {4, -10}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(function.Interpolate(c.x), c.y) << c.x;
}

// Three materials for the ways to a conductivity: a fixed value, curves over water content, and a
// storage curve of one point, where the porosity supplies the water content.
struct RValueTest : ::testing::Test {
    RValueTest() {
        fixed.FixedConductivity = u"0,5"_s;
        curves.FixedConductivity = u"2000"_s; // out of range: the functions count
        curves.TypicalWaterContent = u"20"_s;
        SetPoints(curves.MoistureStorage[1],
                  {{u"0"_s, u"0"_s}, {u"0.8"_s, u"40"_s}, {u"1"_s, u"100"_s}});
        curves.SecondMoistureStorage = true;
        SetPoints(curves.Conductivity[0], {{u"0"_s, u"0.5"_s}, {u"100"_s, u"1.5"_s}});
        porous.Porosity = u"0.5"_s;
        SetPoints(porous.MoistureStorage[0], {{u"0"_s, u"0"_s}});
        SetPoints(porous.Conductivity[0], {{u"0"_s, u"1"_s}, {u"10"_s, u"2"_s}});
    }
    TProjectMaterial fixed, curves, porous;
};

TEST_F(RValueTest, SumOverTheLayersByMoistureState) {
    const std::vector<TProjectLayer> wall{{u"0.2"_s, &fixed}, {u"0,1"_s, &curves}};
    // The fixed layer adds 0.2 / 0.5 = 0.4 in each state. The other's water content is 0 when dry,
    // 40 at 80 % from the second storage curve and 20 as typical value, so its conductivity is
    // 0.5, 0.9 and 0.7.
    EXPECT_DOUBLE_EQ(ComputeRValue(wall, kDryState, false), 0.4 + 0.1 / 0.5);
    EXPECT_DOUBLE_EQ(ComputeRValue(wall, kState80, false), 0.4 + 0.1 / 0.9);
    EXPECT_DOUBLE_EQ(ComputeRValue(wall, kTypicalState, false), 0.4 + 0.1 / 0.7);
    // Inches to feet; the fixed value is taken as given.
    EXPECT_DOUBLE_EQ(ComputeRValue({{u"12"_s, &fixed}}, kDryState, true), 2);

    // Here u is about 0.94. The curve rises from 1 to 2 over a water content of 10, so the
    // conductivity is 1 + u / 10, about 1.094.
    const double u = 0.8 * 500 * 0.0005 / 1.01 / (1.0105 - 0.8);
    EXPECT_DOUBLE_EQ(ComputeRValue({{u"0.1"_s, &porous}}, kState80, false), 0.1 / (1 + u / 10));
    // 1.2 inches are 0.1 feet, and the water content is divided by 16.01846 before the curve is
    // read.
    EXPECT_DOUBLE_EQ(ComputeRValue({{u"1.2"_s, &porous}}, kState80, true),
                     0.1 / (1 + u / 16.01846 / 10));
    // An unreadable porosity counts as no water, which leaves the conductivity at 1; it is not an
    // error.
    porous.Porosity = u"x"_s;
    EXPECT_DOUBLE_EQ(ComputeRValue({{u"0.1"_s, &porous}}, kState80, false), 0.1);
}

TEST_F(RValueTest, InvalidInputsGiveMinusOne) {
    TProjectMaterial zero;
    zero.FixedConductivity = u"0"_s;
    TProjectMaterial noFunction;
    noFunction.TypicalWaterContent = u"10"_s;
    // A reference, so the next line changes the fixture's own material. Other tests get a new
    // fixture and do not see it.
    TProjectMaterial& noTypical = curves;
    noTypical.TypicalWaterContent = u"1e"_s;
    const struct {
        const char* what;
        TProjectLayer layer;
        double state;
    } cases[] = {
        {"thickness 0", {u"0"_s, &fixed}, kDryState},
        {"thickness ending in e", {u"1e"_s, &fixed}, kDryState},
        {"thickness beyond 1e12", {u"2e12"_s, &fixed}, kDryState},
        {"conductivity 0", {u"0.1"_s, &zero}, kDryState},
        {"no conductivity function", {u"0.1"_s, &noFunction}, kTypicalState},
        {"no storage function", {u"0.1"_s, &noFunction}, kState80},
        {"typical water content unreadable", {u"0.1"_s, &noTypical}, kTypicalState},
    };
    // A valid layer comes first in each wall, so -1 must replace the whole sum and not just the
    // part of the bad layer.
    for (const auto& c : cases)
        EXPECT_EQ(ComputeRValue({{u"0.2"_s, &fixed}, c.layer}, c.state, false), -1) << c.what;
}

} // namespace
