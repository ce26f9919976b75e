// #34: the component overview's positions, the words and marks of its cells, its saved classes and
// its CSV; its numbers are summary's (checked against kinetra-cli in the cli tests).
#include "assessment/ComponentOverview.h"

#include "MemoryFilm.h"
#include "common/FilmCalendar.h"

#include <gtest/gtest.h>

using namespace kinetra;
using namespace Qt::StringLiterals;

namespace {

// Zero-based places in the row that Cells returns; the test of the cells also reads column 2, the
// minimum temperature.
constexpr int kMouldColumn = 6;
constexpr int kAshraeColumn = 7;
constexpr int kWaterColumn = 8;

// A summary with just the values the cells, the worst date and the CSV depend on. The arguments
// are set independently, so a test can combine values that an evaluated course would not give,
// such as a passed verdict with no assessed hours.
TPositionSummary summaryOf(double maximumIndex, bool mouldPassed, double assessedHours,
                           bool ashraePassed, double waterStart, double waterEnd) {
    TPositionSummary s;
    s.Position = {1, TComponentOverview::SettingsOf(MouldSensitivity::Sensitive), 1};
    // The comma is deliberate: the CSV test needs a layer name that must be quoted.
    s.Layer = u"Plaster, lime"_s;
    s.MinimumTemperature = 5;
    s.MinimumTemperatureDate = EncodeDate({2001, 1, 10, 6, 0, 0, 0});
    s.Mould.MaximumIndex = maximumIndex;
    s.Mould.MaximumDate = EncodeDate({2001, 3, 2, 12, 0, 0, 0});
    s.Mould.Passed = mouldPassed;
    s.Mould.Ashrae.AssessedHours = assessedHours;
    s.Mould.Ashrae.Hours = ashraePassed ? 0 : 240;
    s.Ashrae160Passed = ashraePassed;
    // One full film year: its number, from, to, hours, then water content at start and end. The
    // dates stay 0 because no test here reads them.
    s.Years.push_back({1, 0, 0, 8760, waterStart, waterEnd});
    return s;
}

} // namespace

// The cases sit on or near the limits: an index of exactly 1.0 already counts as growth, and a
// water change of 0.0001 is shown as +0.00 and is steady, not accumulating.
TEST(ComponentOverview, CellsSayWhatTheirColourSays) {
    const struct {
        TPositionSummary summary;
        int column;
        OverviewMark mark;
        const char16_t* word;
    } cases[] = {
        {summaryOf(0.4, true, 8000, true, 50, 40), kMouldColumn, OverviewMark::Good, u"passes"},
        {summaryOf(1.0, true, 8000, true, 50, 40), kMouldColumn, OverviewMark::Caution,
         u"growth starts (M ≥ 1)"},
        {summaryOf(3.2, false, 8000, true, 50, 40), kMouldColumn, OverviewMark::Beyond,
         u"fails (M > 3)"},
        {summaryOf(0, true, 8000, true, 50, 40), kAshraeColumn, OverviewMark::Good, u"passes"},
        {summaryOf(0, true, 8000, false, 50, 40), kAshraeColumn, OverviewMark::Beyond, u"fails"},
        // A film shorter than the 30-day window has no verdict, not a pass.
        {summaryOf(0, true, 0, false, 50, 40), kAshraeColumn, OverviewMark::None, u"not assessed"},
        {summaryOf(0, true, 0, true, 50, 40), kWaterColumn, OverviewMark::Good, u"↓ -10.00 drying"},
        {summaryOf(0, true, 0, true, 40, 52.5), kWaterColumn, OverviewMark::Caution,
         u"↑ +12.50 accumulating"},
        {summaryOf(0, true, 0, true, 40, 40.0001), kWaterColumn, OverviewMark::Good,
         u"→ +0.00 steady"},
    };
    for (const auto& c : cases) {
        const TOverviewCell cell = TComponentOverview::Cells(c.summary)[c.column];
        EXPECT_EQ(cell.Mark, c.mark) << cell.Text.toStdString();
        // Only contained, not equal, because a cell may show figures beside its words.
        EXPECT_TRUE(cell.Text.contains(QString::fromUtf16(c.word))) << cell.Text.toStdString();
    }
    TPositionSummary frost = summaryOf(0, true, 0, true, 1, 1);
    // Below 0 °C the cell changes to a caution, although the mould values are all good.
    frost.MinimumTemperature = -0.5;
    const TOverviewCell cold = TComponentOverview::Cells(frost)[2];
    EXPECT_EQ(cold.Mark, OverviewMark::Caution);
    EXPECT_TRUE(cold.Text.startsWith(u"-0.5 °C"_s) && cold.Text.endsWith(u"frost"_s))
        << cold.Text.toStdString();
    // #34: a date the reader cannot mistake, with its four-digit year and 24-hour time.
    EXPECT_TRUE(cold.Text.contains(u"2001 06:00"_s)) << cold.Text.toStdString();
}

