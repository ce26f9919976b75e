// The viewer's document windows over real film canvases: display settings files found in the
// fallback order change the picture and the window, the save commands write real files, and the
// film tools work on the active film.
#include "app/CanvasFilm.h"

#include "AviContents.h"
#include "QtPrinters.h"
#include "app/DestroyedWindowFilter.h"
#include "app/FilmView.h"
#include "app/MDIChild.h"
#include "app/MainWindow.h"
#include "app/Timeline.h"
#include "app/UserDialogs.h"
#include "common/FilmCalendar.h"
#include "common/FilmDisplay.h"
#include "common/NumberFormat.h"
#include "export/ExportProvenance.h"
#include "export/FilmExport.h"
#include "film/FilmDifference.h"
#include "picture/CourseData.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmGraph.h"
#include "picture/FilmKurve.h"
#include "picture/FilmMaster.h"
#include "picture/FilmTimeTools.h"
#include "platform/SettingsStore.h"
#include "tools/FormAviExport.h"
#include "tools/FormCourse.h"
#include "tools/FormFilmProperties.h"
#include "tools/FormJump.h"
#include "tools/FormMouldRisk.h"
#include "tools/FormTimeDepthMap.h"
#include "tools/TimeDepthMapView.h"
#include "writers/FIDWriter.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kinetra;

