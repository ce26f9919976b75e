/*
 * Checks the menu that hands a place picked in a film to external post-processors. The fixture
 * describes two programs in ini files, points the settings at their folder through the environment
 * and builds the viewer window with fake films. A test sets the pick that the fake film will
 * return, triggers an entry and then looks at three traces: the ranges asked of the film, the XML
 * file written for the program and the arguments the started program recorded. Messages go to a
 * recorder instead of the screen.
 */
#include "app/ResultAnalysisMenu.h"

#include "ArgvRecorder.h"
#include "FakeFilm.h"
#include "QtPrinters.h"
#include "app/MainWindow.h"
#include "app/UserDialogs.h"
#include "handoff/PostProcs.h"
#include "picture/FilmMaster.h"
#include "writers/FIDWriter.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QThread>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace kinetra;
using namespace Qt::StringLiterals;
using kinetra::test::FakeFilm;

namespace {

// Two programs in a post-processor folder (mould growth and a general course over a range),
// both a recorder of their arguments; the viewer window around fake films.
struct ResultAnalysisMenuTest : ::testing::Test {
    // The order matters: ini files and environment come first, then the dialogs, then the window
    // and the menu. The member list is constructed before this body runs, so it can only learn of
    // the programs afterwards.
    ResultAnalysisMenuTest() {
        // Blanks, quotes, an ampersand and $(x) in the folder and program names would be changed
        // or split if the command ever went through a shell.
        const QString folder = dir.filePath(u"Post Proc & $(x)/"_s);
        QDir().mkpath(folder);
        const QString program = test::WriteArgvRecorder(folder + u"record \"args\""_s);
        write(folder + u"ID_2.ini"_s,
              "[ID_2]\nName=Mould\nExeName=" + program.toUtf8() + "\nforKinetra=true\n");
        // Only this program has AreaSelection, which makes its entry ask the film for a range
        // instead of a single place.
        write(folder + u"ID_50.ini"_s, "[ID_50]\nName=Course\nExeName=" + program.toUtf8() +
                                           "\nforKinetra=true\nAreaSelection=true\n");
        write(dir.filePath(u"machine.ini"_s),
              "[Software\\ORB-Software]\nDirPostProc=" + folder.toUtf8() + "\n");
        qputenv("KINETRA_MACHINE_CONFIG", QFile::encodeName(dir.filePath(u"machine.ini"_s)));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(u"data"_s)));
        // The started program inherits this variable, and startedWith reads the same file back.
        qputenv("KINETRA_ARGV_RECORD", QFile::encodeName(record));

        auto recorder = std::make_unique<TRecordingDialogs>();
        // SetUserDialogs takes the ownership, so this plain pointer is valid only until the
        // destructor puts the previous dialogs back.
        dialogs = recorder.get();
        previous = SetUserDialogs(std::move(recorder));
        window = std::make_unique<TFormMainKinetra>(master, [this](const QString& fileName) {
            auto film = std::make_unique<FakeFilm>(fileName, 3);
            // The window owns the film; lastFilm lets a test set the next pick and points to the
            // film opened last.
            lastFilm = film.get();
            return film;
        });
        window->show();
        toolBar = new QToolBar(window.get());
        menu = new TResultAnalysisMenu(*window, list, toolBar, nullptr);
        QApplication::processEvents();
    }
    ~ResultAnalysisMenuTest() override {
        // The window goes while the recorder is still installed, so a message shown on closing
        // cannot reach the previous dialogs.
        window.reset();
        SetUserDialogs(std::move(previous));
    }
    // A function of its own because GoogleTest's ASSERT macros need a void function and cannot
    // stand in a constructor. A failure returns from here only; the constructor carries on.
    static void write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QString openFilm() {
        // The quotes, ampersand and angle brackets are characters that XML and command lines treat
        // specially.
        const QString path = dir.filePath(u"Wand \"A\" & <B>.fid"_s);
        FIDFilm film;
        film.SetLayers({{u"Brick"_s, 10, 4}});
        film.AddStep(0);
        WriteFIDFile(path, film);
        window->OpenFilm(path, {});
        QApplication::processEvents();
        return path;
    }
    QStringList startedWith() const { return test::RecordedArguments(record); }

    QTemporaryDir dir;
    QString record = dir.filePath(u"argv"_s);
    TFilmMaster master;
    TPostProcs list;
    TRecordingDialogs* dialogs = nullptr;
    std::unique_ptr<TUserDialogs> previous;
    std::unique_ptr<TFormMainKinetra> window;
    QToolBar* toolBar = nullptr;
    TResultAnalysisMenu* menu = nullptr;
    FakeFilm* lastFilm = nullptr;
};

