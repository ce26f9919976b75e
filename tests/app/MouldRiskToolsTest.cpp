// The viewer's mould-risk commands over real film canvases: the pick, the dialog's answer, the
// collection with its progress and cancel, the result window and the event commands.
#include "app/MouldRiskTools.h"

#include "QtPrinters.h"
#include "TestFilmOwner.h"
#include "app/CanvasFilm.h"
#include "app/FilmTools.h"
#include "app/MDIChild.h"
#include "app/MainWindow.h"
#include "app/UserDialogs.h"
#include "common/FilmCalendar.h"
#include "film/FilmDataSourceFactory.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmMaster.h"
#include "picture/FilmTimeTools.h"
#include "tools/FormMouldResult.h"
#include "writers/FIDWriter.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace kinetra;

namespace {

const double kStart = EncodeDate({2001, 1, 1, 0, 0, 0, 0});

// Turns an hour count into a film date, so hour(0) is kStart. The jumps, periods and event starts
// below use these dates, while filmHours() gives plain hours.
double hour(int h) {
    return AddFilmHours(h, kStart);
}

// Plaster (2 cm, 2 elements) on brick (6 cm, 3 elements), hourly for 20 days from 1 January.
// The plaster's inner element (1) is wet (95 %) in hours 24 to 71 and 240 to 299, and for a
// shorter spell in hours 400 to 409; dry (50 %) otherwise.
QString writeFilm(const QString& path) {
    // Elements are numbered through the layers: 0 and 1 are plaster, 2 to 4 are brick.
    FIDFilm film;
    film.SetLayers({{QStringLiteral("Plaster"), 2, 2}, {QStringLiteral("Brick"), 6, 3}});
    film.StartDate = kStart;
    for (int h = 0; h < 24 * 20; ++h) {
        // The upper bounds are exclusive, so the wet spells hold 48, 60 and 10 hourly steps. Their
        // lengths matter to the tests: with the fixture's minimum of 24 hours the first two are
        // events and the third is too short.
        const bool wet = (h >= 24 && h < 72) || (h >= 240 && h < 300) || (h >= 400 && h < 410);
        // The index comes to 21 and changes a single value of element 1. Everything else keeps
        // what AddStep put there, so the brick never becomes wet.
        film.AddStep(h, 20, 30, 50)[16 + 3 * 1 + 2] = wet ? 95 : 50;
    }
    // Steps count from hour 0, so the last of the 480 lies at hour 479.
    film.TotalHours = 24 * 20 - 1;
    WriteFIDFile(path, film);
    return path;
}

// Asks to cancel once the collection has read a few steps.
class CancellingProgress : public TSilentProgress {
public:
    // The flag is worked out anew on each call, so a value below 5 also withdraws the request, and
    // after ClearCancel the next value of 5 or more raises it again.
    void SetProgress(double value) override { m_cancel = value >= 5; }
    bool CancelRequested() const override { return m_cancel; }
    void ClearCancel() override { m_cancel = false; }

private:
    bool m_cancel = false;
};

// Sees whether the master is busy while the collection reads.
class BusyProbe : public TSilentProgress {
public:
    explicit BusyProbe(const TFormMainKinetra& window)
        : m_window(window) {}
    // Counts the progress reports that arrive while the window is busy. With one report per step,
    // the total equals the number of steps only if the busy state covers the whole read.
    void SetProgress(double) override { busySteps += m_window.Activity == kBusy ? 1 : 0; }
    int busySteps = 0;

private:
    const TFormMainKinetra& m_window;
};

struct MouldRiskToolsTest : ::testing::Test {
    MouldRiskToolsTest() {
        auto recorder = std::make_unique<TRecordingDialogs>();
        // The raw pointer is kept because ownership passes to SetUserDialogs on the next line. It
        // stays usable until the destructor puts the previous dialogs back.
        dialogs = recorder.get();
        previous = SetUserDialogs(std::move(recorder));
        // Replaces the master's waiting with nothing, so the tests don't spend real time on it.
        master.Sleep = [](int) {};
        window = std::make_unique<TFormMainKinetra>(master, CreateDocumentFilm);
        // Both defaults files are pointed into the temporary directory, which keeps the tests away
        // from a user's own settings.
        window->ProgramDefaultPropertiesFile = dir.filePath(QStringLiteral("program.kfg"));
        window->InstallDefaultPropertiesFile = dir.filePath(QStringLiteral("install.kfg"));
        window->resize(1600, 1000);
        window->show();
        QApplication::processEvents();
        window->OpenFilm(writeFilm(dir.filePath(QStringLiteral("wall.fid"))), {});
        QApplication::processEvents();
        child = window->ActiveChild();
        // If the film did not open, canvas stays null instead of crashing here, which is why the
        // tests that use it first assert that it is set.
        canvas = child ? child->Canvas().FilmCanvas() : nullptr;

        MouldRiskChoice choice;
        choice.Mould = {MouldSensitivity::VerySensitive, MouldSensitivity::VerySensitive, 0.5};
        // An event needs a relative humidity beyond 80 for at least 24 hours. The film's 95 and 50
        // lie clearly on either side of that limit.
        choice.Events = {CourseQuantity::RelativeHumidity, true, 80, 24};
        dialogs->MouldRiskAnswer = choice;
    }
    ~MouldRiskToolsTest() override {
        // The window goes first, while the recording dialogs are still installed, so nothing it
        // does on closing can reach the restored ones.
        window.reset();
        SetUserDialogs(std::move(previous));
    }
    TMouldRiskTools& tools() const {
        return *window->findChild<TMouldRiskTools*>(QString(), Qt::FindDirectChildrenOnly);
    }
    QAction* command(const char* name) const { return window->Command(QString::fromLatin1(name)); }
    double filmHours() const { return canvas->Source->Values[kSlotTime]; }
    // Runs "Mould Risk..." with a click on `element` once the pick waits.
    void assess(int element) {
        // The click has to be queued before the command is triggered, because trigger() returns
        // only after the pick and the assessment are over. The timer fires in the event loop that
        // runs while the pick waits. The lambda reads canvas at that moment, so a test can point
        // canvas at another film before calling assess.
        QTimer::singleShot(0, [this, element] {
            canvas->HoverElement = element;
            canvas->MouseDown(TMouseButton::Left, 0, 0);
        });
        // A failure here leaves only this helper, not the test that called it.
        ASSERT_TRUE(command("actMouldRisk")->isEnabled());
        command("actMouldRisk")->trigger();
    }

