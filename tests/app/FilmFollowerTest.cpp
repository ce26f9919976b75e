// The viewer over a film that a simulation is still writing: the film grows in its window, shows
// each new step while "Follow" is on, says that it is running, and a new run or "newdata"
// refreshes it in place.
#include "app/FilmFollower.h"

#include "QtPrinters.h"
#include "app/CanvasFilm.h"
#include "app/FilmControl.h"
#include "app/MDIChild.h"
#include "app/MainWindow.h"
#include "app/UserDialogs.h"
#include "picture/CourseData.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmMaster.h"
#include "writers/FIDAppender.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSlider>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace kinetra;

namespace {

constexpr double kTotalHours = 100;

// Step k of run r: every element at 20 + k + 100 r °C; step 0 the same in every run.
FIDFilm film(int run, int count) {
    FIDFilm film;
    film.SetLayers({{QStringLiteral("Plaster"), 1, 2, 1200}, {QStringLiteral("Brick"), 4, 2}});
    film.StartDate = 36892; // 1 January 2001
    film.TotalHours = kTotalHours;
    for (int k = 0; k < count; ++k)
        film.AddStep(k, float(20 + k + (k > 0 ? 100 * run : 0)));
    return film;
}

std::vector<float> step(int run, int k) {
    return film(run, k + 1).Steps[std::size_t(k)];
}

struct FollowerFixture : ::testing::Test {
    FollowerFixture() {
        auto recorder = std::make_unique<TRecordingDialogs>();
        previous = SetUserDialogs(std::move(recorder));
        master.Sleep = [](int) {};
        window = std::make_unique<TFormMainKinetra>(master, CreateDocumentFilm);
        window->ProgramDefaultPropertiesFile = dir.filePath(QStringLiteral("program.kfg"));
        window->InstallDefaultPropertiesFile = dir.filePath(QStringLiteral("install.kfg"));
        window->resize(1600, 1000);
        window->show();
        QApplication::processEvents();
    }
    ~FollowerFixture() override {
        window.reset();
        SetUserDialogs(std::move(previous));
    }
    TMDIChild* open(const QString& caseID) {
        window->OpenFilm(path, caseID);
        QApplication::processEvents();
        return window->ActiveChild();
    }
    // Processes events until `done` holds; the milliseconds that took, or -1 after `limitMs`.
    static qint64 waitFor(const std::function<bool()>& done, int limitMs = 10'000) {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > limitMs)
                return -1;
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            // Closed windows go with the deferred deletes.
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QThread::msleep(5);
        }
        return clock.elapsed();
    }
    TFilmDataSource& source(TMDIChild* child) const {
        return *child->Canvas().FilmCanvas()->Source;
    }
    float shownHours(TMDIChild* child) const { return source(child).Values[kSlotTime]; }
    QAction& follow() const { return *window->FilmControl()->FollowAction(); }
    QSlider& slider() const { return *window->FilmControl()->trbTime; }
    QString status() const {
        return window->statusBar()->findChild<QLabel*>(QStringLiteral("lblRunning"))->text();
    }

    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("wall.fid"));
    TFilmMaster master;
    std::unique_ptr<TUserDialogs> previous;
    std::unique_ptr<TFormMainKinetra> window;
};

} // namespace

TEST_F(FollowerFixture, AGrowingFilmIsFollowedUntilTheUserMovesIt) { // #35
    FIDAppender writer(path, film(0, 3));
    TMDIChild* child = open({});
    ASSERT_NE(child, nullptr);
    // Written a moment ago and short of its hours: running, followed from the start.
    EXPECT_TRUE(follow().isEnabled());
    EXPECT_TRUE(follow().isChecked());
    EXPECT_EQ(shownHours(child), 2.0f);
    EXPECT_EQ(child->windowTitle(),
              QFileInfo(path).fileName() + QStringLiteral(" — running: 2 of 100 h"));
    EXPECT_TRUE(status().startsWith(QStringLiteral("running: 2 of 100 h, last step at ")))
        << status().toStdString();
    EXPECT_EQ(slider().maximum(), 2 * 60);

    // Each new step is shown as it arrives; the slider grows with the film.
    writer.Append(step(0, 3));
    const qint64 delay = waitFor([&] { return shownHours(child) == 3.0f; });
    std::printf("step shown after %lld ms\n", (long long)delay);
    EXPECT_GE(delay, 0);
    EXPECT_LE(delay, 3000); // within 1.5 s, twice that on a busy machine
    EXPECT_EQ(slider().maximum(), 3 * 60);
    EXPECT_EQ(slider().value(), 3 * 60);
    EXPECT_EQ(child->windowTitle(),
              QFileInfo(path).fileName() + QStringLiteral(" — running: 3 of 100 h"));

    // A step of the user's ends following; the film grows on where it stands.
    window->Command(QStringLiteral("actPlayBackwardStep"))->trigger();
    EXPECT_EQ(shownHours(child), 2.0f);
    EXPECT_FALSE(follow().isChecked());
    writer.Append(step(0, 4));
    EXPECT_GE(waitFor([&] { return slider().maximum() == 4 * 60; }), 0);
    EXPECT_EQ(shownHours(child), 2.0f);
    EXPECT_EQ(child->windowTitle(),
              QFileInfo(path).fileName() + QStringLiteral(" — running: 4 of 100 h"));

    // Following again goes to the newest step; half a step is not shown until it is whole.
    follow().trigger();
    EXPECT_TRUE(follow().isChecked());
    EXPECT_EQ(shownHours(child), 4.0f);
    writer.AppendPart(step(0, 5), 30);
    waitFor([] { return false; }, 700);
    EXPECT_EQ(shownHours(child), 4.0f);
    EXPECT_EQ(source(child).LastStep, 4);
    writer.CompletePart();
    EXPECT_GE(waitFor([&] { return shownHours(child) == 5.0f; }), 0);
    EXPECT_EQ(source(child).Values[kFilmHeaderSlots], 25.0f);
}

