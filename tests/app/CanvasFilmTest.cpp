// The viewer's document windows over real film canvases: display settings files found in the
// fallback order change the picture and the window, and the save commands write real files.
#include "app/CanvasFilm.h"

#include "QtPrinters.h"
#include "app/FilmView.h"
#include "app/MDIChild.h"
#include "app/MainWindow.h"
#include "app/UserDialogs.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmMaster.h"
#include "writers/FIDWriter.h"

#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kinetra;

namespace {

QString writeFilm(const QString& path) {
    FIDFilm film;
    film.Title = QStringLiteral("Test wall");
    film.SetLayers({{QStringLiteral("Brick"), 24, 12, 1800, 0x003050B0},
                    {QStringLiteral("Insulation"), 10, 5, 30, 0x0080E0E0}});
    for (int i = 0; i < 5; ++i)
        film.AddStep(i, 5 + i, 20 + i, 60 + i);
    film.TotalHours = 4;
    film.StartDate = 36892; // 2001-01-01
    WriteFIDFile(path, film);
    return path;
}

// A settings file written by a headless canvas of `film`.
void writeSettings(const QString& film, const QString& path, bool si, QSize size) {
    std::unique_ptr<TFilmCanvas> canvas = TFilmCanvas::CreateFromFile(film);
    canvas->SetSIUnits(si);
    canvas->Resize(size.width(), size.height());
    canvas->SaveFilmProperties(path);
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct CanvasFilmFixture : ::testing::Test {
    CanvasFilmFixture() {
        auto recorder = std::make_unique<TRecordingDialogs>();
        dialogs = recorder.get();
        previous = SetUserDialogs(std::move(recorder));
        master.Sleep = [](int) {};
        window = std::make_unique<TFormMainKinetra>(master, CreateDocumentFilm);
        window->ProgramDefaultPropertiesFile = path(QStringLiteral("program.kfg"));
        window->InstallDefaultPropertiesFile = path(QStringLiteral("install.kfg"));
        window->resize(1600, 1000);
        window->show();
        QApplication::processEvents();
    }
    ~CanvasFilmFixture() override {
        window.reset();
        SetUserDialogs(std::move(previous));
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    TMDIChild* open(const QString& film) {
        const size_t before = window->Children().size();
        window->OpenFilm(film, {});
        QApplication::processEvents();
        EXPECT_EQ(window->Children().size(), before + 1);
        return window->ActiveChild();
    }
    // Byte 0 of the settings the film would save now: its unit system.
    bool savedSI(TMDIChild* child) {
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
    const QImage before = film.Picture().copy();
    const auto rgb = [](const QImage& image, int x, int y) {
        return image.pixel(x, y) & 0x00ffffff;
    };
    film.MouseDown(Qt::LeftButton, 304, 110);
    film.MouseMove(588, 150);
    EXPECT_EQ(film.Picture(), before);
    const QImage shown = view->grab().toImage();
    // A dotted outline: about every third pixel of each edge is inverted, nothing else.
    const auto invertedOnRow = [&](int y, int x1, int x2) {
        int count = 0;
        for (int x = x1; x <= x2; ++x)
            count += rgb(shown, x, y) == (rgb(before, x, y) ^ 0x00ffffffu) ? 1 : 0;
        return count;
    };
    EXPECT_GT(invertedOnRow(110, 304, 588), 80);
    EXPECT_GT(invertedOnRow(150, 304, 588), 80);
    EXPECT_EQ(invertedOnRow(130, 306, 586), 0);
    film.MouseUp(Qt::LeftButton, 588, 150);
    EXPECT_EQ(view->grab().toImage().convertToFormat(QImage::Format_RGB32),
              film.Picture().convertToFormat(QImage::Format_RGB32));
}

TEST_F(CanvasFilmFixture, SettingsBesideTheFilmChangeUnitsAndWindowSize) {
    const QString plain = writeFilm(path(QStringLiteral("plain.fid")));
    const QString wall = writeFilm(path(QStringLiteral("wall.fid")));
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
    truncated.write(QByteArray(20, '\1'));
    truncated.close();
    writeSettings(wall, window->ProgramDefaultPropertiesFile, false, QSize(700, 500));
    TMDIChild* child = open(wall);
    ASSERT_TRUE(child);
    EXPECT_FALSE(savedSI(child));
    EXPECT_EQ(child->View()->size(), QSize(700, 500));

    // Only the installation default left.
    QFile::remove(path(QStringLiteral("wall.kfg")));
    QFile::rename(window->ProgramDefaultPropertiesFile, window->InstallDefaultPropertiesFile);
    child = open(wall);
    ASSERT_TRUE(child);
    EXPECT_FALSE(savedSI(child));
    EXPECT_TRUE(dialogs->Messages.isEmpty());
}

TEST_F(CanvasFilmFixture, AMaximisedWindowIsStoredAndRestoredToItsNormalSize) {
    const QString wall = writeFilm(path(QStringLiteral("wall.fid")));
    TMDIChild* child = open(wall);
    ASSERT_TRUE(child);
    child->showMaximized();
    QApplication::processEvents();
    window->SavePropertiesForActiveFilm();
    const QString saved = path(QStringLiteral("wall.kfg"));
    EXPECT_EQ(dialogs->Messages,
              QStringList{QStringLiteral("Properties of active film saved in file:\n") + saved});
    const QByteArray bytes = readAll(saved);
    ASSERT_GT(bytes.size(), 48);
    EXPECT_EQ(bytes[48], 1);

    child->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    child = open(wall);
    ASSERT_TRUE(child);
    EXPECT_TRUE(child->isMaximized());
    child->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(child->View()->size(), QSize(857, 600));
}

TEST_F(CanvasFilmFixture, NoResizeFromASettingsFileWhilePlaying) {
    const QString wall = writeFilm(path(QStringLiteral("wall.fid")));
    TMDIChild* child = open(wall);
    ASSERT_TRUE(child);
    master.Playing = true;
    child->SetClientSize(500, 400);
    master.Playing = false;
    EXPECT_EQ(child->View()->size(), QSize(857, 600));
    child->SetClientSize(500, 400);
    EXPECT_EQ(child->View()->size(), QSize(500, 400));
}
