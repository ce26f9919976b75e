/*
 * Drives a real main window through its commands, forwarded command lines, dropped files and a TCP
 * listener, and checks windows, messages and enabling. Films come from a factory in the fixture
 * that hands out FakeFilm objects, so that opening can be made to fail and a film can have as many
 * steps as a test needs. Dialogs go to a recorder: a test sets the answers before a command and
 * reads the messages afterwards. A play runs inside the command that starts it, so tests step in
 * through the hooks of the film master.
 */
#include "app/MainWindow.h"

#include "TcpClient.h"

#include "FakeFilm.h"
#include "QtPrinters.h"
#include "app/FilmControl.h"
#include "app/FilmView.h"
#include "app/HelpMenu.h"
#include "app/MDIChild.h"
#include "app/MainWindowCommands.h"
#include "app/UserDialogs.h"
#include "picture/FilmMaster.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace kinetra;
using kinetra::test::FakeFilm;
using kinetra::test::RunClients;
using kinetra::test::TalkToListener;

namespace {

// steps and failuresLeft take effect at the next film opened and the master's hooks at the next
// play, so a test sets them first. dir and master are declared before window and so outlive it.
struct MainWindowFixture : ::testing::Test {
    MainWindowFixture() {
        auto recorder = std::make_unique<TRecordingDialogs>();
        dialogs = recorder.get();
        previous = SetUserDialogs(std::move(recorder));
        master.Sleep = [](int) {};
        window = std::make_unique<TFormMainKinetra>(
            master, [this](const QString& fileName) -> std::unique_ptr<TDocumentFilm> {
                // Counted before the throw, so failed tries count too.
                ++factoryCalls;
                if (failuresLeft > 0) {
                    // Each failure uses itself up: a value of 1 fails the first try and lets the
                    // second pass, a value of 2 fails two tries.
                    --failuresLeft;
                    throw std::runtime_error("damaged film " + fileName.toStdString());
                }
                auto film = std::make_unique<FakeFilm>(fileName, steps);
                // The film is made, but its source reports itself as not valid: a failure without
                // an exception and so without a reason text.
                if (fileName.contains(QStringLiteral("invalid")))
                    film->Source().Valid = false;
                // The film is handed over to the window; lastFilm is a plain pointer to the latest
                // one made and is stale once its window has gone.
                lastFilm = film.get();
                return film;
            });
        // Both defaults files lie in the temporary folder and do not exist until a test creates
        // them, so films normally open without any settings file.
        window->ProgramDefaultPropertiesFile = dir.filePath(QStringLiteral("program.kfg"));
        window->InstallDefaultPropertiesFile = dir.filePath(QStringLiteral("install.kfg"));
        window->resize(1600, 1000);
        window->show();
        QApplication::processEvents();
    }
    ~MainWindowFixture() override {
        // The window holds a reference to this fixture through its factory and may still use the
        // dialogs, so it goes before the previous dialogs are put back.
        window.reset();
        SetUserDialogs(std::move(previous));
    }
    // Creates an empty file, or empties one of that name, because OpenFilm turns down names that
    // do not exist before it asks the factory. A folder in the name must exist already.
    QString file(const QString& name) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return path;
    }
    void flushDeletes() {
        // processEvents leaves deferred deletes alone when no event loop runs, so they are sent by
        // hand; otherwise a closed window could still be found among the children.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    QTemporaryDir dir;
    TFilmMaster master;
    TRecordingDialogs* dialogs = nullptr;
    std::unique_ptr<TUserDialogs> previous;
    std::unique_ptr<TFormMainKinetra> window;
    int steps = 10;
    int failuresLeft = 0;
    int factoryCalls = 0;
    FakeFilm* lastFilm = nullptr;
};

} // namespace

TEST_F(MainWindowFixture, CommandsAreEnabledByActivityAndActiveWindow) {
    const QStringList alwaysEnabled = {
        QStringLiteral("actOpen"),           QStringLiteral("actExit"),
        QStringLiteral("actCascade"),        QStringLiteral("actTileHorizontally"),
        QStringLiteral("actTileVertically"), QStringLiteral("actMinimizeAll"),
        QStringLiteral("actArrangeAll")};
    // The states are passed in by hand, without any play. Close needs an idle activity and an open
    // window; the other commands checked here need neither.
    auto check = [&](bool closeEnabled) {
        EXPECT_EQ(window->Command(QStringLiteral("actClose"))->isEnabled(), closeEnabled);
        for (const QString& name : alwaysEnabled)
            EXPECT_TRUE(window->Command(name)->isEnabled()) << name.toStdString();
    };
    window->StateChanged(kAllAtEnd, kIdle);
    check(false);
    window->OpenFilm(file(QStringLiteral("wall.fid")), {});
    ASSERT_EQ(window->Children().size(), 1u);
    check(true);
    TMDIChild* child = window->Children()[0];
    window->StateChanged(kPositionBetween, kPlayingForward);
    check(false);
    EXPECT_EQ(child->minimumSize(), child->maximumSize()); // no resizing while playing
    window->StateChanged(kPositionBetween, kBusy);
    check(false);
    window->StateChanged(kAllAtEnd, kIdle);
    check(true);
    EXPECT_NE(child->minimumSize(), child->maximumSize());
    EXPECT_TRUE(window->Command(QStringLiteral("actProperties"))->isEnabled());
}

