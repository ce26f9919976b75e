// #34: the timeline under the films: the track of a chosen element read in the background, and
// clicks, the wheel and Shift+wheel moving the films, synchronised ones with them.
#include "app/Timeline.h"

#include "app/CanvasFilm.h"
#include "app/FilmControl.h"
#include "app/MDIChild.h"
#include "app/MainWindow.h"
#include "app/UserDialogs.h"
#include "common/FilmCalendar.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmMaster.h"
#include "platform/SettingsStore.h"
#include "tools/FormMouldRisk.h"
#include "writers/FIDWriter.h"

#include "WaitForSignal.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace kinetra;
using namespace Qt::StringLiterals;

namespace {

const double kStart = EncodeDate({2001, 1, 1, 0, 0, 0, 0});

// Plaster (2 cm, 2 elements) on brick (6 cm, 3 elements), hourly for `days` from 1 January;
// the plaster's inner element (1) wet (97 %) for the first four weeks.
QString writeFilm(const QString& path, int days) {
    FIDFilm film;
    film.SetLayers({{u"Plaster"_s, 2, 2}, {u"Brick"_s, 6, 3}});
    film.StartDate = kStart;
    for (int h = 0; h < 24 * days; ++h)
        film.AddStep(h, 20, 30, 50)[16 + 3 * 1 + 2] = h < 24 * 28 ? 97 : 50;
    film.TotalHours = 24 * days - 1;
    WriteFIDFile(path, film);
    return path;
}

struct TimelineTest : ::testing::Test {
    TimelineTest() {
        previous = SetUserDialogs(std::make_unique<TRecordingDialogs>());
        master.Sleep = [](int) {};
        window = std::make_unique<TFormMainKinetra>(master, CreateDocumentFilm);
        window->ProgramDefaultPropertiesFile = dir.filePath(u"program.kfg"_s);
        window->InstallDefaultPropertiesFile = dir.filePath(u"install.kfg"_s);
        window->resize(1600, 1000);
        window->show();
        QApplication::processEvents();
        timeline = window->findChild<TTimeline*>();
    }
    ~TimelineTest() override {
        window.reset();
        SetUserDialogs(std::move(previous));
    }
    TMDIChild* open(const QString& name, int days) {
        window->OpenFilm(writeFilm(dir.filePath(name), days), {});
        QApplication::processEvents();
        return window->ActiveChild();
    }
    static double dateOf(TMDIChild* child) {
        return child->Canvas().FilmCanvas()->Source->CurrentDate();
    }
    bool waitForScan() { return test::WaitForSignal(timeline, &TTimeline::ScanEnded); }
    void wheel(int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPointF at = timeline->Strip().center();
        QWheelEvent event(at, timeline->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(timeline, &event);
    }
    void press(int x) {
        const QPointF at(x, timeline->Strip().center().y());
        QMouseEvent event(QEvent::MouseButtonPress, at, timeline->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(timeline, &event);
    }

    QTemporaryDir dir;
    TFilmMaster master;
    std::unique_ptr<TUserDialogs> previous;
    std::unique_ptr<TFormMainKinetra> window;
    TTimeline* timeline = nullptr;
};

} // namespace

TEST_F(TimelineTest, ReadsTheChosenElementInTheBackground) {
    ASSERT_NE(timeline, nullptr);
    TMDIChild* child = open(u"wall.fid"_s, 60);
    ASSERT_NE(child, nullptr);
    timeline->ChooseElement(child, 1);
    EXPECT_TRUE(timeline->Scanning());
    ASSERT_TRUE(waitForScan());
    ASSERT_TRUE(timeline->Track());
    EXPECT_EQ(timeline->Track()->Element, 1);
    EXPECT_EQ(timeline->Track()->Layer, u"Plaster"_s);
    EXPECT_EQ(timeline->Track()->Days.size(), 60u);
    ASSERT_EQ(timeline->Track()->Events.size(), 1u);
    EXPECT_EQ(timeline->Track()->Events[0].Start, kStart);
    EXPECT_TRUE(timeline->Track()->GrowthStarts);
    // The film the viewer shows stays where it was.
    EXPECT_EQ(dateOf(child), kStart);

    // Another film has its own elements: the track goes.
    open(u"other.fid"_s, 10);
    // The timeline looks at the active film on its timer, which a busy machine may delay.
    QElapsedTimer clock;
    clock.start();
    while (timeline->Track() && clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(timeline->Track());
}

TEST_F(TimelineTest, ClicksAndTheWheelMoveEverySynchronisedFilm) {
    TMDIChild* first = open(u"first.fid"_s, 90);
    TMDIChild* second = open(u"second.fid"_s, 90);
    ASSERT_TRUE(first && second);
    const double day = 1;
    const struct {
        const char* what;
        std::function<void()> act;
        double expected;
    } moves[] = {
        {"click", [&] { press(timeline->PixelOf(kStart + 40.5)); }, 0},
        {"wheel towards the user", [&] { wheel(-120); }, day},
        {"wheel away", [&] { wheel(240); }, -2 * day},
        {"Shift+wheel", [&] { wheel(-120, Qt::ShiftModifier); }, 0},
    };
    for (bool sync : {false, true}) {
        SCOPED_TRACE(sync ? "synchronised" : "alone");
        window->FilmControl()->SyncAction()->setChecked(sync);
        QApplication::processEvents();
        for (const auto& move : moves) {
            SCOPED_TRACE(move.what);
            const double before = dateOf(second);
            move.act();
            QApplication::processEvents();
            if (std::string(move.what) == "click") {
                // The pixel's date, on a whole step of the hourly film.
                EXPECT_NEAR(dateOf(second), timeline->DateAt(timeline->PixelOf(kStart + 40.5)),
                            1.0 / 24);
            } else if (std::string(move.what) == "Shift+wheel") {
                const DateParts from = DecodeDate(before);
                const DateParts to = DecodeDate(dateOf(second));
                EXPECT_EQ(to.month, from.month + 1);
                EXPECT_EQ(to.day, from.day);
            } else {
                EXPECT_NEAR(dateOf(second) - before, move.expected, 1e-6);
            }
            // Synchronised films move together; alone only the active one.
            if (sync) {
                EXPECT_NEAR(dateOf(first), dateOf(second), 1e-6);
            }
        }
        if (!sync) {
            EXPECT_EQ(dateOf(first), kStart);
        }
    }
}

// The marks are the events of the last Mould Risk assessment's rule, not a fixed one.
TEST_F(TimelineTest, MarksTheEventsOfTheLastAssessmentsRule) {
    MouldRiskChoice choice;
    choice.Events.Threshold = 98; // above the plaster's 97 %
    SettingsStore store;
    SaveMouldRiskChoice(store, choice);
    TMDIChild* child = open(u"wall.fid"_s, 60);
    ASSERT_NE(child, nullptr);
    timeline->ChooseElement(child, 1);
    ASSERT_TRUE(waitForScan());
    ASSERT_TRUE(timeline->Track());
    EXPECT_TRUE(timeline->Track()->Events.empty());
    EXPECT_TRUE(timeline->Track()->GrowthStarts);
}
