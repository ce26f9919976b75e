/*
 * Collects one element's values over a film and checks both the collected steps and where the film
 * stands afterwards. The fixture writes a small film into a temporary directory and opens it
 * through the factory. That source is shared state: collecting moves it from step to step and must
 * bring it back to the step shown before, also after a cancel or an exception. Expected numbers
 * follow from the formulas in SetUp.
 */
#include "QtPrinters.h"
#include "TestFilmOwner.h"

#include "common/FilmCalendar.h"
#include "film/ElementCourse.h"
#include "film/FilmDataSourceFactory.h"
#include "writers/FIDWriter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace kinetra;

namespace {

double date(int y, int m, int d, int h = 0) {
    return EncodeDate({y, m, d, h, 0, 0, 0});
}

// 2 cm plaster in 2 elements, 6 cm brick in 3; 49 steps of 1.5 h from 28 February, so the course
// crosses the 29th that films never hold. Element i at step k: T = k + i, water 10 i + k,
// RH 50 + k / 2.
class ElementCourseTest : public ::testing::Test {
protected:
    void SetUp() override {
        FIDFilm film;
        film.SetLayers({{QStringLiteral("Plaster"), 2, 2}, {QStringLiteral("Brick"), 6, 3}});
        film.StartDate = date(2004, 2, 28);
        for (int k = 0; k <= 48; ++k) {
            std::vector<float>& values = film.AddStep(k * 1.5);
            for (int i = 0; i < 5; ++i) {
                // Slots from 16 on hold three values per element: element 3 at step 7 has 10 in
                // slot 25, 37 in slot 26 and 53.5 in slot 27.
                values[16 + 3 * i] = float(k + i);
                values[16 + 3 * i + 1] = float(10 * i + k);
                values[16 + 3 * i + 2] = 50 + k / 2.0f;
            }
        }
        film.TotalHours = 72;
        const QString path = m_dir.filePath(QStringLiteral("wall.fid"));
        WriteFIDFile(path, film);
        m_source = CreateFilmDataSource(&m_owner, path);
        ASSERT_TRUE(m_source && m_source->Valid);
    }

    // Moves the film to step k.
    void showStep(int k) {
        m_source->First();
        for (int s = 0; s < k; ++s)
            m_source->Next();
    }

    QTemporaryDir m_dir;
    test::TestFilmOwner m_owner;
    // Declared last, so it is destroyed first, while the owner it was given and the directory with
    // its file still exist.
    std::unique_ptr<TFilmDataSource> m_source;
};

} // namespace

TEST_F(ElementCourseTest, CollectsEveryStepAndReturnsToTheShownStep) {
    showStep(7);
    TElementCourse course;
    int calls = 0;
    ASSERT_TRUE(course.Collect(*m_source, 3, [&](int done, int total) {
        EXPECT_EQ(done, ++calls);
        EXPECT_EQ(total, 49);
        return true;
    }));
    EXPECT_EQ(calls, 49);
    EXPECT_EQ(m_source->Values[kSlotTime], 7 * 1.5f);
    EXPECT_EQ(course.LayerName(), QStringLiteral("Brick"));
    // Plaster fills 0 to 2 cm, so element 3, the second brick element of 2 cm, reaches from 4 to 6
    // cm.
    EXPECT_EQ(course.CentreCm(), 5);
    const std::vector<CourseStep>& steps = course.Steps();
    ASSERT_EQ(steps.size(), 49u);
    for (int k : {0, 1, 16, 48}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(steps[k].Hours, k * 1.5);
        EXPECT_EQ(steps[k].Temperature, k + 3);
        EXPECT_EQ(steps[k].WaterContent, 30 + k);
        EXPECT_EQ(steps[k].RelativeHumidity, 50 + k / 2.0f);
        // The last one ends the film: no time of it lies inside (#29).
        EXPECT_EQ(steps[k].Duration, k == 48 ? 0 : 1.5);
    }
    // Shown in 2001; hour 24 of 28 February is 1 March.
    EXPECT_DOUBLE_EQ(steps[0].Date, date(2001, 2, 28));
    EXPECT_DOUBLE_EQ(steps[16].Date, date(2001, 3, 1));
}

TEST_F(ElementCourseTest, CancelStopsAndStillReturns) {
    showStep(30);
    TElementCourse course;
    // The step whose call returns false is already stored, so refusing at 10 leaves 10 steps and
    // not 9.
    EXPECT_FALSE(course.Collect(*m_source, 0, [](int done, int) { return done < 10; }));
    EXPECT_EQ(course.Steps().size(), 10u);
    EXPECT_EQ(m_source->Values[kSlotTime], 30 * 1.5f);
}

TEST_F(ElementCourseTest, AnErrorDuringTheCollectionStillReturns) {
    showStep(30);
    TElementCourse course;
    EXPECT_THROW(course.Collect(*m_source, 0,
                                [](int done, int) -> bool {
                                    if (done == 10)
                                        throw std::runtime_error("reader failed");
                                    return true;
                                }),
                 std::runtime_error);
    EXPECT_EQ(m_source->Values[kSlotTime], 30 * 1.5f);
}

TEST_F(ElementCourseTest, PeriodKeepsItsStepsAndTheTimeToTheNext) {
    TElementCourse course;
    // Both ends of the period count: hours 24 to 30 are steps 16 to 20. The last of them still
    // lasts 1.5 h, because step 21 follows in the film although it lies outside the period. An
    // empty callback is accepted.
    ASSERT_TRUE(course.Collect(*m_source, 1, {}, date(2001, 3, 1), date(2001, 3, 1, 6)));
    const std::vector<CourseStep>& steps = course.Steps();
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_EQ(steps.front().Hours, 24);
    EXPECT_EQ(steps.back().Hours, 30);
    EXPECT_EQ(steps.back().Duration, 1.5);
    EXPECT_EQ(m_source->Values[kSlotTime], 0);
}

TEST_F(ElementCourseTest, ElementAtDepth) {
    // Boundaries 0, 1, 2, 4, 6, 7 cm: the film's last element ends at its last grid point.
    const struct {
        // A depth on an inner boundary belongs to the shallower element, so 1 cm gives 0 and 1.01
        // cm gives 1. Outside 0 to 7 cm, and for a depth that is not a number, the answer is -1.
        double depth;
        int element;
    } cases[] = {{0, 0}, {0.5, 0},   {1, 0},     {1.01, 1},         {2.5, 2},
                 {7, 4}, {7.01, -1}, {-0.1, -1}, {std::nan(""), -1}};
    for (const auto& c : cases)
        EXPECT_EQ(TElementCourse::ElementAtDepth(*m_source, c.depth), c.element) << c.depth;
}