TEST_F(MainWindowFixture, CaseIdentifiersFindWindowsAgain) {
    const QString path = file(QStringLiteral("wall.fid"));
    window->OpenFilm(path, {});
    // Without a case identifier each opening makes a window of its own, even for the same file,
    // and an empty identifier finds none of them.
    window->OpenFilm(path, {});
    EXPECT_EQ(window->Children().size(), 2u);
    EXPECT_EQ(window->FindFilmWindow({}), nullptr);
    window->OpenFilm(path, QStringLiteral("Case7"));
    window->OpenFilm(path, QStringLiteral("Case7"));
    EXPECT_EQ(window->Children().size(), 3u);
    // Two openings without a case and one for Case7 make three films; the second Case7 opening
    // found its window and asked for no film.
    EXPECT_EQ(factoryCalls, 3);
    ASSERT_NE(window->FindFilmWindow(QStringLiteral("Case7")), nullptr);
    // Case identifiers are compared with their letter case, whereas action names such as NEWDATA
    // below are not.
    EXPECT_EQ(window->FindFilmWindow(QStringLiteral("case7")), nullptr);
    // A second start's "newdata" refreshes the case's window in place (#35); "closed" closes
    // it; without a case nothing closes.
    window->HandleForwardedCommandLine(
        QStringLiteral("\"%1\" /CaseID=Case7 /Action=NEWDATA").arg(path));
    flushDeletes();
    EXPECT_EQ(window->Children().size(), 3u);
    window->HandleForwardedCommandLine(QStringLiteral("\"%1\" /Action=closed").arg(path));
    flushDeletes();
    EXPECT_EQ(window->Children().size(), 3u);
    window->HandleForwardedCommandLine(
        QStringLiteral("\"%1\" /CaseID=Case7 /Action=Closed").arg(path));
    flushDeletes();
    EXPECT_EQ(window->Children().size(), 2u);
    EXPECT_EQ(window->FindFilmWindow(QStringLiteral("Case7")), nullptr);
    window->HandleForwardedCommandLine(QStringLiteral("\"%1\" /CaseID=Case7").arg(path));
    EXPECT_EQ(window->Children().size(), 3u);
    EXPECT_TRUE(dialogs->Messages.isEmpty());
}

TEST_F(MainWindowFixture, FilmsThatCannotBeOpenedGiveOneMessage) {
    const QString missing = dir.filePath(QStringLiteral("gone.fid"));
    window->OpenFilm(missing, {});
    window->OpenFilm(dir.filePath(QStringLiteral("gone.dat")), {});
    EXPECT_EQ(factoryCalls, 0);
    // One failure is retried; two give the reader's text for result folders.
    failuresLeft = 1;
    // The first try uses up the one failure, the second opens the film, and no message is left
    // behind.
    window->OpenFilm(file(QStringLiteral("busy.fid")), {});
    EXPECT_EQ(window->Children().size(), 1u);
    failuresLeft = 2;
    const QString damaged = file(QStringLiteral("damaged.dat"));
    // Both tries fail. A third would succeed, since the counter is then at 0, so the window count
    // of 1 below also shows that none is made.
    window->OpenFilm(damaged, {});
    window->OpenFilm(file(QStringLiteral("invalid.fex")), {});
    EXPECT_EQ(window->Children().size(), 1u);
    failuresLeft = 2;
    const QString broken = file(QStringLiteral("broken.fid"));
    window->OpenFilm(broken, {});
    // #21: the reader's reason is part of the warning.
    const QStringList expected = {
        QStringLiteral("unable to open File\n") + missing + QStringLiteral("\nFile not found"),
        QStringLiteral("Error: File not found"),
        QStringLiteral("Error: damaged film ") + damaged,
        QStringLiteral("unable to open File\n") + dir.filePath(QStringLiteral("invalid.fex")),
        QStringLiteral("unable to open File\n") + broken + QStringLiteral("\ndamaged film ") +
            broken,
    };
    EXPECT_EQ(dialogs->Messages, expected);
    EXPECT_EQ(dialogs->Warnings, expected);
}

