// The film tools of the main window over real film canvases: the date dialog, the mean, the
// exports and their enabling.
#include "app/CanvasFilm.h"

#include "QtPrinters.h"
#include "app/MDIChild.h"
#include "app/MainWindow.h"
#include "app/UserDialogs.h"
#include "common/FilmCalendar.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmExport.h"
#include "picture/FilmMaster.h"
#include "picture/FilmTimeTools.h"
#include "writers/FIDWriter.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kinetra;

namespace {

// Hour 0 of the films written here falls on this day, so a date answer for hour 3 is
// AddFilmHours(3, kStart).
constexpr double kStart = 36892; // 2001-01-01

// Hourly steps with the temperature of element values 5 + step (°C).
QString writeFilm(const QString& path, int steps = 10) {
    FIDFilm film;
    film.Title = QStringLiteral("Test wall");
    film.SetLayers({{QStringLiteral("Brick"), 24, 12, 1800, 0x003050B0},
                    {QStringLiteral("Insulation"), 10, 5, 30, 0x0080E0E0}});
    // Step i stands at hour i with an element value of 5 + i, so one curve value tells which steps
    // went into it: step 6 alone gives 11.
    for (int i = 0; i < steps; ++i)
        film.AddStep(i, 5 + i, 20 + i, 60 + i);
    // The steps lie one hour apart from hour 0 on, so ten of them end at hour 9 and the film
    // reaches exactly the length it announces.
    film.TotalHours = steps - 1;
    film.StartDate = kStart;
    WriteFIDFile(path, film);
    return path;
}

// Runs the film tools on a real main window with films read from a temporary folder. Dialogs are
// answered by a recorder: a test sets the answers first, triggers a command and then reads what
// was asked. master is declared before window because the window is built on it and must not
// outlive it.
struct FilmToolsFixture : ::testing::Test {
    FilmToolsFixture() {
        auto recorder = std::make_unique<TRecordingDialogs>();
        dialogs = recorder.get();
        previous = SetUserDialogs(std::move(recorder));
        master.Sleep = [](int) {};
        window = std::make_unique<TFormMainKinetra>(master, CreateDocumentFilm);
        window->resize(1600, 1000);
        window->show();
        QApplication::processEvents();
    }
    ~FilmToolsFixture() override {
        // The window is destroyed while the recorder is still installed and master still lives, so
        // nothing it does on closing reaches the previous dialogs.
        window.reset();
        SetUserDialogs(std::move(previous));
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // Gives null when no window is active. The canvas belongs to the document window, so the
    // pointer lasts no longer than that window.
    TFilmCanvas* open(const QString& film) {
        window->OpenFilm(film, {});
        QApplication::processEvents();
        TMDIChild* child = window->ActiveChild();
        return child ? child->Canvas().FilmCanvas() : nullptr;
    }
    void trigger(const QString& name) {
        QAction* action = window->Command(name);
        ASSERT_NE(action, nullptr) << name.toStdString();
        // QAction::trigger does nothing on a disabled action, so without this check a command that
        // is wrongly disabled would look like one without effect. A failing ASSERT leaves just
        // this helper; the calling test runs on.
        ASSERT_TRUE(action->isEnabled()) << name.toStdString();
        action->trigger();
    }
    float hour(const TFilmCanvas& canvas) const { return canvas.Source->Values[kSlotTime]; }

    QTemporaryDir dir;
    TFilmMaster master;
    TRecordingDialogs* dialogs = nullptr;
    std::unique_ptr<TUserDialogs> previous;
    std::unique_ptr<TFormMainKinetra> window;
};

} // namespace

TEST_F(FilmToolsFixture, JumpMeanAndDeleteHistory) {
    TFilmCanvas* canvas = open(writeFilm(path(QStringLiteral("wall.fid"))));
    ASSERT_NE(canvas, nullptr);
    dialogs->FilmDateAnswer = AddFilmHours(3, kStart);
    trigger(QStringLiteral("actJumpTo"));
    EXPECT_EQ(hour(*canvas), 3.0f);

    dialogs->FilmDateAnswer = AddFilmHours(5, kStart);
    // The averaging begins at the step shown, hour 3, and an answer of hour 5 ends at hour 6, so
    // four steps count: 8, 9, 10 and 11, whose mean is 9.5.
    trigger(QStringLiteral("actMeanTo"));
    EXPECT_EQ(hour(*canvas), 6.0f);
    EXPECT_EQ(canvas->MeanCount, 4);
    EXPECT_DOUBLE_EQ(canvas->HeatGraph->FirstCurve->Values[0], 5 + 4.5);
    EXPECT_EQ(dialogs->DateTitles,
              (QStringList{QStringLiteral("Jump To ..."), QStringLiteral("Mean Up To ...")}));
    // The mean must leave the window idle again, since the commands triggered next are disabled
    // while films play.
    EXPECT_EQ(window->Activity, int(kIdle));

    // Deleting the history leaves the film at hour 6 but drops the steps averaged before: the
    // curve shows step 6 alone, 5 + 6 = 11.
    trigger(QStringLiteral("actDelHist"));
    EXPECT_EQ(canvas->MeanCount, 1);
    EXPECT_DOUBLE_EQ(canvas->HeatGraph->FirstCurve->Values[0], 5 + 6);

    // Cancel in the date dialog: nothing moves.
    dialogs->FilmDateAnswer = 0;
    trigger(QStringLiteral("actJumpTo"));
    EXPECT_EQ(hour(*canvas), 6.0f);

    // At the end of every film there is nothing left to average.
    dialogs->FilmDateAnswer = EndOfFilmDate;
    trigger(QStringLiteral("actJumpTo"));
    EXPECT_EQ(hour(*canvas), 9.0f);
    // A jump can still go back from the last step, so its enabling must not be tied to that of the
    // mean.
    EXPECT_FALSE(window->Command(QStringLiteral("actMeanTo"))->isEnabled());
    EXPECT_TRUE(window->Command(QStringLiteral("actJumpTo"))->isEnabled());
}

TEST_F(FilmToolsFixture, CommandsNeedAnActiveIdleFilm) {
    for (const char* name : {"actJumpTo", "actMeanTo", "actDelHist"})
        EXPECT_FALSE(window->Command(QString::fromLatin1(name))->isEnabled()) << name;
    open(writeFilm(path(QStringLiteral("wall.fid"))));
    // Notify just announces the activity; no play runs, so the enabling can be checked in between
    // while the film opened above stays active.
    master.Notify(kPlayingForward);
    for (const char* name : {"actJumpTo", "actMeanTo", "actDelHist"})
        EXPECT_FALSE(window->Command(QString::fromLatin1(name))->isEnabled()) << name;
    master.Notify(kIdle);
    for (const char* name : {"actJumpTo", "actMeanTo", "actDelHist"})
        EXPECT_TRUE(window->Command(QString::fromLatin1(name))->isEnabled()) << name;
}

namespace {

// A file that cannot be opened reads as empty, so an export that was not written fails the
// comparison with its non-empty expected bytes.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(FilmToolsFixture, ProfilePictureClipboardAndPrint) {
    const QString film = writeFilm(path(QStringLiteral("wall.fid")));
    TFilmCanvas* canvas = open(film);
    ASSERT_NE(canvas, nullptr);