// With an index of 0 the coldest date is the worst one; any growth, even 0.01, moves it to the
// date of the maximum index. Both dates are set from the start, so a wrong choice cannot pass by
// being empty.
TEST(ComponentOverview, WorstDateIsTheMouldsOnceItGrows) {
    TPositionSummary s = summaryOf(0, true, 0, true, 1, 1);
    EXPECT_EQ(TComponentOverview::WorstDate(s), s.MinimumTemperatureDate);
    s.Mould.MaximumIndex = 0.01;
    EXPECT_EQ(TComponentOverview::WorstDate(s), s.Mould.MaximumDate);
}

TEST(ComponentOverview, PositionsAreTheBoundariesThenTheAddedElements) {
    test::MemoryFilm film;
    // Elements count through the layers from 0: plaster 0 and 1, insulation 2 to 5, brick 6 to 8.
    // The boundaries therefore lie between 1 and 2 and between 5 and 6.
    film.SetLayers({{u"Plaster"_s, 2, 2}, {u"Insulation"_s, 10, 4}, {u"Brick"_s, 12, 3}});
    film.AddStep(0);
    film.Open(1, 0);
    // Element 2 is a boundary's already; 9 does not exist.
    const std::vector<TSummaryPosition> positions = TComponentOverview::Positions(
        film, {4, 2, 9}, {{2, MouldSensitivity::Resistant}, {4, MouldSensitivity::VerySensitive}});
    // Both sides of a boundary carry its number, counted from 1. The added element 4 has interface
    // 0 and comes after the boundaries, not in element order. Elements without a class of their
    // own, here 1, 5 and 6, are sensitive.
    const struct {
        int element;
        int interface;
        MouldSensitivity sensitivity;
    } expected[] = {{1, 1, MouldSensitivity::Sensitive},
                    {2, 1, MouldSensitivity::Resistant},
                    {5, 2, MouldSensitivity::Sensitive},
                    {6, 2, MouldSensitivity::Sensitive},
                    {4, 0, MouldSensitivity::VerySensitive}};
    // Must stop the test on a mismatch, as the loop indexes both lists with the same k.
    ASSERT_EQ(positions.size(), std::size(expected));
    for (std::size_t k = 0; k < positions.size(); ++k) {
        EXPECT_EQ(positions[k].Element, expected[k].element) << k;
        EXPECT_EQ(positions[k].Interface, expected[k].interface) << k;
        // One chosen class sets speed, maximum and the default decline factor together.
        EXPECT_EQ(positions[k].Mould.SpeedClass, expected[k].sensitivity) << k;
        EXPECT_EQ(positions[k].Mould.MaximumClass, expected[k].sensitivity) << k;
        EXPECT_EQ(positions[k].Mould.DeclineFactor, DefaultDeclineFactor(expected[k].sensitivity));
    }
}

TEST(ComponentOverview, ClassesSurviveTheSettingsAndDamageIsSkipped) {
    const TComponentOverview::Classes classes{{0, MouldSensitivity::VerySensitive},
                                              {12, MouldSensitivity::MediumResistant}};
    EXPECT_EQ(TComponentOverview::ClassesFromText(TComponentOverview::ClassesText(classes)),
              classes);
    // Only the entries for 3 and 7 are whole. The others have a key that is no number, an unknown
    // class, a negative element, no equals sign, two of them, or nothing at all. Entry 7 stands
    // last to show that reading goes on after a damaged one.
    const TComponentOverview::Classes damaged = TComponentOverview::ClassesFromText(
        u"3=resistant;x=sensitive;4=purple;-1=sensitive;5;6=sensitive=1;;7=sensitive"_s);
    EXPECT_EQ(damaged, (TComponentOverview::Classes{{3, MouldSensitivity::Resistant},
                                                    {7, MouldSensitivity::Sensitive}}));
}

TEST(ComponentOverview, CsvQuotesTextsAndHasAColumnPerYear) {
    TPositionSummary s = summaryOf(0.5, true, 0, true, 40, 41);
    // A short second year adds three more columns, start, end and change.
    s.Years.push_back({2, 0, 0, 100, 41, 40.5});
    const QStringList lines =
        QString::fromUtf8(TComponentOverview::Csv({s})).split(u'\n', Qt::SkipEmptyParts);
    // One heading line and one line for the single position; empty pieces after a line end are not
    // counted.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(u"Year2Start [kg/m³],Year2End [kg/m³],Year2Change [kg/m³]"_s));
    EXPECT_TRUE(lines[1].startsWith(u"1,1,\"Plaster, lime\",0,sensitive,5,2001-01-10T06:00,"_s))
        << lines[1].toStdString();
    // The change is end minus start for each year: 41 - 40 = 1, then 40.5 - 41 = -0.5.
    EXPECT_TRUE(lines[1].endsWith(u",40,41,1,41,40.5,-0.5"_s)) << lines[1].toStdString();
}