namespace {

// Hourly steps from 2001-01-01 with element temperatures of 5 + step (°C).
QString writeFilm(const QString& path, int steps = 5) {
    // Builds the standard film of these tests: two layers with 12 + 5 = 17 elements. Every element
    // of a step has the same values, so an expected value follows from the hour alone, whichever
    // element is looked at.
    FIDFilm film;
    film.Title = QStringLiteral("Test wall");
    film.SetLayers({{QStringLiteral("Brick"), 24, 12, 1800, 0x003050B0},
                    {QStringLiteral("Insulation"), 10, 5, 30, 0x0080E0E0}});
    for (int i = 0; i < steps; ++i)
        film.AddStep(i, 5 + i, 20 + i, 60 + i);
    // Hours count from 0, so 5 steps end at hour 4 and 10 steps at hour 9.
    film.TotalHours = steps - 1;
    film.StartDate = 36892; // 2001-01-01
    WriteFIDFile(path, film);
    return path;
}

// A settings file written by a headless canvas of `film`.
void writeSettings(const QString& film, const QString& path, bool si, QSize size) {
    // The canvas needs no window. It lives just long enough to take the units and size and save
    // them; `film` must already exist, since the canvas is created from it.
    std::unique_ptr<TFilmCanvas> canvas = TFilmCanvas::CreateFromFile(film);
    canvas->SetSIUnits(si);
    canvas->Resize(size.width(), size.height());
    canvas->SaveFilmProperties(path);
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives the same empty result as an empty file, so callers that
    // need content check for it.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A complete main window over a temporary folder, with recorded dialogs in place of real ones. A
// test sets the answers in `dialogs`, triggers commands by name, and then reads the recorder, the
// canvas or the files written.
struct CanvasFilmFixture : ::testing::Test {
    CanvasFilmFixture() {
        auto recorder = std::make_unique<TRecordingDialogs>();
        // Kept as a plain pointer because ownership moves to SetUserDialogs on the next line; it
        // stays valid while this recorder is installed.
        dialogs = recorder.get();
        previous = SetUserDialogs(std::move(recorder));
        // Waiting is replaced by a function that returns at once, so playback costs no real time.
        master.Sleep = [](int) {};
        window = std::make_unique<TFormMainKinetra>(master, CreateDocumentFilm);
        // Both default settings files point into the temporary folder and don't exist until a test
        // writes them, so settings on the machine cannot change a result.
        window->ProgramDefaultPropertiesFile = path(QStringLiteral("program.kfg"));
        window->InstallDefaultPropertiesFile = path(QStringLiteral("install.kfg"));
        window->resize(1600, 1000);
        window->show();
        QApplication::processEvents();
    }
    ~CanvasFilmFixture() override {
        // The window goes first, while the recorder is still installed, so that whatever closing
        // it asks or reports does not reach the previous dialogs.
        window.reset();
        SetUserDialogs(std::move(previous));
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    TMDIChild* open(const QString& film) {
        // Checks that exactly one window was added, then relies on the new window being the active
        // one. The check is an EXPECT because a fatal assertion cannot be used in a function that
        // returns a value.
        const size_t before = window->Children().size();
        window->OpenFilm(film, {});
        QApplication::processEvents();
        EXPECT_EQ(window->Children().size(), before + 1);
        return window->ActiveChild();
    }
    TFilmCanvas* openCanvas(const QString& film) {
        TMDIChild* child = open(film);
        return child ? child->Canvas().FilmCanvas() : nullptr;
    }
    void trigger(const QString& name) {
        // A disabled action would ignore the trigger and the test would fail later for no visible
        // reason, so both conditions are checked here. A fatal assertion leaves just this helper;
        // the calling test runs on.
        QAction* action = window->Command(name);
        ASSERT_NE(action, nullptr) << name.toStdString();
        ASSERT_TRUE(action->isEnabled()) << name.toStdString();
        action->trigger();
    }
    // Byte 0 of the settings the film would save now: its unit system.
    bool savedSI(TMDIChild* child) {
        // Asks the film by saving it: the probe file is overwritten at each call, and a first byte
        // other than 0 means SI.
        const QString probe = path(QStringLiteral("probe.kfg"));
        child->Canvas().SaveFilmProperties(probe);
        const QByteArray bytes = readAll(probe);
        EXPECT_FALSE(bytes.isEmpty());
        return !bytes.isEmpty() && bytes[0] != 0;
    }

    QTemporaryDir dir;
    TFilmMaster master;
    TRecordingDialogs* dialogs = nullptr;
    std::unique_ptr<TUserDialogs> previous;
    std::unique_ptr<TFormMainKinetra> window;
};

} // namespace

// #21: while the user drags a zoom rectangle the view shows it, inverted over the picture, and
// the picture itself stays as drawn.
TEST_F(CanvasFilmFixture, ZoomRectangleIsDrawnOnTheViewWhileDragging) {
    TMDIChild* child = open(writeFilm(path(QStringLiteral("wall.fid"))));
    ASSERT_NE(child, nullptr);
    QWidget* view = child->View();
    TDocumentFilm& film = child->Canvas();
    // A deep copy, so that later drawing into the film's picture cannot change what it is compared
    // with.
    const QImage before = film.Picture().copy();
    const auto rgb = [](const QImage& image, int x, int y) {
        // The top byte is alpha and may differ between the grabbed view and the picture, so only
        // the colour is compared.
        return image.pixel(x, y) & 0x00ffffff;
    };
    film.MouseDown(Qt::LeftButton, 304, 110);
    film.MouseMove(588, 150);
    EXPECT_EQ(film.Picture(), before);
    const QImage shown = view->grab().toImage();
    // A dotted outline: about every third pixel of each edge is inverted, nothing else.
    const auto invertedOnRow = [&](int y, int x1, int x2) {
        // Counts the pixels whose colour is the exact inverse of the picture's, for example
        // 0x003050B0 shown as 0x00CFAF4F.
        int count = 0;
        for (int x = x1; x <= x2; ++x)
            count += rgb(shown, x, y) == (rgb(before, x, y) ^ 0x00ffffffu) ? 1 : 0;
        return count;
    };
    // The edge from 304 to 588 covers 285 pixels, and a third of them is 95; the limit of 80
    // leaves room for where the dots fall.
    EXPECT_GT(invertedOnRow(110, 304, 588), 80);
    EXPECT_GT(invertedOnRow(150, 304, 588), 80);
    // Row 130 lies between the two horizontal edges, and 306 to 586 stays clear of the vertical
    // edges at 304 and 588, so nothing may be inverted here.
    EXPECT_EQ(invertedOnRow(130, 306, 586), 0);
    film.MouseUp(Qt::LeftButton, 588, 150);
    // After the release the view must show the picture without an outline. Both sides are
    // converted because images of different formats never compare equal.
    EXPECT_EQ(view->grab().toImage().convertToFormat(QImage::Format_RGB32),
              film.Picture().convertToFormat(QImage::Format_RGB32));
}

TEST_F(CanvasFilmFixture, SettingsBesideTheFilmChangeUnitsAndWindowSize) {
    const QString plain = writeFilm(path(QStringLiteral("plain.fid")));
    const QString wall = writeFilm(path(QStringLiteral("wall.fid")));
    // The settings lie beside the film under its base name, so they apply to wall.fid and not to
    // plain.fid, which opens with the defaults. The size is the default one, which leaves the
    // units as the difference between the two windows.
    writeSettings(wall, path(QStringLiteral("wall.kfg")), false, QSize(857, 600));

    TMDIChild* si = open(plain);
    TMDIChild* ip = open(wall);
    ASSERT_TRUE(si && ip);
    EXPECT_TRUE(savedSI(si));
    EXPECT_FALSE(savedSI(ip));
    EXPECT_EQ(ip->View()->size(), QSize(857, 600));
    // Same film data and size, other units: other axis texts.
    ASSERT_EQ(si->Canvas().Picture().size(), ip->Canvas().Picture().size());
    EXPECT_NE(si->Canvas().Picture(), ip->Canvas().Picture());

    // The stored client size reaches the window, and through it the picture.
    writeSettings(wall, path(QStringLiteral("wall.kfg")), true, QSize(640, 420));
    TMDIChild* sized = open(wall);
    ASSERT_TRUE(sized);
    EXPECT_EQ(sized->View()->size(), QSize(640, 420));
    EXPECT_EQ(sized->Canvas().Picture().size(), QSize(640, 420));
}

TEST_F(CanvasFilmFixture, ASettingsFileThatFailsCountsAsAbsent) {
    const QString wall = writeFilm(path(QStringLiteral("wall.fid")));
    QFile truncated(path(QStringLiteral("wall.kfg")));
    ASSERT_TRUE(truncated.open(QIODevice::WriteOnly));
    // Twenty bytes are too few for a settings file. Their first byte is 1, which would mean SI, so
    // the IP units expected below also show that nothing was taken from the broken file.
    truncated.write(QByteArray(20, '\1'));
    truncated.close();
    // The next file in the fallback order differs from the defaults in both units and size, so it
    // can be recognised in the opened window.
    writeSettings(wall, window->ProgramDefaultPropertiesFile, false, QSize(700, 500));
    TMDIChild* child = open(wall);
    ASSERT_TRUE(child);
    EXPECT_FALSE(savedSI(child));
    EXPECT_EQ(child->View()->size(), QSize(700, 500));

    // Only the installation default left.
    QFile::remove(path(QStringLiteral("wall.kfg")));
    // The program default is moved, not copied, which leaves the installation default as the last
    // file to be found.
    QFile::rename(window->ProgramDefaultPropertiesFile, window->InstallDefaultPropertiesFile);
    child = open(wall);
    ASSERT_TRUE(child);
    EXPECT_FALSE(savedSI(child));
    // A settings file that cannot be read is passed over silently, in both openings above.
    EXPECT_TRUE(dialogs->Messages.isEmpty());
}

TEST_F(CanvasFilmFixture, AMaximisedWindowIsStoredAndRestoredToItsNormalSize) {
    const QString wall = writeFilm(path(QStringLiteral("wall.fid")));
    TMDIChild* child = open(wall);
    ASSERT_TRUE(child);
    // Maximised before saving, so the file has to hold two things: the maximised state and the
    // normal size underneath it.
    child->showMaximized();
    QApplication::processEvents();
    window->SavePropertiesForActiveFilm();
    const QString saved = path(QStringLiteral("wall.kfg"));
    EXPECT_EQ(dialogs->Messages,
              QStringList{QStringLiteral("Properties of active film saved in file:\n") + saved});
    const QByteArray bytes = readAll(saved);
    ASSERT_GT(bytes.size(), 48);
    // This byte is expected to be 1 for a window saved while maximised; the length check above
    // keeps the access in range.
    EXPECT_EQ(bytes[48], 1);

    child->close();
    // Carries out the deferred deletion of the closed window now, so that open() counts the
    // children without it.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    child = open(wall);
    ASSERT_TRUE(child);
    EXPECT_TRUE(child->isMaximized());
    child->showNormal();
    QApplication::processEvents();
    // Leaving the maximised state must bring back the size the window had before, not the size of
    // the area it filled.
    EXPECT_EQ(child->View()->size(), QSize(857, 600));
}

TEST_F(CanvasFilmFixture, NoResizeFromASettingsFileWhilePlaying) {
    const QString wall = writeFilm(path(QStringLiteral("wall.fid")));
    TMDIChild* child = open(wall);
    ASSERT_TRUE(child);
    // The flag is set directly, without a playback. The same call is made with the flag set and
    // cleared, so the flag alone explains why the first one has no effect.
    master.Playing = true;
    child->SetClientSize(500, 400);
    master.Playing = false;
    EXPECT_EQ(child->View()->size(), QSize(857, 600));
    child->SetClientSize(500, 400);
    EXPECT_EQ(child->View()->size(), QSize(500, 400));
}

namespace {

// Looks at a play key at every step of a long tool.
struct PlayKeyProbe : TSilentProgress {
    explicit PlayKeyProbe(const QAction& key)
        : key(key) {}
    void SetProgress(double) override {
        // The total matters as well: without it, zero enabled steps could also mean that the tool
        // never reported progress.
        ++steps;
        enabledSteps += key.isEnabled() ? 1 : 0;
    }
    const QAction& key;
    int steps = 0;
    int enabledSteps = 0;
};

} // namespace

// The film tools of the main window over real canvases: the date dialog, the mean, the exports
// and their enabling.
TEST_F(CanvasFilmFixture, JumpMeanAndDeleteHistory) {
    TFilmCanvas* canvas = openCanvas(writeFilm(path(QStringLiteral("wall.fid")), 10));
    ASSERT_NE(canvas, nullptr);
    // The answer is a film date, days since 1899-12-30, so hour 3 is given as three hours after
    // the start date 36892.
    dialogs->FilmDateAnswer = AddFilmHours(3, 36892);
    trigger(QStringLiteral("actJumpTo"));
    EXPECT_EQ(canvas->Source->Values[kSlotTime], 3.0f);

    dialogs->FilmDateAnswer = AddFilmHours(5, 36892);
    // A play key pressed while the mean runs does not move the film it averages.
    auto probe = std::make_unique<PlayKeyProbe>(*window->Command(QStringLiteral("actPlayForward")));
    // The reference is taken before the probe moves into the recorder, and is valid as long as the
    // recorder keeps this sink.
    const PlayKeyProbe& seen = *probe;
    dialogs->ProgressSink = std::move(probe);
    trigger(QStringLiteral("actMeanTo"));
    EXPECT_EQ(seen.enabledSteps, 0);
    // From hour 3 the film takes three steps and stands at hour 6, one step past the date asked
    // for. With the starting step that makes four averaged steps: (3 + 4 + 5 + 6) / 4 = 4.5, hence
    // a mean temperature of 5 + 4.5.
    EXPECT_EQ(seen.steps, 3);
    EXPECT_TRUE(window->Command(QStringLiteral("actPlayForward"))->isEnabled());
    EXPECT_EQ(canvas->Source->Values[kSlotTime], 6.0f);
    EXPECT_EQ(canvas->MeanCount, 4);
    EXPECT_DOUBLE_EQ(canvas->HeatGraph->FirstCurve->Values[0], 5 + 4.5);
    EXPECT_EQ(dialogs->DateTitles,
              (QStringList{QStringLiteral("Jump To ..."), QStringLiteral("Mean Up To ...")}));
    EXPECT_EQ(window->Activity, int(kIdle));

    trigger(QStringLiteral("actDelHist"));
    // Without history the curve shows the current step alone: hour 6, so 5 + 6 degrees.
    EXPECT_EQ(canvas->MeanCount, 1);
    EXPECT_DOUBLE_EQ(canvas->HeatGraph->FirstCurve->Values[0], 5 + 6);

    // Cancel in the date dialog: nothing moves.
    dialogs->FilmDateAnswer = 0;
    trigger(QStringLiteral("actJumpTo"));
    EXPECT_EQ(canvas->Source->Values[kSlotTime], 6.0f);

    // At the end of every film there is nothing left to average.
    dialogs->FilmDateAnswer = EndOfFilmDate;
    trigger(QStringLiteral("actJumpTo"));
    EXPECT_EQ(canvas->Source->Values[kSlotTime], 9.0f);
    // Averaging needs steps ahead of the current one, while a jump can also go back and so stays
    // possible.
    EXPECT_FALSE(window->Command(QStringLiteral("actMeanTo"))->isEnabled());
    EXPECT_TRUE(window->Command(QStringLiteral("actJumpTo"))->isEnabled());
}

TEST_F(CanvasFilmFixture, CommandsNeedAnActiveIdleFilm) {
    // The same three commands are checked in three states: no film open, a film playing, and a
    // film idle. They are enabled in the last state only.
    for (const char* name : {"actJumpTo", "actMeanTo", "actDelHist"})
        EXPECT_FALSE(window->Command(QString::fromLatin1(name))->isEnabled()) << name;
    openCanvas(writeFilm(path(QStringLiteral("wall.fid")), 10));
    // Announces the activity without starting a playback, so the film doesn't move and the state
    // is the only thing that changes.
    master.Notify(kPlayingForward);
    for (const char* name : {"actJumpTo", "actMeanTo", "actDelHist"})
        EXPECT_FALSE(window->Command(QString::fromLatin1(name))->isEnabled()) << name;
    master.Notify(kIdle);
    for (const char* name : {"actJumpTo", "actMeanTo", "actDelHist"})
        EXPECT_TRUE(window->Command(QString::fromLatin1(name))->isEnabled()) << name;
}

TEST_F(CanvasFilmFixture, ProfilePictureClipboardAndPrint) {
    const QString film = writeFilm(path(QStringLiteral("wall.fid")), 10);
    TFilmCanvas* canvas = openCanvas(film);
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
    // BMP keeps every pixel, so the file can be compared exactly with the canvas. It is converted
    // first because image equality also covers the format.
    EXPECT_EQ(QImage(path(QStringLiteral("picture.bmp"))).convertToFormat(QImage::Format_RGB32),
              canvas->Bitmap);
    EXPECT_EQ(dialogs->SaveDialogs[1].value(0), QStringLiteral("Save Timestep as ..."));
    // Unlike the profile, the picture is proposed without an extension; the extension typed by the
    // user selects the format.
    EXPECT_EQ(dialogs->SaveDialogs[1].value(3), path(QStringLiteral("wall")));
    dialogs->FileToSave = path(QStringLiteral("picture.jpg"));
    trigger(QStringLiteral("actExportPicture"));
    // JPEG is refused: no file may appear, and the message has to begin with the path that was
    // asked for.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("picture.jpg"))));
    ASSERT_EQ(dialogs->Messages.size(), 1);
    EXPECT_TRUE(dialogs->Messages[0].startsWith(path(QStringLiteral("picture.jpg"))));
    // PNG, SVG and PDF say where they came from; "@2x" asks for double density.
    dialogs->FileToSave = path(QStringLiteral("picture@2x.png"));
    trigger(QStringLiteral("actExportPicture"));
    EXPECT_EQ(QImage(path(QStringLiteral("picture@2x.png"))).size(), canvas->Bitmap.size() * 2);
    EXPECT_EQ(ReadExportProvenance(path(QStringLiteral("picture@2x.png"))).Film,
              QFileInfo(film).absoluteFilePath());
    dialogs->FileToSave = path(QStringLiteral("picture.svg"));
    trigger(QStringLiteral("actExportPicture"));
    // The name carries no "@2x", so the scale stays 1.
    EXPECT_EQ(ReadExportProvenance(path(QStringLiteral("picture.svg"))).Scale, 1);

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
    // "/Type /Page" is also the start of "/Type /Pages", the page tree, so only matches followed
    // by a line end or a space are counted as pages.
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "),
              1);
}

TEST_F(CanvasFilmFixture, ExportFilmCopiesATemporaryFilmWithItsSettings) {
    openCanvas(writeFilm(path(QStringLiteral("wall.fid")), 10));
    // wall.fid is an ordinary film, for which the command stays disabled; with Export.tmp as the
    // active film it becomes available.
    EXPECT_FALSE(window->Command(QStringLiteral("mniExportFilm"))->isEnabled());
    const QString temporary = writeFilm(path(QStringLiteral("Export.tmp")));
    openCanvas(temporary);
    ASSERT_TRUE(window->Command(QStringLiteral("mniExportFilm"))->isEnabled());

    dialogs->FileToSave = path(QStringLiteral("kept.fid"));
    trigger(QStringLiteral("mniExportFilm"));
    // The film has to be copied byte for byte, and its settings go beside the copy under the same
    // base name.
    EXPECT_EQ(readAll(path(QStringLiteral("kept.fid"))), readAll(temporary));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("kept.kfg"))));
    ASSERT_EQ(dialogs->Messages.size(), 1);
    EXPECT_EQ(dialogs->Messages[0], QStringLiteral("Film exported to file:\n") +
                                        path(QStringLiteral("kept.fid")) + u'\n' +
                                        path(QStringLiteral("kept.kfg")));
    // The copy is a film of its own: it becomes the newest recent film.
    QMenu* recent = window->findChild<QAction*>(QStringLiteral("mniReopen"))->menu();
    EXPECT_EQ(recent->actions().value(0)->data().toString(), path(QStringLiteral("kept.fid")));

    // A copy that fails names both files and never claims success.
    dialogs->FileToSave = path(QStringLiteral("missing/kept.fid"));
    trigger(QStringLiteral("mniExportFilm"));
    ASSERT_EQ(dialogs->Messages.size(), 2);
    EXPECT_FALSE(dialogs->Messages[1].startsWith(QStringLiteral("Film exported")));
    EXPECT_TRUE(dialogs->Messages[1].contains(path(QStringLiteral("missing/kept.fid"))));
    EXPECT_TRUE(dialogs->Messages[1].contains(path(QStringLiteral("missing/kept.kfg"))));
}