    QTemporaryDir dir;
    // Declared before window, which is built on it, so that it outlives the window.
    TFilmMaster master;
    TRecordingDialogs* dialogs = nullptr;
    std::unique_ptr<TUserDialogs> previous;
    std::unique_ptr<TFormMainKinetra> window;
    TMDIChild* child = nullptr;
    TFilmCanvas* canvas = nullptr;
};

} // namespace

TEST_F(MouldRiskToolsTest, AssessesThePickedElementAndLeavesTheFilmAtItsDate) {
    ASSERT_NE(canvas, nullptr);
    ASSERT_TRUE(JumpToFilmDate(*canvas, hour(100)));
    auto probe = std::make_unique<BusyProbe>(*window);
    // The probe is moved into the dialogs on the next line; this reference still reaches its
    // counter until the sink is replaced.
    const BusyProbe& seen = *probe;
    dialogs->ProgressSink = std::move(probe);
    EXPECT_FALSE(command("actNextEvent")->isEnabled());
    assess(1);

    EXPECT_EQ(filmHours(), 100);
    EXPECT_EQ(window->Activity, int(kIdle));
    EXPECT_EQ(seen.busySteps, 24 * 20); // every step read
    ASSERT_EQ(dialogs->MouldRiskRanges.size(), 1);
    // The dialog is offered the film's full span, from the first step to the last one at hour 479.
    EXPECT_EQ(dialogs->MouldRiskRanges[0], std::pair(kStart, hour(24 * 20 - 1)));
    // The dialog names what it will assess. // #30
    ASSERT_EQ(dialogs->MouldRiskElements.size(), 1);
    EXPECT_TRUE(dialogs->MouldRiskElements[0].startsWith(QStringLiteral("Plaster, ")));
    EXPECT_TRUE(dialogs->MouldRiskElements[0].endsWith(QStringLiteral(" cm (element 1)")));
    const QList<TFormMouldResult*> windows = tools().ResultWindows();
    ASSERT_EQ(windows.size(), 1);
    const MouldRiskResult& shown = windows[0]->Result();
    EXPECT_EQ(shown.Course.Element(), 1);
    EXPECT_EQ(shown.Course.LayerName(), QStringLiteral("Plaster"));
    EXPECT_TRUE(windows[0]->isVisible());

    // The same numbers as the core on a course read by itself.
    test::TestFilmOwner owner;
    const auto source = CreateFilmDataSource(&owner, dir.filePath(QStringLiteral("wall.fid")));
    TElementCourse course;
    ASSERT_TRUE(course.Collect(*source, 1));
    // Exact equality is fair below, since both sides evaluate the same steps with the same mould
    // settings.
    const MouldAssessment core =
        MouldAssessment::Evaluate(course.Steps(), dialogs->MouldRiskAnswer->Mould);
    EXPECT_EQ(shown.Assessment.Index, core.Index);
    EXPECT_EQ(shown.Assessment.MaximumIndex, core.MaximumIndex);
    // Three spells are wet, but the one from hour 400 lasts only 10 hours and falls short of the
    // 24 required.
    ASSERT_EQ(shown.Events.Events.size(), 2u);
    EXPECT_EQ(tools().EventStarts(child), (std::vector<double>{hour(24), hour(240)}));
    EXPECT_TRUE(command("actNextEvent")->isEnabled());
    EXPECT_TRUE(command("actPreviousEvent")->isEnabled());
    EXPECT_TRUE(dialogs->Messages.isEmpty()) << dialogs->Messages.join(u'\n').toStdString();
}