    // A name typed without extension gets ".asc"; the dialog starts beside the film.
    dialogs->FileToSave = path(QStringLiteral("profile"));
    trigger(QStringLiteral("actExportProfile"));
    EXPECT_EQ(readAll(path(QStringLiteral("profile.asc"))), TimestepFileBytes(*canvas));
    ASSERT_EQ(dialogs->SaveDialogs.size(), 1);
    EXPECT_EQ(dialogs->SaveDialogs[0].value(1), QStringLiteral("ASC-File (*.asc)|*.asc"));
    EXPECT_EQ(dialogs->SaveDialogs[0].value(3), path(QStringLiteral("wall.asc")));

    dialogs->FileToSave = path(QStringLiteral("picture.bmp"));
    trigger(QStringLiteral("actExportPicture"));
    // QImage counts pictures of different formats as unequal, so the loaded file is brought to the
    // RGB32 of the canvas bitmap before comparing.
    EXPECT_EQ(QImage(path(QStringLiteral("picture.bmp"))).convertToFormat(QImage::Format_RGB32),
              canvas->Bitmap);
    EXPECT_EQ(dialogs->SaveDialogs[1].value(0), QStringLiteral("Save Timestep as ..."));
    EXPECT_EQ(dialogs->SaveDialogs[1].value(3), path(QStringLiteral("wall")));
    dialogs->FileToSave = path(QStringLiteral("picture.png"));
    trigger(QStringLiteral("actExportPicture"));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("picture.png"))));
    ASSERT_EQ(dialogs->Messages.size(), 1);
    EXPECT_TRUE(dialogs->Messages[0].startsWith(path(QStringLiteral("picture.png"))));

    trigger(QStringLiteral("actExportPictureClipboard"));
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
              canvas->Bitmap);

    // The print goes to a PDF whose page holds the picture as one image of its size.
    dialogs->PrintFile = path(QStringLiteral("print.pdf"));
    trigger(QStringLiteral("actPrint"));
    const QByteArray pdf = readAll(dialogs->PrintFile);
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_TRUE(pdf.contains("/Subtype /Image"));
    EXPECT_TRUE(pdf.contains("/Width " + QByteArray::number(canvas->Bitmap.width())));
    EXPECT_TRUE(pdf.contains("/Height " + QByteArray::number(canvas->Bitmap.height())));
    // The blank or line end after "/Type /Page" keeps the page tree's "/Type /Pages" out of the
    // count.
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "),
              1);
}

