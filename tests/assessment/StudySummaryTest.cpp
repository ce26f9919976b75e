// The summary of a study's positions, checked against the course written again by hand.
#include "assessment/StudySummary.h"

#include "common/FilmCalendar.h"
#include "common/ProgressSink.h"
#include "film/FilmDataSourceFactory.h"
#include "film/HeadlessFilmOwner.h"
#include "writers/FIDWriter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kinetra;

namespace {

constexpr int kStepHours = 6;
constexpr int kHours = 13140; // a year and a half

double temperatureAt(int hours) {
    // Two equal lows: the first one counts.
    return hours == 600 || hours == 9000 ? -7.5 : 20;
}
double humidityAt(int hours) {
    return hours < 1008 ? 85 : hours < 1200 ? 97 : 60;
}
double waterAt(int hours) {
    return 10 + hours / 1000.0;
}

// Plaster (2 cm, 2 elements) on brick (6 cm, 3 elements), 6-hourly from 1 January 2003. The
// plaster's inner element (1) follows the functions above; the brick is at 5 °C and 50 %.
class StudySummary : public ::testing::Test {
protected:
    void SetUp() override {
        FIDFilm film;
        film.SetLayers({{QStringLiteral("Plaster"), 2, 2}, {QStringLiteral("Brick"), 6, 3}});
        film.StartDate = EncodeDate({2003, 1, 1, 0, 0, 0, 0});
        for (int h = 0; h <= kHours; h += kStepHours) {
            std::vector<float>& values = film.AddStep(h, 5, 30, 50);
            values[16 + 3] = float(temperatureAt(h));
            values[16 + 4] = float(waterAt(h));
            values[16 + 5] = float(humidityAt(h));
        }
        film.TotalHours = kHours;
        const QString path = m_dir.filePath(QStringLiteral("wall.fid"));
        WriteFIDFile(path, film);
        m_source = CreateFilmDataSource(&m_owner, path);
        ASSERT_TRUE(m_source && m_source->Valid);
    }

    double date(int hours) const { return AddFilmHours(hours, m_source->ShownStartDate()); }

    QTemporaryDir m_dir;
    THeadlessFilmOwner m_owner;
    std::unique_ptr<TFilmDataSource> m_source;
};

} // namespace

TEST_F(StudySummary, InterfacesAndTheirNumbers) { // #31
    const MouldSettings mould{MouldSensitivity::VerySensitive, MouldSensitivity::VerySensitive,
                              0.5};
    const std::vector<TSummaryPosition> positions =
        TStudySummary::InterfacePositions(*m_source, mould);
    ASSERT_EQ(positions.size(), 2u);
    EXPECT_EQ(positions[0].Element, 1);
    EXPECT_EQ(positions[1].Element, 2);
    EXPECT_EQ(positions[0].Interface, 1);

    TSilentProgress progress;
    const auto summaries = TStudySummary::Summarise(*m_source, positions, progress);
    ASSERT_TRUE(summaries);
    ASSERT_EQ(summaries->size(), 2u);
    const TPositionSummary& plaster = (*summaries)[0];
    EXPECT_EQ(plaster.Layer, QStringLiteral("Plaster"));
    EXPECT_EQ(plaster.FirstDate, date(0));
    EXPECT_EQ(plaster.LastDate, date(kHours));
    EXPECT_EQ(plaster.MinimumTemperature, -7.5);
    EXPECT_EQ(plaster.MinimumTemperatureDate, date(600));
    // Each step holds until the next one, the last one a time step.
    EXPECT_EQ(plaster.HoursAbove80, 1200);
    EXPECT_EQ(plaster.HoursAbove95, 1200 - 1008);
    double sum = 0;
    for (int h = 0; h <= kHours; h += kStepHours)
        sum += humidityAt(h) * kStepHours;
    EXPECT_NEAR(plaster.MeanHumidity, sum / (kHours + kStepHours), 1e-9);
    // The same mould index as the assessment of that course.
    TElementCourse course;
    ASSERT_TRUE(course.Collect(*m_source, 1));
    const MouldAssessment assessed = MouldAssessment::Evaluate(course.Steps(), mould);
    EXPECT_EQ(plaster.Mould.MaximumIndex, assessed.MaximumIndex);
    EXPECT_EQ(plaster.Mould.MaximumDate, assessed.MaximumDate);
    EXPECT_EQ(plaster.Mould.Ashrae.Hours, assessed.Ashrae.Hours);
    EXPECT_GT(plaster.Mould.Ashrae.Hours, 0);
    EXPECT_FALSE(plaster.Ashrae160Passed);

    // Film years of 8760 h from the first step; the last one ends with the film.
    ASSERT_EQ(plaster.Years.size(), 2u);
    EXPECT_EQ(plaster.Years[0].From, date(0));
    EXPECT_EQ(plaster.Years[0].To, date(8760));
    EXPECT_EQ(plaster.Years[0].Hours, 8760);
    EXPECT_FLOAT_EQ(plaster.Years[0].Start, waterAt(0));
    EXPECT_FLOAT_EQ(plaster.Years[0].End, waterAt(8760));
    EXPECT_EQ(plaster.Years[1].Hours, kHours - 8760);
    EXPECT_FLOAT_EQ(plaster.Years[1].Start, waterAt(8760));
    EXPECT_FLOAT_EQ(plaster.Years[1].End, waterAt(kHours));

    const TPositionSummary& brick = (*summaries)[1];
    EXPECT_EQ(brick.Layer, QStringLiteral("Brick"));
    EXPECT_EQ(brick.MinimumTemperature, 5);
    EXPECT_EQ(brick.MinimumTemperatureDate, date(0));
    EXPECT_EQ(brick.HoursAbove80, 0);
    EXPECT_FLOAT_EQ(brick.MeanHumidity, 50);
    EXPECT_TRUE(brick.Ashrae160Passed);
    EXPECT_TRUE(brick.Mould.Passed);
    // The film is where it was.
    EXPECT_EQ(m_source->Values[kSlotTime], 0);
}

TEST_F(StudySummary, CancelGivesNothing) {
    class Cancelling : public TSilentProgress {
    public:
        bool CancelRequested() const override { return true; }
    } progress;
    EXPECT_FALSE(TStudySummary::Summarise(*m_source, {{0, {}, 0}}, progress));
}
