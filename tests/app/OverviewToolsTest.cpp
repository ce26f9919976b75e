// #34: "Component Overview" in the main window: the command in the Edit menu and on the tool bar,
// one overview per film, the classes kept per film, and a row's click moving the film.
#include "app/OverviewTools.h"

#include "app/CanvasFilm.h"
#include "app/MDIChild.h"
#include "app/MainWindow.h"
#include "app/Timeline.h"
#include "app/UserDialogs.h"
#include "common/FilmCalendar.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmMaster.h"
#include "tools/FormComponentOverview.h"
#include "writers/FIDWriter.h"

#include "WaitForSignal.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace kinetra;
using namespace Qt::StringLiterals;

namespace {

// Plaster (2 cm, 2 elements) on brick (6 cm, 3 elements), hourly for 40 days from 1 January;
// the plaster's inner element (1) wet (97 %) for four weeks.
QString writeFilm(const QString& path) {
    FIDFilm film;
    film.SetLayers({{u"Plaster"_s, 2, 2}, {u"Brick"_s, 6, 3}});
    film.StartDate = EncodeDate({2001, 1, 1, 0, 0, 0, 0});
    for (int h = 0; h < 24 * 40; ++h)
        film.AddStep(h, 20, 30, 50)[16 + 3 * 1 + 2] = h < 24 * 28 ? 97 : 50;
    film.TotalHours = 24 * 40 - 1;
    WriteFIDFile(path, film);
    return path;
}

bool waitForEnd(TFormComponentOverview& form) {
    return test::WaitForSignal(&form, &TFormComponentOverview::ComputationEnded);
}

struct OverviewToolsTest : ::testing::Test {
    OverviewToolsTest() {
        auto recorder = std::make_unique<TRecordingDialogs>();
        dialogs = recorder.get();
        previous = SetUserDialogs(std::move(recorder));
        master.Sleep = [](int) {};
        window = std::make_unique<TFormMainKinetra>(master, CreateDocumentFilm);
        window->ProgramDefaultPropertiesFile = dir.filePath(u"program.kfg"_s);
        window->InstallDefaultPropertiesFile = dir.filePath(u"install.kfg"_s);
        window->resize(1600, 1000);
        window->show();
        QApplication::processEvents();
        window->OpenFilm(writeFilm(dir.filePath(u"wall.fid"_s)), {});
        QApplication::processEvents();
        child = window->ActiveChild();
    }
    ~OverviewToolsTest() override {
        window.reset();
        SetUserDialogs(std::move(previous));
    }
    TOverviewTools& tools() const {
        return *window->findChild<TOverviewTools*>(QString(), Qt::FindDirectChildrenOnly);
    }

    QTemporaryDir dir;
    TFilmMaster master;
    TRecordingDialogs* dialogs = nullptr;
    std::unique_ptr<TUserDialogs> previous;
    std::unique_ptr<TFormMainKinetra> window;
    TMDIChild* child = nullptr;
};

} // namespace

TEST_F(OverviewToolsTest, OpensPerFilmKeepsClassesAndMovesTheFilmToARow) {
    ASSERT_NE(child, nullptr);
    QAction* command = window->Command(u"actComponentOverview"_s);
    ASSERT_NE(command, nullptr);
    EXPECT_TRUE(window->menuBar()->findChild<QMenu*>(u"mniEdit"_s)->actions().contains(command));
    EXPECT_TRUE(window->findChild<QToolBar*>(u"ToolBar"_s)->actions().contains(command));
    EXPECT_FALSE(command->icon().isNull());

    command->trigger();
    TFormComponentOverview* form = tools().Overview(child);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    ASSERT_TRUE(waitForEnd(*form));
    ASSERT_EQ(form->Summaries().size(), 2u);

    std::vector<int> selected;
    QObject::connect(&tools(), &TOverviewTools::ElementSelected,
                     [&](TMDIChild*, int element) { selected.push_back(element); });
    const double worst = TComponentOverview::WorstDate(form->Summaries()[0]);
    ASSERT_GT(form->Summaries()[0].Mould.MaximumIndex, 0); // the mould's date, not the start
    form->ChooseRow(0);
    TFilmCanvas* canvas = child->Canvas().FilmCanvas();
    EXPECT_NEAR(canvas->Source->CurrentDate(), worst, 1e-6);
    EXPECT_EQ(selected, std::vector<int>{1});
    // The timeline follows the row's element.
    const TTimeline* timeline = window->findChild<TTimeline*>();
    EXPECT_TRUE(timeline->Scanning() || (timeline->Track() && timeline->Track()->Element == 1));

    // A second call raises the same window; a class chosen is there when the film's overview
    // opens again.
    command->trigger();
    EXPECT_EQ(tools().Overview(child), form);
    form->SetRowClass(1, MouldSensitivity::Resistant);
    ASSERT_TRUE(waitForEnd(*form));
    form->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(tools().Overview(child), nullptr);
    command->trigger();
    form = tools().Overview(child);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(waitForEnd(*form));
    ASSERT_EQ(form->Summaries().size(), 2u);
    EXPECT_EQ(form->Summaries()[1].Position.Mould.SpeedClass, MouldSensitivity::Resistant);
    EXPECT_EQ(form->Summaries()[0].Position.Mould.SpeedClass, MouldSensitivity::Sensitive);

    // The overview goes with its film.
    const QPointer<TFormComponentOverview> watched = form;
    child->close();
    // The document window goes, then its overview.
    for (int round = 0; round < 2; ++round)
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
    EXPECT_TRUE(dialogs->Messages.isEmpty()) << dialogs->Messages.join(u'\n').toStdString();
}