TEST_F(FilmToolsFixture, ExportFilmCopiesATemporaryFilmWithItsSettings) {
    open(writeFilm(path(QStringLiteral("wall.fid"))));
    EXPECT_FALSE(window->Command(QStringLiteral("mniExportFilm"))->isEnabled());
    const QString temporary = writeFilm(path(QStringLiteral("Export.tmp")));
    open(temporary);
    ASSERT_TRUE(window->Command(QStringLiteral("mniExportFilm"))->isEnabled());

    dialogs->FileToSave = path(QStringLiteral("kept.fid"));
    trigger(QStringLiteral("mniExportFilm"));
    EXPECT_EQ(readAll(path(QStringLiteral("kept.fid"))), readAll(temporary));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("kept.kfg"))));
    ASSERT_EQ(dialogs->Messages.size(), 1);
    EXPECT_EQ(dialogs->Messages[0], QStringLiteral("Film exported to file:\n") +
                                        path(QStringLiteral("kept.fid")) + u'\n' +
                                        path(QStringLiteral("kept.kfg")));

    // A copy that fails names both files and never claims success.
    dialogs->FileToSave = path(QStringLiteral("missing/kept.fid"));
    // The folder "missing" was never created, so the copy cannot be written.
    trigger(QStringLiteral("mniExportFilm"));
    ASSERT_EQ(dialogs->Messages.size(), 2);
    EXPECT_FALSE(dialogs->Messages[1].startsWith(QStringLiteral("Film exported")));
    EXPECT_TRUE(dialogs->Messages[1].contains(path(QStringLiteral("missing/kept.fid"))));
    EXPECT_TRUE(dialogs->Messages[1].contains(path(QStringLiteral("missing/kept.kfg"))));
}

TEST_F(FilmToolsFixture, PropertiesCommandOpensTheDialogForTheActiveFilm) {
    EXPECT_FALSE(window->Command(QStringLiteral("actProperties"))->isEnabled());
    TFilmCanvas* canvas = open(writeFilm(path(QStringLiteral("wall.fid"))));
    TFilmCanvas* edited = nullptr;
    // The recorder passes on the canvas it was given, so identities can be compared: the dialog
    // must work on the very canvas of the active window, not on a copy.
    dialogs->OnFilmProperties = [&](TFilmCanvas& c) { edited = &c; };
    trigger(QStringLiteral("actProperties"));
    EXPECT_EQ(edited, canvas);
}
