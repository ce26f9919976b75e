#include "picture/CalcPositions.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace kinetra;

namespace {

// 10 pixels per character, 12 pixels high.
class FixedMeasure : public TTextMeasure {
public:
    int TextWidth(const QString& text) const override { return 10 * int(text.size()); }
    int TextHeight(const QString&) const override { return 12; }
};

std::vector<TFilmLayer> layers(std::initializer_list<std::pair<const char*, double>> list) {
    std::vector<TFilmLayer> result;
    for (const auto& [name, thickness] : list) {
        TFilmLayer layer;
        layer.Name = QString::fromUtf8(name);
        layer.Thickness = thickness;
        result.push_back(layer);
    }
    return result;
}

} // namespace

TEST(PlaceLayerNames, SingleLayerIsCentredOnRowZero) {
    const auto placed =
        PlaceLayerNames(100, 400, 100, 4, layers({{"Brick", 10}}), 10, 0, FixedMeasure());
    ASSERT_EQ(placed.Labels.size(), 1u);
    EXPECT_EQ(placed.Labels[0].X, 275);
    EXPECT_EQ(placed.Labels[0].Y, 0);
    EXPECT_EQ(placed.Rows, 1);
}

TEST(PlaceLayerNames, CollidingNeighbourMovesToTheNextRow) {
    const auto placed =
        PlaceLayerNames(0, 100, 0, 4, layers({{"AAAAAAAA", 1}, {"BBBB", 1}}), 2, 0, FixedMeasure());
    EXPECT_EQ(placed.Labels[0].X, 0); // would start left of the canvas
    EXPECT_EQ(placed.Labels[1].X, 55);
    EXPECT_EQ(placed.Labels[1].Y, 12);
    EXPECT_EQ(placed.Rows, 2);
}

TEST(PlaceLayerNames, FiveOverlappingNamesUseFourRowsAndAreShortened) {
    const auto placed = PlaceLayerNames(0, 50, 1000, 4,
                                        layers({{"Name0Long", 1},
                                                {"Name1Long", 1},
                                                {"Name2Long", 1},
                                                {"Name3Long", 1},
                                                {"Name4Long", 1}}),
                                        5, 0, FixedMeasure());
    EXPECT_EQ(placed.Rows, 4);
    const int rows[] = {0, 1, 2, 3, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(placed.Labels[i].Y, 12 * rows[i]) << i;
    for (int i : {0, 4}) {
        EXPECT_TRUE(placed.Labels[i].Text.endsWith(QStringLiteral("..."))) << i;
        EXPECT_LT(placed.Labels[i].Text.size(), 9) << i;
    }
    EXPECT_EQ(placed.Labels[1].Text, QStringLiteral("Name1Long"));
}

TEST(PlaceLayerNames, NamesAreCutBeforeParenthesisOrComma) {
    const auto placed = PlaceLayerNames(
        0, 900, 0, 4, layers({{"Brick (solid), old", 1}, {"Wood, pine", 1}, {"Lime", 1}}), 3, 0,
        FixedMeasure());
    EXPECT_EQ(placed.Labels[0].Text, QStringLiteral("Brick "));
    EXPECT_EQ(placed.Labels[1].Text, QStringLiteral("Wood"));
    EXPECT_EQ(placed.Labels[2].Text, QStringLiteral("Lime"));
}

TEST(PlaceLayerNames, HiddenLayersGetNoTextAndTheFirstVisibleStartsAtTheLeft) {
    // Layers of 10 cm; the range 10..30 hides the first.
    const auto placed = PlaceLayerNames(
        100, 200, 50, 4, layers({{"A", 10}, {"BB", 10}, {"CC", 10}}), 30, 10, FixedMeasure());
    EXPECT_TRUE(placed.Labels[0].Text.isEmpty());
    EXPECT_EQ(placed.Labels[1].X, 100 + 50 - 10);
    EXPECT_EQ(placed.Labels[2].X, 200 + 50 - 10);
    EXPECT_EQ(placed.Rows, 1);
}

TEST(PlaceLayerNames, TooLongForAllRowsLosesCharactersOfTheLongest) {
    // Canvas 40 pixels wide, 2 rows: the names may take 80 pixels together.
    const auto placed =
        PlaceLayerNames(0, 40, 0, 2, layers({{"ABCDEF", 1}, {"GHIJ", 1}}), 2, 0, FixedMeasure());
    int total = 0;
    for (const auto& label : placed.Labels)
        total += 10 * int(label.Text.size());
    EXPECT_LE(total, 80);
    EXPECT_TRUE(placed.Labels[1].Text.startsWith(QStringLiteral("GH")));
}

TEST(PlaceThicknessLabels, CentredAndPushedApartWithinTheCanvas) {
    // left 10, width 100, canvas 110: layers of 98, 1 and 1 cm over 0..100.
    const auto labels = PlaceThicknessLabels(
        10, 100, 0, 1.0, layers({{"a", 98}, {"b", 1}, {"c", 1}}), 100, 0, FixedMeasure());
    EXPECT_EQ(labels[0].Text, QStringLiteral("98"));
    EXPECT_EQ(labels[0].X, 47);
    EXPECT_EQ(labels[1].X, 98); // moved left to its limit
    EXPECT_EQ(labels[2].X, 95); // stops at the canvas edge minus its width and the gap
}

TEST(PlaceThicknessLabels, LabelThatCannotMoveLeftPushesItsNeighbourUpToItsLimit) {
    // Inches: layers of 2, 3 and 95 in over 0..100, left 5. The first label is wider than the
    // margin, so it cannot move left; the second moves right, but not past its own right limit
    // (layer end + text width = 20) minus its width with the gap (15).
    const auto labels = PlaceThicknessLabels(
        5, 100, 100, 2.54, layers({{"a", 2.54 * 2}, {"b", 2.54 * 3}, {"c", 2.54 * 95}}), 100, 0,
        FixedMeasure());
    EXPECT_EQ(labels[0].Text, QStringLiteral("2"));
    EXPECT_EQ(labels[0].X, -2);
    EXPECT_EQ(labels[1].X, 5);
    EXPECT_EQ(labels[2].X, 46);
}