TEST_F(FollowerFixture, NewDataRefreshesInPlaceAndANewRunOpensAgainFromItsStart) { // #35
    FIDAppender writer(path, film(0, 4));
    TMDIChild* child = open(QStringLiteral("Case7"));
    ASSERT_NE(child, nullptr);
    TFilmCanvas& canvas = *child->Canvas().FilmCanvas();
    canvas.XAxis.SetScale(1, 3, 1); // the user's zoom
    follow().trigger();
    EXPECT_FALSE(follow().isChecked());

    // "newdata" looks at once, without waiting for the file system's news.
    writer.Append(step(0, 4));
    window->HandleForwardedCommandLine(
        QStringLiteral("\"%1\" /CaseID=Case7 /Action=newdata").arg(path));
    EXPECT_EQ(source(child).LastStep, 4);
    EXPECT_EQ(window->Children().size(), 1u);

    // A new run of the case: the same window, the same settings, the film from its start.
    writer.Restart(film(1, 2));
    window->HandleForwardedCommandLine(
        QStringLiteral("\"%1\" /CaseID=Case7 /Action=newdata").arg(path));
    ASSERT_EQ(window->Children().size(), 1u);
    EXPECT_EQ(window->ActiveChild(), child);
    EXPECT_EQ(child->Canvas().FilmCanvas(), &canvas);
    EXPECT_EQ(source(child).LastStep, 1);
    EXPECT_EQ(shownHours(child), 0.0f);
    EXPECT_EQ(canvas.XAxis.Maximum, 3.0);
    EXPECT_EQ(window->statusBar()->currentMessage(),
              QStringLiteral("wall.fid was written anew: opened again from its start"));
    source(child).GoToStep(1);
    EXPECT_EQ(source(child).Values[kFilmHeaderSlots], 121.0f);

    // "closed" still closes the case's window.
    window->HandleForwardedCommandLine(
        QStringLiteral("\"%1\" /CaseID=Case7 /Action=closed").arg(path));
    waitFor([&] { return window->Children().empty(); }, 2000);
    EXPECT_TRUE(window->Children().empty());
}

TEST_F(FollowerFixture, ACourseTakesInTheStepsItsFilmTookIn) { // #35
    FIDAppender writer(path, film(0, 3));
    TMDIChild* child = open({});
    ASSERT_NE(child, nullptr);
    TFilmCanvas& canvas = *child->Canvas().FilmCanvas();
    TCourseData course;
    ASSERT_TRUE(course.Collect(canvas, 1, UserDialogs().Progress()));
    EXPECT_FALSE(course.Extend(canvas));
    writer.Append(step(0, 3));
    writer.Append(step(0, 4));
    window->RefreshFilm(path, {});
    const float shown = shownHours(child);
    ASSERT_TRUE(course.Extend(canvas));
    ASSERT_EQ(course.Times.size(), 5u);
    EXPECT_EQ(course.Temperature[3], 23.0);
    EXPECT_EQ(course.Temperature[4], 24.0);
    EXPECT_EQ(shownHours(child), shown);
}

TEST_F(FollowerFixture, ACutCopyIsNoRunningFilm) { // #35
    { FIDAppender writer(path, film(0, 3)); }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                 QFileDevice::FileModificationTime));
    file.close();
    TMDIChild* child = open({});
    ASSERT_NE(child, nullptr);
    EXPECT_FALSE(follow().isChecked());
    EXPECT_EQ(shownHours(child), 0.0f);
    // A cut film says what it holds, never that it runs (#30).
    EXPECT_EQ(child->windowTitle(),
              QFileInfo(path).fileName() + QStringLiteral(" — holds 2 of 100 h"));
    EXPECT_TRUE(status().isEmpty());
}