TEST_F(MainWindowFixture, DisplaySettingsComeFromTheFirstFileThatLoads) {
    file(QStringLiteral("bad.KFG"));
    file(QStringLiteral("program.kfg"));
    file(QStringLiteral("install.kfg"));
    window->OpenFilm(file(QStringLiteral("bad.fid")), {});
    ASSERT_NE(lastFilm, nullptr);
    // The film's own file is found despite its upper-case extension and is tried first. It does
    // not load, so program.kfg follows; the search ends there, and install.kfg is not tried.
    EXPECT_EQ(lastFilm->PropertiesTried,
              QStringList({dir.filePath(QStringLiteral("bad.KFG")),
                           dir.filePath(QStringLiteral("program.kfg"))}));
    QFile::remove(dir.filePath(QStringLiteral("program.kfg")));
    window->OpenFilm(file(QStringLiteral("plain.fid")), {});
    // plain.fid has no settings file of its own and program.kfg is gone. Files that do not exist
    // are not tried, so install.kfg is the sole attempt.
    EXPECT_EQ(lastFilm->PropertiesTried,
              QStringList({dir.filePath(QStringLiteral("install.kfg"))}));
}

TEST_F(MainWindowFixture, DocumentWindowCaptionSizeHelpAndPicks) {
    QDir(dir.path()).mkdir(QStringLiteral("help"));
    file(QStringLiteral("help/5050.html"));
    // Points the search for help pages at the folder just made. The variable is removed again
    // further down because the environment is shared by the whole test program.
    qputenv("KINETRA_HELP_DIR", dir.filePath(QStringLiteral("help")).toUtf8());
    const QString path = file(QStringLiteral("wall.fid"));
    window->OpenFilm(path, {});
    window->OpenFilm(file(QStringLiteral("scratch.tmp")), {});
    const std::vector<TMDIChild*> children = window->Children();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]->windowTitle(), QStringLiteral("wall.fid"));
    EXPECT_EQ(children[1]->windowTitle(), QStringLiteral("Film title"));
    EXPECT_EQ(children[0]->View()->size(), QSize(857, 600));
    EXPECT_EQ(lastFilm->Picture().size(), QSize(857, 600));

    children[1]->View()->setFocus();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(children[1]->View(), &f1);
    ASSERT_EQ(dialogs->Documents.size(), 1);
    EXPECT_TRUE(dialogs->Documents[0].endsWith(QStringLiteral("/help/5050.html")));
    qunsetenv("KINETRA_HELP_DIR");

    // Activating another window ends a pick on the one left.
    auto* second = static_cast<FakeFilm*>(&children[1]->Canvas());
    // Earlier changes of the active window may have cancelled picks already, so the increase
    // counts and not the number itself.
    const int before = second->CancelledPicks;
    window->MdiArea()->setActiveSubWindow(children[0]);
    EXPECT_GT(second->CancelledPicks, before);
}

// #21: every document window lies inside the MDI area, however small the frame.
TEST_F(MainWindowFixture, NewWindowsOpenInsideTheArea) {
    window->resize(900, 600);
    QApplication::processEvents();
    // The area is read after the events have settled the layout; before that it could still be the
    // area of the frame at 1600 × 1000.
    const QRect area = window->MdiArea()->viewport()->rect();
    for (int i = 0; i < 4; ++i)
        window->OpenFilm(file(QStringLiteral("f%1.fid").arg(i)), {});
    for (TMDIChild* child : window->Children())
        EXPECT_TRUE(area.contains(child->geometry())) << child->windowTitle().toStdString();
}

// #21: Cascade keeps every window at the film's picture size, each one title bar further on.
TEST_F(MainWindowFixture, CascadeKeepsThePictureSize) {
    window->OpenFilm(file(QStringLiteral("a.fid")), {});
    window->OpenFilm(file(QStringLiteral("b.fid")), {});
    // Tiling first gives both windows other sizes, so that the check below shows Cascade restoring
    // the picture size and not just leaving it alone.
    window->TileVertically();
    window->Command(QStringLiteral("actCascade"))->trigger();
    const std::vector<TMDIChild*> children = window->Children();
    ASSERT_EQ(children.size(), 2u);
    const QRect area = window->MdiArea()->viewport()->rect();
    for (TMDIChild* child : children) {
        EXPECT_EQ(child->View()->size(), QSize(857, 600));
        EXPECT_TRUE(area.contains(child->geometry()));
    }
    const QPoint step = children[1]->pos() - children[0]->pos();
    EXPECT_GT(step.y(), 10);
    EXPECT_EQ(step.x(), step.y());
    EXPECT_EQ(window->ActiveChild(), children[1]);
}