TEST_F(ResultAnalysisMenuTest, OneEntryAndButtonPerProgramEnabledWithAFilm) {
    QStringList captions;
    for (const QAction* action : menu->Menu()->actions())
        captions << (action->isSeparator() ? u"-"_s : action->text());
    // The captions come from the Name keys, with ID_2 before ID_50.
    EXPECT_EQ(captions, QStringList({u"Mould"_s, u"Course"_s, u"-"_s, u"More Information..."_s}));
    EXPECT_EQ(toolBar->actions().size(), 3); // a divider, then the two programs
    const QAction* mould = menu->Menu()->actions()[0];
    EXPECT_FALSE(mould->isEnabled());
    openFilm();
    EXPECT_TRUE(mould->isEnabled());
}

TEST_F(ResultAnalysisMenuTest, ARangePickIsHandedToTheProgram) {
    const QString film = openFilm();
    lastFilm->NextPick = TPostProcPick{u"Brick"_s, 1000, 1, 2, 0.025, 0.075, true};
    // Actions count from 0 but the program list from 1, so actions()[1] and Item(2) are both the
    // Course program.
    menu->Menu()->actions()[1]->trigger();
    EXPECT_EQ(lastFilm->PickedRanges, QList<bool>{true});
    const TPostProc& course = list.Item(2);
    EXPECT_EQ(startedWith(), QStringList({course.XmlFileName(), u"/Action=open"_s,
                                          u"/CaseID="_s + list.ProcessIdText + u"_0"_s}));
    EXPECT_TRUE(dialogs->Messages.isEmpty()) << dialogs->Messages.join(u'\n').toStdString();
    QFile xml(course.XmlFileName());
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    // 0.075 is the second depth of the pick above, so the far end of the range reached the file.
    EXPECT_TRUE(xml.readAll().contains("<Depth2>0.075</Depth2>"));
}

// Reports to nobody and asks to cancel at the first step.
class CancellingProgress : public TSilentProgress {
public:
    bool CancelRequested() const override { return true; }
};

TEST_F(ResultAnalysisMenuTest, ACancelledHandOffWritesAndStartsNothing) {
    openFilm();
    // The same pick as in the successful hand-off, so that only the cancelling can make the
    // difference.
    lastFilm->NextPick = TPostProcPick{u"Brick"_s, 1000, 1, 2, 0.025, 0.075, true};
    dialogs->ProgressSink = std::make_unique<CancellingProgress>();
    menu->Menu()->actions()[1]->trigger();
    // A program started by mistake runs in a process of its own; the pause gives it time to leave
    // its record before the check.
    QThread::msleep(200);
    EXPECT_FALSE(QFile::exists(record));
    EXPECT_FALSE(QFile::exists(list.Item(2).XmlFileName()));
}

TEST_F(ResultAnalysisMenuTest, NothingHappensWithoutAPick) {
    openFilm();
    // An empty pick stands for a user who chose no place. The film is still asked once, and
    // without a range, as the Mould program has no AreaSelection.
    lastFilm->NextPick.reset();
    menu->Run(1);
    EXPECT_EQ(lastFilm->PickedRanges, QList<bool>{false});
    QThread::msleep(200);
    EXPECT_FALSE(QFile::exists(record));
    EXPECT_FALSE(QFile::exists(list.Item(1).XmlFileName()));
}

TEST_F(ResultAnalysisMenuTest, MissingGuideGivesAMessage) {
    menu->ShowMoreInformation();
    ASSERT_EQ(dialogs->Messages.size(), 1);
    // Only the end of the message is compared, which leaves the folder of the guide open.
    EXPECT_TRUE(dialogs->Messages[0].contains(u"ResultAnalysis_in_TAVO.pdf\" can not be opened."_s))
        << dialogs->Messages[0].toStdString();
}

} // namespace
