#include "app/MainWindow.h"

#include "FakeFilm.h"
#include "QtPrinters.h"
#include "app/FilmControl.h"
#include "app/FilmView.h"
#include "app/MDIChild.h"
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
#include <QMimeData>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace kinetra;
using kinetra::test::FakeFilm;

namespace {

struct MainWindowFixture : ::testing::Test {
    MainWindowFixture() {
        auto recorder = std::make_unique<TRecordingDialogs>();
        dialogs = recorder.get();
        previous = SetUserDialogs(std::move(recorder));
        master.Sleep = [](int) {};
        window = std::make_unique<TFormMainKinetra>(
            master, [this](const QString& fileName) -> std::unique_ptr<TDocumentFilm> {
                ++factoryCalls;
                if (failuresLeft > 0) {
                    --failuresLeft;
                    throw std::runtime_error("damaged film " + fileName.toStdString());
                }
                auto film = std::make_unique<FakeFilm>(fileName, steps);
                if (fileName.contains(QStringLiteral("invalid")))
                    film->Source().Valid = false;
                lastFilm = film.get();
                return film;
            });
        window->ProgramDefaultPropertiesFile = dir.filePath(QStringLiteral("program.kfg"));
        window->InstallDefaultPropertiesFile = dir.filePath(QStringLiteral("install.kfg"));
        window->resize(1600, 1000);
        window->show();
        QApplication::processEvents();
    }
    ~MainWindowFixture() override {
        window.reset();
        SetUserDialogs(std::move(previous));
    }
    QString file(const QString& name) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return path;
    }
    void flushDeletes() {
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
    window->OpenFilm(path, {});
    EXPECT_EQ(window->Children().size(), 2u);
    EXPECT_EQ(window->FindFilmWindow({}), nullptr);
    window->OpenFilm(path, QStringLiteral("Case7"));
    window->OpenFilm(path, QStringLiteral("Case7"));
    EXPECT_EQ(window->Children().size(), 3u);
    EXPECT_EQ(factoryCalls, 3);
    ASSERT_NE(window->FindFilmWindow(QStringLiteral("Case7")), nullptr);
    EXPECT_EQ(window->FindFilmWindow(QStringLiteral("case7")), nullptr);
    // A second start's "newdata" closes the case's window; without a case nothing closes.
    window->HandleForwardedCommandLine(QStringLiteral("\"%1\" /Action=newdata").arg(path));
    flushDeletes();
    EXPECT_EQ(window->Children().size(), 3u);
    window->HandleForwardedCommandLine(
        QStringLiteral("\"%1\" /CaseID=Case7 /Action=NEWDATA").arg(path));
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
    window->OpenFilm(file(QStringLiteral("busy.fid")), {});
    EXPECT_EQ(window->Children().size(), 1u);
    failuresLeft = 2;
    const QString damaged = file(QStringLiteral("damaged.dat"));
    window->OpenFilm(damaged, {});
    window->OpenFilm(file(QStringLiteral("invalid.fex")), {});
    EXPECT_EQ(window->Children().size(), 1u);
    const QStringList expected = {
        QStringLiteral("unable to open File\n") + missing,
        QStringLiteral("Error: File not found"),
        QStringLiteral("Error: damaged film ") + damaged,
        QStringLiteral("unable to open File\n") + dir.filePath(QStringLiteral("invalid.fex")),
    };
    EXPECT_EQ(dialogs->Messages, expected);
}

TEST_F(MainWindowFixture, DisplaySettingsComeFromTheFirstFileThatLoads) {
    file(QStringLiteral("bad.KFG"));
    file(QStringLiteral("program.kfg"));
    file(QStringLiteral("install.kfg"));
    window->OpenFilm(file(QStringLiteral("bad.fid")), {});
    ASSERT_NE(lastFilm, nullptr);
    EXPECT_EQ(lastFilm->PropertiesTried,
              QStringList({dir.filePath(QStringLiteral("bad.KFG")),
                           dir.filePath(QStringLiteral("program.kfg"))}));
    QFile::remove(dir.filePath(QStringLiteral("program.kfg")));
    window->OpenFilm(file(QStringLiteral("plain.fid")), {});
    EXPECT_EQ(lastFilm->PropertiesTried,
              QStringList({dir.filePath(QStringLiteral("install.kfg"))}));
}

TEST_F(MainWindowFixture, DocumentWindowCaptionSizeHelpAndPicks) {
    QDir(dir.path()).mkdir(QStringLiteral("help"));
    file(QStringLiteral("help/5050.html"));
    qputenv("KINETRA_HELP_DIR", dir.filePath(QStringLiteral("help")).toUtf8());
    const QString path = file(QStringLiteral("wall.fid"));
    window->OpenFilm(path, {});
    window->OpenFilm(file(QStringLiteral("scratch.tmp")), {});
    const std::vector<TMDIChild*> children = window->Children();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]->windowTitle(), path);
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
    const int before = second->CancelledPicks;
    window->MdiArea()->setActiveSubWindow(children[0]);
    EXPECT_GT(second->CancelledPicks, before);
}

TEST_F(MainWindowFixture, DroppedFilesOpen) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file(QStringLiteral("a.fid"))),
                  QUrl::fromLocalFile(file(QStringLiteral("b.fid")))});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    window->OpenDroppedFiles(data.urls());
    EXPECT_EQ(window->Children().size(), 2u);
}

TEST_F(MainWindowFixture, AnyPlayCommandStopsAPlay) {
    steps = 100;
    window->OpenFilm(file(QStringLiteral("a.fid")), {});
    FakeFilm* film = lastFilm;
    int frames = 0;
    master.ProcessEvents = [&] {
        if (++frames == 3)
            window->Command(QStringLiteral("actPlayForwardStep"))->trigger(); // F7
    };
    window->Command(QStringLiteral("actPlayForward"))->trigger(); // F8
    EXPECT_FALSE(master.Playing);
    EXPECT_EQ(film->Step(), 3);
    EXPECT_TRUE(window->FilmControl()->spbForwardStep->isEnabled());
    frames = 0;
    master.ProcessEvents = [&] {
        if (++frames == 2)
            window->Command(QStringLiteral("actPlayReset"))->trigger(); // F4
    };
    window->FilmControl()->spbBackward->click();
    EXPECT_EQ(film->Step(), 1);
    // Opening a film during a play stops it and opens once the play ended.
    frames = 0;
    const QString other = file(QStringLiteral("b.fid"));
    master.ProcessEvents = [&] {
        if (++frames == 2)
            window->OpenFilm(other, {});
    };
    window->Command(QStringLiteral("actPlayForward"))->trigger();
    EXPECT_EQ(window->Children().size(), 1u);
    master.ProcessEvents = [] { QApplication::processEvents(); };
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 200 && window->Children().size() < 2)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(window->Children().size(), 2u);
}

TEST_F(MainWindowFixture, StatusBarHasFivePanels) {
    const int widths[5] = {230, 15, 120, 15, 50};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(window->StatusPanel(i)->width(), widths[i]);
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
    EXPECT_EQ(dialogs->Messages, QStringList{question});
    EXPECT_EQ(opened->PropertiesSaved, QStringList{window->InstallDefaultPropertiesFile});
    EXPECT_TRUE(QFile::exists(window->InstallDefaultPropertiesFile));
}