// #21: a film opened while another window is maximised comes up maximised over the whole area and
// gets the picture size when it is restored.
TEST_F(MainWindowFixture, OpeningWhileMaximised) {
    window->OpenFilm(file(QStringLiteral("a.fid")), {});
    window->Children()[0]->showMaximized();
    window->OpenFilm(file(QStringLiteral("b.fid")), {});
    TMDIChild* second = window->ActiveChild();
    ASSERT_EQ(window->Children().size(), 2u);
    ASSERT_EQ(second, window->Children()[1]);
    EXPECT_TRUE(second->isMaximized());
    EXPECT_EQ(second->geometry(), window->MdiArea()->viewport()->rect());
    second->showNormal();
    EXPECT_EQ(second->View()->size(), QSize(857, 600));
}

// #21: the open dialog offers every file and starts in the folder of the last film opened.
TEST_F(MainWindowFixture, OpenDialogOffersAllFilesAndTheLastFolder) {
    QDir(dir.path()).mkdir(QStringLiteral("runs"));
    // The recorder returns these as the user's choice. An emptied list stands for Cancel, so the
    // second opening merely shows which folder is offered.
    dialogs->FilesToOpen = {file(QStringLiteral("runs/run.tmp"))};
    window->Command(QStringLiteral("actOpen"))->trigger();
    dialogs->FilesToOpen.clear();
    window->Command(QStringLiteral("actOpen"))->trigger();
    ASSERT_EQ(dialogs->OpenFolders.size(), 2);
    EXPECT_EQ(dialogs->OpenFolders[0], QString());
    EXPECT_EQ(dialogs->OpenFolders[1], dir.filePath(QStringLiteral("runs")));
    EXPECT_TRUE(dialogs->OpenFilters[0].endsWith(QStringLiteral("|All files|*")));
    // The filter is a text of name and pattern pairs split by "|"; QtNameFilters turns the pair
    // "All files|*" into "All files (*)".
    EXPECT_TRUE(QtNameFilters(dialogs->OpenFilters[0]).contains(QStringLiteral("All files (*)")));
    // #30: films being written (".tmp") are among the films.
    EXPECT_TRUE(dialogs->OpenFilters[0].startsWith(
        QStringLiteral("All TAVO-Films|*.fid;*.dat;*.fex;*.tmp|")));
    EXPECT_TRUE(
        QtNameFilters(dialogs->OpenFilters[0]).contains(QStringLiteral("Temporary Films (*.tmp)")));
}

// #21: Ctrl+F4 closes the active document window.
TEST_F(MainWindowFixture, ControlF4ClosesTheActiveWindow) {
    window->OpenFilm(file(QStringLiteral("a.fid")), {});
    window->OpenFilm(file(QStringLiteral("b.fid")), {});
    // Qt runs a shortcut only in the active window, so the frame is made active before the key is
    // sent.
    QApplication::setActiveWindow(window.get());
    TMDIChild* active = window->ActiveChild();
    QTest::keyClick(active->View(), Qt::Key_F4, Qt::ControlModifier);
    flushDeletes();
    ASSERT_EQ(window->Children().size(), 1u);
    // The closed window has been deleted by now, so its pointer may be compared but not followed.
    EXPECT_NE(window->Children()[0], active);
}

// #21: the tool bar shows our glyphs on 24 × 24 buttons, no text, and the hints as tool tips.
TEST_F(MainWindowFixture, ToolBarButtonsAreGlyphsWithToolTips) {
    const auto* bar = window->findChild<QToolBar*>(QStringLiteral("ToolBar"));
    ASSERT_NE(bar, nullptr);
    int buttons = 0;
    for (const QToolButton* button : bar->findChildren<QToolButton*>()) {
        const QAction* action = button->defaultAction();
        if (!action || !button->isVisible())
            continue;
        ++buttons;
        const std::string name = action->objectName().toStdString();
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly) << name;
        EXPECT_FALSE(action->icon().isNull()) << name;
        EXPECT_FALSE(button->toolTip().isEmpty()) << name;
        EXPECT_EQ(button->size(), QSize(24, 24)) << name;
    }
    // Without a minimum the loop above could pass on an empty tool bar.
    EXPECT_GE(buttons, 4);
    EXPECT_EQ(window->Command(QStringLiteral("actOpen"))->toolTip(), QStringLiteral("Open"));
}

TEST_F(MainWindowFixture, DroppedFilesOpen) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file(QStringLiteral("a.fid"))),
                  QUrl::fromLocalFile(file(QStringLiteral("b.fid")))});
    // The event keeps a plain pointer to data, which therefore has to live as long. The drop
    // itself is tested through OpenDroppedFiles, not through a drop event.
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    window->OpenDroppedFiles(data.urls());
    EXPECT_EQ(window->Children().size(), 2u);
}