TEST_F(MouldRiskToolsTest, NextAndPreviousEventMoveTheFilmToEventStarts) {
    ASSERT_NE(canvas, nullptr);
    assess(1);
    ASSERT_EQ(tools().EventStarts(child).size(), 2u);
    const struct {
        const char* command;
        double hoursAfter;
        // The message counts are cumulative. The third move finds nothing after 240, so the film
        // stays there and the count rises to 1; the fifth does the same at 24 and raises it to 2.
        // An event that starts at the current date counts as neither next nor previous.
        int messages;
    } moves[] = {
        {"actNextEvent", 24, 0},     {"actNextEvent", 240, 0},    {"actNextEvent", 240, 1},
        {"actPreviousEvent", 24, 1}, {"actPreviousEvent", 24, 2}, {"actNextEvent", 240, 2},
        {"actPreviousEvent", 24, 2},
    };
    for (const auto& move : moves) {
        SCOPED_TRACE(move.command);
        command(move.command)->trigger();
        EXPECT_EQ(filmHours(), move.hoursAfter);
        EXPECT_EQ(dialogs->Messages.size(), move.messages);
    }
    EXPECT_EQ(dialogs->Messages, (QStringList{QStringLiteral("No later event."),
                                              QStringLiteral("No earlier event.")}));

    // Between the events, and from within the first one.
    ASSERT_TRUE(JumpToFilmDate(*canvas, hour(30)));
    command("actNextEvent")->trigger();
    EXPECT_EQ(filmHours(), 240);
    ASSERT_TRUE(JumpToFilmDate(*canvas, hour(30)));
    // Hour 30 lies inside the first event, so going back leads to the start of that same event.
    command("actPreviousEvent")->trigger();
    EXPECT_EQ(filmHours(), 24);

    // Off during playback; shortcuts of their own.
    master.Notify(kPlayingForward);
    EXPECT_FALSE(command("actNextEvent")->isEnabled());
    master.Notify(kIdle);
    EXPECT_TRUE(command("actNextEvent")->isEnabled());
    EXPECT_EQ(command("actNextEvent")->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    EXPECT_EQ(command("actPreviousEvent")->shortcut(),
              QKeySequence(QStringLiteral("Ctrl+Shift+N")));
}

TEST_F(MouldRiskToolsTest, EventsBelongToTheirFilm) {
    ASSERT_NE(canvas, nullptr);
    assess(1);
    EXPECT_TRUE(command("actNextEvent")->isEnabled());
    // Another film has none, until it is assessed; a dry element gives none either.
    window->OpenFilm(writeFilm(dir.filePath(QStringLiteral("other.fid"))), {});
    QApplication::processEvents();
    TMDIChild* other = window->ActiveChild();
    ASSERT_NE(other, child);
    EXPECT_FALSE(command("actNextEvent")->isEnabled());
    // assess clicks on whatever canvas points to, so it must be switched to the new film first.
    canvas = other->Canvas().FilmCanvas();
    // Element 3 is brick and stays at 50, so the assessment opens a result window but finds no
    // event.
    assess(3);
    EXPECT_TRUE(tools().EventStarts(other).empty());
    EXPECT_FALSE(command("actNextEvent")->isEnabled());
    EXPECT_EQ(tools().ResultWindows().size(), 2);

    // Closing the assessed film forgets its events; its result window stays.
    window->MdiArea()->setActiveSubWindow(child);
    EXPECT_TRUE(command("actNextEvent")->isEnabled());
    // The QObject destructor takes the child out of its parent, so the window won't delete it
    // again. From here on the pointer serves only as a key for the lookup below.
    delete child;
    QApplication::processEvents();
    EXPECT_TRUE(tools().EventStarts(child).empty());
    EXPECT_EQ(tools().ResultWindows().size(), 2);
}

TEST_F(MouldRiskToolsTest, CancelLeavesTheFilmAtItsDateWithoutAResult) {
    ASSERT_NE(canvas, nullptr);
    ASSERT_TRUE(JumpToFilmDate(*canvas, hour(333)));
    // The cancel request comes once progress reaches 5, when the read has already moved away from
    // hour 333. The film must therefore be brought back, and no message is shown.
    dialogs->ProgressSink = std::make_unique<CancellingProgress>();
    assess(1);
    EXPECT_EQ(filmHours(), 333);
    EXPECT_EQ(window->Activity, int(kIdle));
    EXPECT_TRUE(tools().ResultWindows().isEmpty());
    EXPECT_FALSE(command("actNextEvent")->isEnabled());
    EXPECT_TRUE(dialogs->Messages.isEmpty());

    // Cancel in the dialog: nothing read.
    dialogs->ProgressSink = std::make_unique<TSilentProgress>();
    // An empty answer stands for a dismissed dialog. The element is still picked beforehand.
    dialogs->MouldRiskAnswer.reset();
    assess(1);
    EXPECT_TRUE(tools().ResultWindows().isEmpty());
    EXPECT_EQ(filmHours(), 333);
}

TEST_F(MouldRiskToolsTest, APeriodWithoutStepsIsSaid) {
    ASSERT_NE(canvas, nullptr);
    dialogs->MouldRiskAnswer->WholeFilm = false;
    // The film ends at hour 479, so a period from 485 to 489 holds no step.
    dialogs->MouldRiskAnswer->From = hour(24 * 20 + 5);
    dialogs->MouldRiskAnswer->To = hour(24 * 20 + 9);
    assess(1);
    EXPECT_EQ(dialogs->Messages,
              QStringList{QStringLiteral("No step of the film lies in the period.")});
    EXPECT_TRUE(tools().ResultWindows().isEmpty());

    // A period on whole minutes keeps the steps on its ends.
    dialogs->Messages.clear();
    dialogs->MouldRiskAnswer->From = hour(24);
    dialogs->MouldRiskAnswer->To = hour(71);
    assess(1);
    ASSERT_EQ(tools().ResultWindows().size(), 1);
    const MouldRiskResult& shown = tools().ResultWindows()[0]->Result();
    // Both ends count: 71 - 24 + 1 = 48. Losing either one would give 47.
    EXPECT_EQ(shown.Course.Steps().size(), 48u);
    ASSERT_EQ(shown.Events.Events.size(), 1u);
    // Each hourly step counts as a full hour, so 48 steps make 48 hours, not the 47 between the
    // first and the last.
    EXPECT_EQ(shown.Events.Events[0].Hours, 48);
}

TEST_F(MouldRiskToolsTest, CommandInTheEditMenuTheToolBarAndThePopupMenu) {
    QAction* mould = command("actMouldRisk");
    ASSERT_NE(mould, nullptr);
    EXPECT_FALSE(mould->icon().isNull());
    // Compares pointers, so the menu, the toolbar and the popup must all hold the very same
    // action, not copies with equal text.
    const auto contains = [mould](const QList<QAction*>& actions) {
        return actions.contains(mould);
    };
    const QList<QMenu*> menus = window->menuBar()->findChildren<QMenu*>();
    // The title is matched with its mnemonic ampersand, as QMenu stores it.
    const auto edit = std::find_if(menus.begin(), menus.end(), [](const QMenu* menu) {
        return menu->title() == QStringLiteral("&Edit");
    });
    ASSERT_NE(edit, menus.end());
    EXPECT_TRUE(contains((*edit)->actions()));
    EXPECT_TRUE((*edit)->actions().contains(command("actNextEvent")));
    EXPECT_TRUE(contains(window->findChild<QToolBar*>(QStringLiteral("ToolBar"))->actions()));
    const auto* popup = window->findChild<QMenu*>(QStringLiteral("ppmFilm"));
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(contains(popup->actions()));
}