TEST_F(CanvasFilmFixture, PropertiesCommandOpensTheDialogForTheActiveFilm) {
    EXPECT_FALSE(window->Command(QStringLiteral("actProperties"))->isEnabled());
    TFilmCanvas* canvas = openCanvas(writeFilm(path(QStringLiteral("wall.fid")), 10));
    TFilmCanvas* edited = nullptr;
    // Records the address of the canvas handed to the dialog; comparing addresses shows that the
    // active film itself is edited and not a copy.
    dialogs->OnFilmProperties = [&](TFilmCanvas& c) { edited = &c; };
    trigger(QStringLiteral("actProperties"));
    EXPECT_EQ(edited, canvas);
}

TEST_F(CanvasFilmFixture, StatisticsUpToDrawsBandsUntilDeleteHistory) {
    TFilmCanvas* canvas = openCanvas(writeFilm(path(QStringLiteral("wall.fid")), 10));
    ASSERT_NE(canvas, nullptr);
    dialogs->FilmDateAnswer = AddFilmHours(4, 36892);
    trigger(QStringLiteral("actStatsTo"));
    // The reference is used again after the history is deleted, so the bands must be cleared on
    // this same curve.
    const TFilmKurve& temperature = *canvas->HeatGraph->FirstCurve;
    // One entry for each of the 12 + 5 elements. Hours 0 to 4 have the temperatures 5, 6, 7, 8 and
    // 9, which gives the minimum 5, the maximum 9 and the mean 7.
    ASSERT_EQ(temperature.BandMinimum.size(), 17u);
    EXPECT_EQ(temperature.BandMinimum[3], 5);
    EXPECT_EQ(temperature.BandMaximum[3], 9);
    EXPECT_EQ(temperature.BandMean[3], 7);
    // The statistics stop at the date asked for, whereas the mean in the test above ends one step
    // after it.
    EXPECT_EQ(canvas->Source->Values[kSlotTime], 4.0f);
    EXPECT_EQ(dialogs->DateTitles, QStringList{QStringLiteral("Statistics Up To ...")});
    EXPECT_EQ(window->Activity, int(kIdle));
    trigger(QStringLiteral("actDelHist"));
    EXPECT_TRUE(temperature.BandMinimum.empty());

    // At the end of every film there is no period left.
    dialogs->FilmDateAnswer = EndOfFilmDate;
    trigger(QStringLiteral("actJumpTo"));
    EXPECT_FALSE(window->Command(QStringLiteral("actStatsTo"))->isEnabled());
}