TEST_F(MainWindowFixture, AnyPlayCommandStopsAPlay) {
    // A hundred steps keep the play from ending on its own before the hook stops it.
    steps = 100;
    window->OpenFilm(file(QStringLiteral("a.fid")), {});
    FakeFilm* film = lastFilm;
    int frames = 0;
    // The play loop calls this hook as it goes from step to step, so the command arrives in the
    // middle of the play, on its third round.
    master.ProcessEvents = [&] {
        if (++frames == 3)
            window->Command(QStringLiteral("actPlayForwardStep"))->trigger(); // F7
    };
    window->Command(QStringLiteral("actPlayForward"))->trigger(); // F8
    EXPECT_FALSE(master.Playing);
    // Three rounds give step 3. F7 ends the play and does not step on as well, or the film would
    // be at 4.
    EXPECT_EQ(film->Step(), 3);
    EXPECT_TRUE(window->FilmControl()->spbForwardStep->isEnabled());
    frames = 0;
    master.ProcessEvents = [&] {
        if (++frames == 2)
            window->Command(QStringLiteral("actPlayReset"))->trigger(); // F4
    };
    window->FilmControl()->spbBackward->click();
    // From step 3, two rounds back lead to step 1. The reset command ends the play here and does
    // not go on to step 0.
    EXPECT_EQ(film->Step(), 1);
    // Opening a film during a play stops it and opens once the play ended.
    frames = 0;
    const QString other = file(QStringLiteral("b.fid"));
    master.ProcessEvents = [&] {
        if (++frames == 2)
            window->OpenFilm(other, {});
    };
    // trigger returns once the play has stopped. The film asked for is opened later, from the
    // event loop, so there is still one window at this point.
    window->Command(QStringLiteral("actPlayForward"))->trigger();
    EXPECT_EQ(window->Children().size(), 1u);
    // The hook before this one refers to variables of this test, while master outlives them, so
    // one without captures takes its place.
    master.ProcessEvents = [] { QApplication::processEvents(); };
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 200 && window->Children().size() < 2)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(window->Children().size(), 2u);
}

TEST_F(MainWindowFixture, StatusBarHasFivePanels) {
    // The fields are at least as wide as the classic ones, wider where their texts need it
    // (#30); the spacers between them keep theirs.
    const int widths[5] = {230, 15, 120, 15, 50};
    for (int i = 0; i < 5; ++i) {
        if (i % 2 == 1)
            EXPECT_EQ(window->StatusPanel(i)->width(), widths[i]);
        else
            EXPECT_GE(window->StatusPanel(i)->width(), widths[i]);
    }
}