TEST_F(CanvasFilmFixture, TimeDepthMapWindowMovesTheFilmReportsAndExports) {
    TMDIChild* child = open(writeFilm(path(QStringLiteral("wall.fid")), 10));
    TFilmCanvas* canvas = child->Canvas().FilmCanvas();
    trigger(QStringLiteral("actTimeDepthMap"));
    // Found by its object name below the film's window, which also shows that the map belongs to
    // this film.
    auto* form = dynamic_cast<TFormTimeDepthMap*>(
        child->findChild<QWidget*>(QStringLiteral("FormTimeDepthMap")));
    ASSERT_NE(form, nullptr);
    const TTimeDepthMap* map = form->View()->Map();
    ASSERT_NE(map, nullptr) << dialogs->Messages.join(u'\n').toStdString();
    EXPECT_EQ(map->Steps, 10);
    EXPECT_EQ(canvas->Source->Values[kSlotTime], 0.0f); // the map reads a source of its own

    QStringList info;
    // Stands in for the status bar: the last caption, position and value reported by the canvas
    // are kept for the checks below.
    canvas->OnPointInfo = [&](TFilmCanvas&, const QString& caption, const QString& position,
                              const QString& value) {
        info = {caption, position, value};
    };
    // 10 hours over the plot: the column just after 70 % starts in hour 7, on the minute.
    const QPoint at(map->Plot.left() + map->Plot.width() * 7 / 10 + 1, map->Plot.center().y());
    QMouseEvent move(QEvent::MouseMove, at, form->View()->mapToGlobal(at), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    // Sent straight to the view, so the handler has run before the next line and the real mouse
    // pointer plays no part.
    QApplication::sendEvent(form->View(), &move);
    EXPECT_EQ(info.value(0), QStringLiteral("Temperature"));
    EXPECT_TRUE(info.value(2).endsWith(QStringLiteral("°C"))) << info.value(2).toStdString();
    // Date, depth and value: the depth is the element centre nearest the row (#30).
    const QString depth = FormatGeneral(map->DepthAtY(at.y()), 4) + QStringLiteral(" cm");
    EXPECT_TRUE(info.value(1).endsWith(depth)) << info.value(1).toStdString();
    EXPECT_TRUE(info.value(1).startsWith(FormatFilmDate(map->DateAtX(at.x()), false)));
    // The film's date is a line on the map that follows the film (#30).
    EXPECT_EQ(form->View()->CurrentDateColumn(), map->Plot.left());
    // A click moves the film itself to the hour under the mouse, not just the line on the map.
    QTest::mouseClick(form->View(), Qt::LeftButton, {}, at);
    EXPECT_EQ(canvas->Source->Values[kSlotTime], 7.0f);
    // Asks the window to catch up with the film now, so the line's position can be checked
    // straight away.
    form->FollowCurrentDate();
    EXPECT_EQ(form->View()->CurrentDateColumn(), map->XAtDate(canvas->Source->CurrentDate()));
    // One column of tolerance, because a date is turned into a whole pixel.
    EXPECT_NEAR(form->View()->CurrentDateColumn(), map->Plot.left() + map->Plot.width() * 7 / 10,
                1);

    dialogs->FileToSave = path(QStringLiteral("map.png"));
    form->Export();
    EXPECT_EQ(QImage(path(QStringLiteral("map.png"))).convertToFormat(QImage::Format_RGB32),
              map->Image);
    dialogs->FileToSave = path(QStringLiteral("map.svg"));
    form->Export();
    const TExportProvenance provenance = ReadExportProvenance(path(QStringLiteral("map.svg")));
    EXPECT_TRUE(provenance.IsMap());
    EXPECT_EQ(provenance.Film, QFileInfo(path(QStringLiteral("wall.fid"))).absoluteFilePath());
    EXPECT_EQ(provenance.Size, map->Image.size());

    // The first entry is a valid level and the second is not a number; the message has to quote
    // the entry that failed.
    form->Contours()->setText(QStringLiteral("5, x"));
    form->Draw();
    ASSERT_EQ(dialogs->Messages.size(), 1);
    EXPECT_TRUE(dialogs->Messages[0].contains(QStringLiteral("\"x\"")))
        << dialogs->Messages[0].toStdString();
}

namespace {

// Cancels the long tool once `at` steps were read.
struct CancelAtStep : TSilentProgress {
    explicit CancelAtStep(double at)
        : at(at) {}
    // Once set, the request stays until ClearCancel, even if a smaller progress value follows.
    void SetProgress(double value) override { cancelled = cancelled || value >= at; }
    bool CancelRequested() const override { return cancelled; }
    void ClearCancel() override { cancelled = false; }
    double at;
    bool cancelled = false;
};

// Answers the next pick of `canvas` with a left click on the centre of `element`.
void clickElementSoon(TFilmCanvas& canvas, int element) {
    // Has to be called before the command is triggered: the tool waits for the click inside
    // trigger(), and the queued call runs from the event loop it waits in. The canvas is captured
    // by reference and must still exist by then.
    QTimer::singleShot(0, [&canvas, element] {
        // The element's centre depth is converted to a pixel column, and the row is the middle of
        // the heat graph, so the point lies well inside the element.
        const int x = canvas.ValueToX(canvas.Source->Centres[size_t(element)]);
        const int y = canvas.HeatGraph->Top + canvas.HeatGraph->Height / 2;
        // The move comes first because the press picks the element the mouse was last over.
        canvas.MouseMove(x, y);
        canvas.MouseDown(TMouseButton::Left, x, y);
    });
}

} // namespace

TEST_F(CanvasFilmFixture, CreateCourseAtAPickedElementOrNothingWhenCancelled) {
    TFilmCanvas* canvas = openCanvas(writeFilm(path(QStringLiteral("wall.fid")), 10));
    ASSERT_NE(canvas, nullptr);
    dialogs->FilmDateAnswer = AddFilmHours(4, 36892);
    // The film is placed away from its start, so the checks for hour 4 below show that the tool
    // puts it back, both after a cancel and after a full run.
    trigger(QStringLiteral("actJumpTo"));
    int shown = 0;
    std::vector<double> temperatures;
    dialogs->OnCourse = [&](TFilmCanvas&, const TCourseData& course) {
        ++shown;
        temperatures = course.Temperature;
        // By the time the course is shown the reading must be over and the window idle again.
        EXPECT_EQ(window->Activity, int(kIdle));
    };

    // The cancel comes at 5 of the film's 10 steps, so the reading has begun when it is given up.
    dialogs->ProgressSink = std::make_unique<CancelAtStep>(5);
    clickElementSoon(*canvas, 3);
    trigger(QStringLiteral("actCreateCourse"));
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(canvas->Source->Values[kSlotTime], 4.0f);
    EXPECT_EQ(window->Activity, int(kIdle));

    // Replaces the cancelling sink, so the same pick now runs to the end.
    dialogs->ProgressSink = std::make_unique<TSilentProgress>();
    clickElementSoon(*canvas, 3);
    trigger(QStringLiteral("actCreateCourse"));
    EXPECT_EQ(shown, 1);
    // The course covers the whole film from hour 0 to hour 9, although the film stood at hour 4: 5
    // + 0 up to 5 + 9 degrees.
    EXPECT_EQ(temperatures, (std::vector<double>{5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    EXPECT_EQ(canvas->Source->Values[kSlotTime], 4.0f);
    EXPECT_EQ(window->Command(QStringLiteral("actCreateCourse"))->shortcut(),
              QKeySequence(QStringLiteral("Ctrl+C")));
    // #34: the timeline follows the pick and reads the element's track.
    const auto* timeline = window->findChild<TTimeline*>();
    ASSERT_NE(timeline, nullptr);
    QElapsedTimer clock;
    clock.start();
    // The track is not there at once, so events are processed until it arrives, for 20 seconds at
    // most; the assertion after the loop reports a timeout.
    while (!timeline->Track() && clock.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(timeline->Track());
    EXPECT_EQ(timeline->Track()->Element, 3);
}

// The AVI export of the active film: the save dialog beside the film, the options and encoder
// dialogs, the video read back; cancelling the compression dialog leaves no file, and a target
// that cannot be written is said.
TEST_F(CanvasFilmFixture, AviFilmRecordsTheActiveFilm) {
    QAction* avi = window->Command(QStringLiteral("actExportAVI"));
    ASSERT_NE(avi, nullptr);
    EXPECT_FALSE(avi->isEnabled());
    EXPECT_EQ(avi->shortcut(), QKeySequence(QStringLiteral("Ctrl+F")));
    TFilmCanvas* canvas = openCanvas(writeFilm(path(QStringLiteral("wall.fid")), 10));
    ASSERT_NE(canvas, nullptr);
    master.Notify(kPlayingForward);
    EXPECT_FALSE(avi->isEnabled());
    master.Notify(kIdle);

    dialogs->FileToSave = path(QStringLiteral("wall"));
    // Hours 1 to 7, every third step, at 10 frames per second.
    dialogs->AviOptionsAnswer = {true, AddFilmHours(1, 36892), AddFilmHours(7, 36892), 3, 10, true};
    dialogs->AviEncoderAnswer = QStringLiteral("ffv1");
    auto probe = std::make_unique<PlayKeyProbe>(*window->Command(QStringLiteral("actPlayForward")));
    const PlayKeyProbe& seen = *probe;
    dialogs->ProgressSink = std::move(probe);
    trigger(QStringLiteral("actExportAVI"));
    ASSERT_EQ(dialogs->SaveDialogs.size(), 1);
    EXPECT_EQ(dialogs->SaveDialogs[0][1], QStringLiteral("Avi-Film (*.avi)|*.avi"));
    EXPECT_EQ(dialogs->SaveDialogs[0][3], path(QStringLiteral("wall.avi")));
    // The compression dialog is handed an encoder to start with: "mjpeg" at first, and after this
    // export the one chosen here.
    EXPECT_EQ(dialogs->AviEncodersOffered, QStringList{QStringLiteral("mjpeg")});
    EXPECT_TRUE(dialogs->Messages.isEmpty()) << dialogs->Messages.join(u'\n').toStdString();
    const test::AviContents video = test::ReadAvi(path(QStringLiteral("wall.avi")));
    ASSERT_TRUE(video.Error.isEmpty()) << video.Error.toStdString();
    EXPECT_EQ(video.Codec, QStringLiteral("ffv1"));
    EXPECT_EQ(video.FramesPerSecond, 10);
    // Steps 1, 4 and 7; the film stays at step 7, as the last frame shows it.
    ASSERT_EQ(video.Frames.size(), 3u);
    EXPECT_EQ(canvas->Source->Values[kSlotTime], 7.0f);
    // FFV1 is lossless, so the decoded frame can be compared exactly with the canvas.
    EXPECT_EQ(video.Frames[2], canvas->Bitmap);
    // Going from hour 1 to hour 7 takes six steps; progress counts the steps passed and not the
    // three frames written.
    EXPECT_EQ(seen.steps, 6);
    EXPECT_EQ(seen.enabledSteps, 0);
    EXPECT_EQ(window->Activity, int(kIdle));

    // Cancel in the compression dialog, which starts at the encoder chosen last.
    dialogs->FileToSave = path(QStringLiteral("second.avi"));
    // An empty encoder name stands for Cancel.
    dialogs->AviEncoderAnswer.clear();
    trigger(QStringLiteral("actExportAVI"));
    EXPECT_EQ(dialogs->AviEncodersOffered.last(), QStringLiteral("ffv1"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("second.avi"))));
    EXPECT_TRUE(dialogs->Messages.isEmpty());

    const QString folder = path(QStringLiteral("folder.avi"));
    // A folder that already has the target's name makes it impossible to create the file.
    ASSERT_TRUE(QDir().mkpath(folder));
    dialogs->FileToSave = folder;
    // Skips the compression dialog. Its answer is still empty from the cancel above and would end
    // the export before the file is touched.
    dialogs->AviOptionsAnswer.ShowCompressOptions = false;
    trigger(QStringLiteral("actExportAVI"));
    ASSERT_EQ(dialogs->Warnings.size(), 1);
    EXPECT_TRUE(dialogs->Warnings[0].contains(folder)) << dialogs->Warnings[0].toStdString();
    EXPECT_EQ(window->Activity, int(kIdle));
}

// #30: a film cut short says so once, in its title and the status bar, without a message box.
TEST_F(CanvasFilmFixture, ACutFilmSaysHowMuchItHolds) {
    const QString film = writeFilm(path(QStringLiteral("cut.fid")), 30);
    const QString whole = writeFilm(path(QStringLiteral("whole.fid")), 30);
    QFile file(film);
    // Opened for reading and writing because opening for writing alone would empty the file before
    // it is cut.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(file.size() / 3));
    // Cut an hour ago: no simulation writes it any more.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                 QFileDevice::FileModificationTime));
    file.close();

    TMDIChild* cut = open(film);
    ASSERT_NE(cut, nullptr);
    const TFilmCanvas* canvas = cut->Canvas().FilmCanvas();
    // Thirty steps end at hour 29; with a third of the file left, fewer hours must be held.
    ASSERT_LT(canvas->HeldHours, 29);
    // The count is cut to whole hours and written with the user's locale, in the same way as the
    // window does it.
    const QString mark =
        QStringLiteral("holds %1 of 29 h").arg(QLocale().toString(qint64(canvas->HeldHours)));
    EXPECT_EQ(cut->windowTitle(), QStringLiteral("cut.fid — ") + mark);
    EXPECT_TRUE(window->statusBar()->currentMessage().contains(mark))
        << window->statusBar()->currentMessage().toStdString();
    EXPECT_TRUE(dialogs->Messages.isEmpty());

    // Clears the remark about the cut film, so the empty status bar below is due to the complete
    // film alone.
    window->statusBar()->clearMessage();
    TMDIChild* complete = open(whole);
    EXPECT_EQ(complete->windowTitle(), QStringLiteral("whole.fid"));
    EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty());
    // The same film again is numbered.
    EXPECT_EQ(open(whole)->windowTitle(), QStringLiteral("whole.fid:2"));
}

// #30: beside a maximised window a film opens maximised, and its normal place lies in the area.
TEST_F(CanvasFilmFixture, AFilmOpensMaximisedBesideAMaximisedOne) {
    const QString first = writeFilm(path(QStringLiteral("first.fid")));
    const QString second = writeFilm(path(QStringLiteral("second.fid")));
    // The second film's own settings ask for a normal window larger than the area.
    writeSettings(second, path(QStringLiteral("second.kfg")), true, QSize(2400, 1400));
    window->resize(1200, 800);
    QApplication::processEvents();
    // Opened normally and maximised afterwards, so the next film meets a window that is already
    // maximised.
    TMDIChild* a = open(first);
    a->showMaximized();
    QApplication::processEvents();
    TMDIChild* b = open(second);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isMaximized());
    b->showNormal();
    QApplication::processEvents();
    const QRect area = window->MdiArea()->viewport()->rect();
    // The stored 2400 x 1400 cannot fit into a main window of 1200 x 800, so the normal geometry
    // has to be reduced and moved into the area.
    EXPECT_TRUE(area.contains(b->geometry()))
        << b->geometry().width() << "x" << b->geometry().height();
}

// #30: whatever the mouse is over, the status fields hold the whole text, in SI and in IP.
TEST_F(CanvasFilmFixture, StatusFieldsHoldTheirLongestTexts) {
    TMDIChild* child = open(writeFilm(path(QStringLiteral("wall.fid")), 30));
    ASSERT_NE(child, nullptr);
    TFilmCanvas& canvas = *child->Canvas().FilmCanvas();
    for (const bool si : {true, false}) {
        SCOPED_TRACE(si ? "SI" : "IP");
        // The units come first, then the default scales for them and the new layout; the state
        // change at the end makes the window refresh its status fields.
        canvas.SetSIUnits(si);
        canvas.RestoreDefaultScales();
        canvas.Relayout();
        window->StateChanged(kPositionBetween, kIdle);
        int texts = 0;
        // Moves the mouse over the whole canvas in a grid of 3 pixels, so that axes, curves and
        // margins all get their turn.
        for (int y = 0; y < canvas.Height(); y += 3)
            for (int x = 0; x < canvas.Width(); x += 3) {
                canvas.MouseMove(x, y);
                for (const int field : {0, 2, 4}) {
                    const QLabel* panel = window->StatusPanel(field);
                    if (panel->text().isEmpty())
                        continue;
                    ++texts;
                    // Fatal on purpose: the first text that is too wide ends the test, with the
                    // field and position named, instead of repeating the failure for thousands of
                    // points.
                    ASSERT_LE(panel->fontMetrics().horizontalAdvance(panel->text()),
                              panel->contentsRect().width())
                        << "field " << field << " at " << x << "," << y << ": "
                        << panel->text().toStdString();
                }
            }
        // Shows that the sweep really met texts; if the fields stayed empty, the width check would
        // pass without testing anything.
        EXPECT_GT(texts, 1000);
    }
}

namespace {

// The tools' real windows, shown and run modally as the viewer shows them; file dialogs and
// messages stay recorded.
class RealToolDialogs : public TRecordingDialogs {
public:
    double AskFilmDate(QWidget* parent, const QString& title, double endDate, double minDate,
                       double currentDate) override {
        // The qualified name calls the free function; without it the member would call itself.
        return kinetra::AskFilmDate(parent, title, endDate, minDate, currentDate);
    }
    void EditFilmProperties(QWidget* parent, TFilmCanvas& canvas,
                            const std::function<void()>& help) override {
        ShowFilmProperties(canvas, parent, {}, help);
    }
    std::optional<MouldRiskChoice> AskMouldRisk(QWidget* parent, const QString& element,
                                                double firstDate, double lastDate) override {
        // With a preset answer the dialog is skipped, so a test can get directly to the result
        // window.
        if (MouldRiskAnswer)
            return MouldRiskAnswer;
        // The store works on files in this object's own folder, so the user's settings are neither
        // read nor changed.
        SettingsStore store(m_dir.filePath(QStringLiteral("machine.ini")),
                            m_dir.filePath(QStringLiteral("user.ini")));
        return kinetra::AskMouldRisk(parent, store, element, firstDate, lastDate);
    }
    void ShowCourse(QWidget* parent, TFilmCanvas&, const TCourseData& course) override {
        TFormCourse form(course, {}, {}, parent);
        // Blocks in a modal loop until the form is closed, so a test has to close it from a timer.
        form.exec();
    }
    TAviOptions AskAviOptions(QWidget* parent, double filmStart, double filmEnd,
                              double current) override {
        return kinetra::AskAviOptions(parent, filmStart, filmEnd, current);
    }

private:
    QTemporaryDir m_dir;
};

// How a window is closed from outside the program.
enum class CloseRoute {
    Request,   // the window manager's close button (WM_DELETE_WINDOW)
    Destroyed, // the native window destroyed (`xdotool windowclose` without a window manager)
};

} // namespace

// #30: every window a tool opens closes from outside, modal or not, and leaves the main window
// answering: no modal loop, no disabled key, the film idle and movable, its menus opening.
TEST_F(CanvasFilmFixture, ToolWindowsCloseFromOutsideAndTheViewerAnswers) {
    auto* real = new RealToolDialogs;
    // The previous recorder comes back as the return value and is destroyed at once, so this test
    // must use `real` and not the fixture's `dialogs`.
    SetUserDialogs(std::unique_ptr<TUserDialogs>(real));
    TMDIChild* child = open(writeFilm(path(QStringLiteral("wall.fid")), 30));
    ASSERT_NE(child, nullptr);
    TFilmCanvas* canvas = child->Canvas().FilmCanvas();
    // Nine cases run with both routes, 18 runs on the same film and main window, so each run also
    // needs the one before it to have left the viewer usable.
    const struct {
        const char* command;
        const char* window; // object name
        bool pick;          // the tool first waits for a click on an element
        bool assess;        // the mould-risk dialog is answered: its result window shows
    } cases[] = {
        {"actCreateCourse", "TFormCourse", true, false},
        {"actProperties", "TFormFilmProperties", false, false},
        {"actJumpTo", "TFormJump", false, false},
        {"actMeanTo", "TFormJump", false, false},
        {"actStatsTo", "TFormJump", false, false},
        {"actExportAVI", "TFormAviExport", false, false},
        {"actMouldRisk", "TFormMouldRisk", true, false},
        {"actMouldRisk", "TFormMouldResult", true, true},
        {"actTimeDepthMap", "FormTimeDepthMap", false, false},
    };
    for (const CloseRoute route : {CloseRoute::Request, CloseRoute::Destroyed})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.window) + (route == CloseRoute::Request
                                                      ? " by a close request"
                                                      : " by destroying its window"));
            // File dialogs are still recorded ones, so the AVI tool gets its target from here and
            // goes on to its options window.
            real->FileToSave = path(QStringLiteral("film.avi"));
            real->MouldRiskAnswer.reset();
            if (c.assess)
                real->MouldRiskAnswer = MouldRiskChoice();
            // Becomes null when the window is deleted, so it can be asked later without touching a
            // dead object.
            QPointer<QWidget> closed;
            bool seen = false;
            QTimer outside;
            // Plays the part of the outside world. It is started before the command because modal
            // tools don't return from trigger() until their window is closed; the timer fires
            // inside their event loop.
            QObject::connect(&outside, &QTimer::timeout, [&] {
                if (c.pick && canvas->PickingPosition) {
                    // The element is set directly, so the coordinates of the press don't matter.
                    // The tool's window is looked for at a later tick.
                    canvas->HoverElement = 3;
                    canvas->MouseDown(TMouseButton::Left, 0, 0);
                    return;
                }
                for (QWidget* shown : QApplication::topLevelWidgets()) {
                    if (shown->objectName() != QLatin1StringView(c.window) || !shown->isVisible())
                        continue;
                    closed = shown;
                    seen = true;
                    // Stopped before closing, so that no further tick acts on the window while it
                    // goes away.
                    outside.stop();
                    if (route == CloseRoute::Request) {
                        QCloseEvent request;
                        // Sent to the native window's object and not to the widget, which is the
                        // way a request from the window system arrives.
                        QApplication::sendEvent(shown->windowHandle(), &request);
                    } else {
                        EXPECT_TRUE(TDestroyedWindowFilter::CloseDestroyed(shown->internalWinId()));
                    }
                    return;
                }
            });
            outside.start(10);
            trigger(QString::fromLatin1(c.command));
            QElapsedTimer waited;
            waited.start();
            // Tools that are not modal return from trigger() at once, so events are processed
            // until the window has been seen and has gone again, for 10 seconds at most.
            while ((!seen || (closed && closed->isVisible())) && waited.elapsed() < 10000)
                QApplication::processEvents(QEventLoop::AllEvents, 10);
            outside.stop();
            ASSERT_TRUE(seen) << "the window never showed";
            // Both outcomes count as closed: the window was deleted, or it is merely hidden.
            EXPECT_TRUE(closed.isNull() || !closed->isVisible());

            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            EXPECT_EQ(window->Activity, int(kIdle));
            EXPECT_TRUE(window->isEnabled());
            QAction* step = window->Command(QStringLiteral("actPlayForwardStep"));
            ASSERT_TRUE(step->isEnabled());
            const double before = canvas->Source->CurrentDate();
            step->trigger();
            // A later date proves that the film really moved, which an enabled key alone would
            // not.
            EXPECT_GT(canvas->Source->CurrentDate(), before);
            window->Command(QStringLiteral("actPlayReset"))->trigger();
            QMenu* menu = window->menuBar()->actions().constFirst()->menu();
            // popup() returns at once, unlike exec(), so the test can check the menu and hide it
            // again.
            menu->popup(window->mapToGlobal(QPoint(10, 10)));
            EXPECT_TRUE(menu->isVisible());
            menu->hide();
        }
}

// #36: the active film minus another open film in a window of its own, which plays with the
// others by date and has its own map; tools that need a film of its own refuse it.
TEST_F(CanvasFilmFixture, DifferenceToOpensAWindowOfTheActiveFilmMinusAnother) {
    FIDFilm colder;
    colder.SetLayers(
        {{QStringLiteral("Brick"), 24, 12, 1800}, {QStringLiteral("Insulation"), 10, 5, 30}});
    // The same hours and layers as wall.fid, but 1.5 degrees colder at each step: 3.5 + i against
    // 5 + i.
    for (int i = 0; i < 5; ++i)
        colder.AddStep(i, 3.5f + i, 20 + i, 60 + i);
    colder.TotalHours = 4;
    colder.StartDate = 36892;
    const QString b = path(QStringLiteral("colder.fid"));
    WriteFIDFile(b, colder);
    // The order matters: the film opened last is the active one, so wall.fid becomes the film that
    // is subtracted from.
    TMDIChild* childB = open(b);
    TMDIChild* childA = open(writeFilm(path(QStringLiteral("wall.fid"))));
    ASSERT_TRUE(childA && childB);

    // Index 0 refers to the list of offered films. That list holds just the other film, as the
    // check below shows, because the active one is not offered.
    dialogs->DifferenceAnswer = TDifferenceChoice{0, {}, TDepthAlignment::Inside};
    trigger(QStringLiteral("actDifferenceTo"));
    ASSERT_EQ(dialogs->DifferenceFilms.size(), 1);
    EXPECT_EQ(dialogs->DifferenceFilms[0], QStringList{childB->CaptionText()});
    ASSERT_EQ(window->Children().size(), 3u) << dialogs->Messages.join(u'\n').toStdString();
    TMDIChild* childD = window->ActiveChild();
    TFilmCanvas* canvas = childD->Canvas().FilmCanvas();
    const auto* difference = dynamic_cast<const TFilmDifference*>(canvas->Source.get());
    ASSERT_NE(difference, nullptr);
    EXPECT_EQ(difference->Minuend().FileName, childA->FileName);
    // 5 - 3.5 = 1.5 at hour 0; these values are exact in binary, so no tolerance is needed.
    EXPECT_EQ(canvas->HeatGraph->FirstCurve->Values[0], 1.5);
    EXPECT_TRUE(canvas->Title.contains(QStringLiteral("interior"))) << canvas->Title.toStdString();

    // Synchronised by date, it steps with the films it was made of.
    master.SetSyncByDate(true);
    // Two steps from the common start bring all three windows to hour 2.
    master.StepAll(TFilmMove::Forward);
    master.StepAll(TFilmMove::Forward);
    EXPECT_EQ(canvas->Source->CurrentDate(), childA->Canvas().FilmSource()->CurrentDate());
    EXPECT_EQ(canvas->Source->Values[kSlotTime], 2.0f);
    master.SetSyncByDate(false);

    trigger(QStringLiteral("actTimeDepthMap"));
    auto* form = childD->findChild<TFormTimeDepthMap*>(QStringLiteral("FormTimeDepthMap"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Quantity()->count(), 5);
    ASSERT_NE(form->View()->Map(), nullptr) << dialogs->Messages.join(u'\n').toStdString();
    EXPECT_TRUE(form->View()->Map()->Difference);

    trigger(QStringLiteral("actMouldRisk"));
    ASSERT_EQ(dialogs->Messages.size(), 1);
    EXPECT_TRUE(dialogs->Messages[0].contains(QStringLiteral("difference")));

    // Films that share no period: a warning and no window.
    colder.StartDate = 36892 + 100;
    WriteFIDFile(b, colder);
    // The difference window is the active one at this point; wall.fid has to be active again to be
    // the first film of the new difference.
    window->MdiArea()->setActiveSubWindow(childA);
    // With the index -1 the second film is given by its path instead of being chosen from the open
    // windows.
    dialogs->DifferenceAnswer = TDifferenceChoice{-1, b, TDepthAlignment::Outside};
    trigger(QStringLiteral("actDifferenceTo"));
    EXPECT_EQ(window->Children().size(), 3u);
    ASSERT_EQ(dialogs->Warnings.size(), 1);
    EXPECT_TRUE(dialogs->Warnings[0].contains(b)) << dialogs->Warnings[0].toStdString();
}