TEST_F(MainWindowFixture, SavePropertiesItemsFollowTheFilmKindAndActivity) {
    QAction* forFilm = window->Command(QStringLiteral("mniSaveForActiveFilm"));
    QAction* asDefault = window->Command(QStringLiteral("mniSaveAsDefault"));
    ASSERT_NE(forFilm, nullptr);
    ASSERT_NE(asDefault, nullptr);
    EXPECT_EQ(forFilm->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    EXPECT_EQ(asDefault->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+S")));
    window->StateChanged(kAllAtStart, kIdle);
    EXPECT_FALSE(forFilm->isEnabled());
    EXPECT_FALSE(asDefault->isEnabled());

    // Saving for the film itself is offered for .fid films, in either letter case; saving as
    // default is offered for each kind listed.
    const struct {
        const char* name;
        bool forActiveFilm;
    } cases[] = {{"wall.fid", true},
                 {"WALL.FID", true},
                 {"export.fex", false},
                 {"scratch.tmp", false},
                 {"Pointte1.dat", false}};
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        window->OpenFilm(file(name), {});
        ASSERT_EQ(window->ActiveChild()->FileName, dir.filePath(name));
        EXPECT_EQ(forFilm->isEnabled(), c.forActiveFilm) << c.name;
        EXPECT_TRUE(asDefault->isEnabled()) << c.name;
        window->StateChanged(kPositionBetween, kPlayingForward);
        EXPECT_FALSE(forFilm->isEnabled()) << c.name;
        EXPECT_FALSE(asDefault->isEnabled()) << c.name;
        window->StateChanged(kPositionBetween, kIdle);
        EXPECT_EQ(forFilm->isEnabled(), c.forActiveFilm) << c.name;
    }
    // Switching the active window re-evaluates the item.
    window->MdiArea()->setActiveSubWindow(window->Children()[0]);
    // The first window holds wall.fid, while the one active before held Pointte1.dat, for which
    // the item was disabled.
    EXPECT_TRUE(forFilm->isEnabled());
}

TEST_F(MainWindowFixture, SavePropertiesForActiveFilmWritesBesideTheFilm) {
    const QString film = file(QStringLiteral("wall.fid"));
    window->OpenFilm(film, {});
    FakeFilm* opened = lastFilm;
    window->Command(QStringLiteral("mniSaveForActiveFilm"))->trigger();
    const QString path = dir.filePath(QStringLiteral("wall.kfg"));
    EXPECT_EQ(opened->PropertiesSaved, QStringList{path});
    EXPECT_EQ(dialogs->Messages,
              QStringList{QStringLiteral("Properties of active film saved in file:\n") + path});

    // A failed save is one message naming the file, not a success.
    dialogs->Messages.clear();
    opened->FailSaving = true;
    window->SavePropertiesForActiveFilm();
    EXPECT_EQ(dialogs->Messages, QStringList{QStringLiteral("cannot write ") + path});
}

TEST_F(MainWindowFixture, DefaultPropertiesAreWrittenOnlyAfterOk) {
    window->OpenFilm(file(QStringLiteral("wall.fid")), {});
    FakeFilm* opened = lastFilm;
    const QString question = QStringLiteral("Save active properties as default properties ?\n"
                                            "File: ") +
                             window->InstallDefaultPropertiesFile;
    dialogs->ConfirmAnswer = false;
    window->Command(QStringLiteral("mniSaveAsDefault"))->trigger();
    EXPECT_EQ(dialogs->Messages, QStringList{question});
    EXPECT_EQ(dialogs->Captions, QStringList{QStringLiteral("Kinetra")});
    EXPECT_TRUE(opened->PropertiesSaved.isEmpty());
    EXPECT_FALSE(QFile::exists(window->InstallDefaultPropertiesFile));

    dialogs->Messages.clear();
    dialogs->ConfirmAnswer = true;
    window->Command(QStringLiteral("mniSaveAsDefault"))->trigger();
    // After OK the question is still the sole message: success is not reported, unlike when saving
    // for the active film.
    EXPECT_EQ(dialogs->Messages, QStringList{question});
    EXPECT_EQ(opened->PropertiesSaved, QStringList{window->InstallDefaultPropertiesFile});
    EXPECT_TRUE(QFile::exists(window->InstallDefaultPropertiesFile));
}

TEST_F(MainWindowFixture, OpenedFilmsBecomeRecentFilms) {
    ASSERT_NE(window->ReOpenList(), nullptr);
    QMenu* menu = window->findChild<QAction*>(QStringLiteral("mniReopen"))->menu();
    // The path is read from the entry's data and not from its text, where an "&" as in "R&D" marks
    // a shortcut letter. The menu must hold at least one entry, since value(0) is null for an
    // empty list.
    const auto newest = [menu] { return menu->actions().value(0)->data().toString(); };
    const QString kept = file(QStringLiteral("R&D wall.fid"));
    const QString gone = file(QStringLiteral("gone.fid"));
    window->OpenFilm(gone, {});
    window->OpenFilm(kept, {});
    // Just the first entry is looked at, because the list is kept in settings that the whole test
    // program shares and may hold films of earlier tests.
    EXPECT_EQ(newest(), kept);
    // Temporary films and films that do not open stay out.
    window->OpenFilm(file(QStringLiteral("scratch.tmp")), {});
    window->OpenFilm(dir.filePath(QStringLiteral("missing.fid")), {});
    EXPECT_EQ(newest(), kept);

    // A recent film that is gone gives the opening message; the others still open.
    QFile::remove(gone);
    for (QAction* action : menu->actions())
        if (action->data().toString() == gone)
            action->trigger();
    // The opening message names the file, then the reader's reason.
    EXPECT_TRUE(dialogs->Messages.value(dialogs->Messages.size() - 1)
                    .startsWith(QStringLiteral("unable to open File\n") + gone + u'\n'))
        << dialogs->Messages.value(dialogs->Messages.size() - 1).toStdString();
    const size_t before = window->Children().size();
    menu->actions().value(0)->trigger();
    EXPECT_EQ(window->Children().size(), before + 1);
    EXPECT_EQ(window->Children().back()->FileName, kept);
}

TEST_F(MainWindowFixture, ListenerCommandsActOnTheWindow) {
    // The play at the end must still be running when the client's command arrives, hence so many
    // steps.
    steps = 100000;
    // Port 0 lets the system choose a free port; the clients then get its number from the server.
    TTCPServer server(0, MainWindowCommands(*window));
    ASSERT_TRUE(server.IsListening());
    const QString path = file(QStringLiteral("Mixed Case.fid"));
    const QByteArray sent = path.toUtf8();
    // windows is the total after the line, not the change. The opening line comes first and last
    // and leads to 1 and then 2 windows, since without a case it does not reuse the one already
    // there.
    const struct {
        QByteArray line;
        QByteArray reply;
        size_t windows;
    } cases[] = {
        {"#0:" + sent + '\n', "", 1},   // opened as sent, letter case and all
        {"#1:" + sent + '\n', "OK", 1}, // no case identifier: closes nothing
        {"#3:" + sent + '\n', "OK", 1}, // "newdata" (#35): refreshes in place
        {"#4:" + sent + '\n', "", 1},   {"x0:" + sent + '\n', "", 1},
        {"#0;" + sent + '\n', "", 1},   {"#0\n", "", 1},
        {"#0:" + sent + '\n', "", 2},
    };
    for (const auto& c : cases) {
        QByteArray received;
        ASSERT_TRUE(RunClients([&] { received = TalkToListener(server.Port(), c.line); }));
        // Each line is acknowledged, even one that is malformed or has an unknown digit; such a
        // line gets nothing after that and leaves the windows as they are.
        EXPECT_EQ(received, "#ACK#\n" + c.reply) << c.line.toStdString();
        EXPECT_EQ(window->Children().size(), c.windows) << c.line.toStdString();
    }
    EXPECT_EQ(window->Children().back()->FileName, path);
    EXPECT_TRUE(dialogs->Messages.isEmpty());

    // Quitting while the films play stops them: the play loop is what serves the command.
    master.Sleep = [](int) { QThread::msleep(1); };
    // The client starts before the play because trigger does not return until the play has
    // stopped. It is joined while server and the window it talks to still exist.
    std::thread client([&] { TalkToListener(server.Port(), "#2:\n"); });
    window->Command(QStringLiteral("actPlayForward"))->trigger();
    client.join();
    EXPECT_FALSE(master.Playing);
    EXPECT_FALSE(window->isVisible());
    EXPECT_LT(lastFilm->Step(), steps - 1);
}

TEST_F(MainWindowFixture, HelpMenuOpensThePages) {
    QMenu* help = window->findChild<QMenu*>(QStringLiteral("mniHelp"));
    ASSERT_NE(help, nullptr);
    QStringList captions;
    for (const QAction* action : help->actions())
        captions << action->text();
    EXPECT_EQ(captions, QStringList({QStringLiteral("&Contents"), QStringLiteral("Film &window"),
                                     QStringLiteral("Film &properties"), QString(),
                                     QStringLiteral("More Information..."), QString(),
                                     QStringLiteral("&About...")}));
    QDir(dir.path()).mkdir(QStringLiteral("help"));
    for (const char* page : {"index", "5050", "5060", "result-analysis"})
        file(QStringLiteral("help/%1.html").arg(QLatin1StringView(page)));
    qputenv("KINETRA_HELP_DIR", dir.filePath(QStringLiteral("help")).toUtf8());
    // The loop follows the order of the menu, so Documents[0] belongs to the first entry and
    // Documents[3] to "More Information...". The separators and About are passed over, which
    // leaves the four pages.
    for (QAction* action : help->actions())
        if (!action->isSeparator() && action->objectName() != QStringLiteral("actAbout"))
            action->trigger();
    ASSERT_EQ(dialogs->Documents.size(), 4);
    EXPECT_TRUE(dialogs->Documents[0].endsWith(QStringLiteral("/help/index.html")));
    EXPECT_TRUE(dialogs->Documents[3].endsWith(QStringLiteral("/help/result-analysis.html")));
    EXPECT_TRUE(dialogs->Messages.isEmpty());

    // From here on the recorder reports that a document could not be opened. The page itself is
    // still found, so the message names the file.
    dialogs->DocumentOpens = false;
    help->findChild<QAction*>(QStringLiteral("mniMoreInformation"))->trigger();
    const QString page = QUrl(dialogs->Documents.last()).toLocalFile();
    EXPECT_EQ(dialogs->Messages, QStringList(QStringLiteral("File: \"") + page +
                                             QStringLiteral("\" can not be opened.")));
    qunsetenv("KINETRA_HELP_DIR");
}

// #30: the build tree holds the help pages where an installation does; a page that is not found
// is said with the folders searched, one that does not open too.
TEST_F(MainWindowFixture, HelpPagesAreFoundOrTheSearchIsSaid) {
    qunsetenv("KINETRA_HELP_DIR");
    for (const char* page : {"index", "5050", "5060", "result-analysis"})
        EXPECT_FALSE(THelpMenu::PagePath(QString::fromLatin1(page)).isEmpty()) << page;
    EXPECT_TRUE(THelpMenu::OpenPage(QStringLiteral("index"), window.get()));
    EXPECT_TRUE(dialogs->Messages.isEmpty());

    qputenv("KINETRA_HELP_DIR", dir.filePath(QStringLiteral("nowhere")).toUtf8());
    EXPECT_FALSE(THelpMenu::OpenPage(QStringLiteral("missing"), window.get()));
    ASSERT_EQ(dialogs->Warnings.size(), 1);
    const QString said = dialogs->Warnings[0];
    EXPECT_TRUE(said.contains(QStringLiteral("missing.html"))) << said.toStdString();
    // HelpFolders is asked while the variable is still set, so that it gives the same folders as
    // the search that failed; the variable is removed after that.
    for (const QString& folder : THelpMenu::HelpFolders())
        EXPECT_TRUE(said.contains(folder)) << said.toStdString();
    qunsetenv("KINETRA_HELP_DIR");

    dialogs->DocumentOpens = false;
    EXPECT_FALSE(THelpMenu::OpenPage(QStringLiteral("index"), window.get()));
    ASSERT_EQ(dialogs->Warnings.size(), 2);
    EXPECT_TRUE(dialogs->Warnings[1].contains(THelpMenu::PagePath(QStringLiteral("index"))));
}

TEST_F(MainWindowFixture, SynchroniseByDateIsAWindowCommandRememberedForTheNextStart) { // #17
    QAction* sync = window->FilmControl()->SyncAction();
    QMenu* windowMenu = nullptr;
    for (QAction* entry : window->menuBar()->actions())
        if (entry->text() == QStringLiteral("&Window"))
            windowMenu = entry->menu();
    ASSERT_NE(windowMenu, nullptr);
    EXPECT_TRUE(windowMenu->actions().contains(sync));
    // The menu entry and the button share one QAction, so they cannot show different states.
    EXPECT_EQ(window->FilmControl()->spbSync->defaultAction(), sync);
    EXPECT_FALSE(sync->isChecked());
    EXPECT_FALSE(master.SyncByDate());
    sync->trigger();
    EXPECT_TRUE(master.SyncByDate());

    window.reset();
    // This master has never been told to synchronise, so what it reports below must come from the
    // remembered setting.
    TFilmMaster nextMaster;
    {
        TFormMainKinetra next(nextMaster, {});
        EXPECT_TRUE(next.FilmControl()->SyncAction()->isChecked());
        EXPECT_TRUE(nextMaster.SyncByDate());
        // Switching off must be remembered as well, which the third window shows. The second
        // window is destroyed at the end of the block, as at the end of a program run.
        next.FilmControl()->SyncAction()->trigger();
    }
    TFormMainKinetra afterwards(nextMaster, {});
    EXPECT_FALSE(afterwards.FilmControl()->SyncAction()->isChecked());
}

// #34: "Compare" puts the active film and the next ones of the window list side by side, at
// most four, in columns of the area's full height, synchronised by date.
TEST_F(MainWindowFixture, CompareLaysOutFilmsInColumns) {
    QAction* compare = window->Command(QStringLiteral("actCompare"));
    ASSERT_NE(compare, nullptr);
    window->OpenFilm(file(QStringLiteral("a.fid")), {});
    EXPECT_FALSE(compare->isEnabled());
    for (const char* name : {"b.fid", "c.fid", "d.fid", "e.fid"})
        window->OpenFilm(file(QString::fromLatin1(name)), {});
    EXPECT_TRUE(compare->isEnabled());
    const std::vector<TMDIChild*> children = window->Children();
    ASSERT_EQ(children.size(), 5u);
    // From the fourth film on, the window list wraps round: d, e, a, b; c gives way.
    window->MdiArea()->setActiveSubWindow(children[3]);
    QApplication::processEvents(); // the frame's layout settles, as before a user's command
    compare->trigger();
    QApplication::processEvents();

    EXPECT_TRUE(master.SyncByDate());
    EXPECT_TRUE(children[2]->isMinimized());
    EXPECT_EQ(window->ActiveChild(), children[3]);
    const QRect area = window->MdiArea()->viewport()->rect();
    // The division drops the remainder, so the columns are equally wide and up to 3 pixels stay
    // free on the right: an area 1595 wide gives 398 each and 3 left over.
    const int share = area.width() / 4;
    // The columns stand from left to right in the order of the window list, a, b, d, e, and not in
    // the order d, e, a, b in which the films were picked.
    const TMDIChild* columns[] = {children[0], children[1], children[3], children[4]};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(columns[i]->isMinimized());
        EXPECT_EQ(columns[i]->geometry(), QRect(i * share, 0, share, area.height()));
    }
}
