// The film tools of the main window over real film canvases: the date dialog, the mean, the
// exports and their enabling.
#include "app/CanvasFilm.h"

#include "QtPrinters.h"
#include "app/MDIChild.h"
#include "app/MainWindow.h"
#include "app/UserDialogs.h"
#include "common/FilmCalendar.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmMaster.h"
#include "picture/FilmTimeTools.h"
#include "writers/FIDWriter.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kinetra;

namespace {

constexpr double kStart = 36892; // 2001-01-01

// Hourly steps with the temperature of element values 5 + step (°C).
QString writeFilm(const QString& path, int steps = 10) {
    FIDFilm film;
    film.Title = QStringLiteral("Test wall");
    film.SetLayers({{QStringLiteral("Brick"), 24, 12, 1800, 0x003050B0},
                    {QStringLiteral("Insulation"), 10, 5, 30, 0x0080E0E0}});
    for (int i = 0; i < steps; ++i)
        film.AddStep(i, 5 + i, 20 + i, 60 + i);
    film.TotalHours = steps - 1;
    film.StartDate = kStart;
    WriteFIDFile(path, film);
    return path;
}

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
        window.reset();
        SetUserDialogs(std::move(previous));
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    TFilmCanvas* open(const QString& film) {
        window->OpenFilm(film, {});
        QApplication::processEvents();
        TMDIChild* child = window->ActiveChild();
        return child ? child->Canvas().FilmCanvas() : nullptr;
    }
    void trigger(const QString& name) {
        QAction* action = window->Command(name);
        ASSERT_NE(action, nullptr) << name.toStdString();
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
    trigger(QStringLiteral("actMeanTo"));
    EXPECT_EQ(hour(*canvas), 6.0f);
    EXPECT_EQ(canvas->MeanCount, 4);
    EXPECT_DOUBLE_EQ(canvas->HeatGraph->FirstCurve->Values[0], 5 + 4.5);
    EXPECT_EQ(dialogs->DateTitles,
              (QStringList{QStringLiteral("Jump To ..."), QStringLiteral("Mean Up To ...")}));
    EXPECT_EQ(window->Activity, int(kIdle));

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
    EXPECT_FALSE(window->Command(QStringLiteral("actMeanTo"))->isEnabled());
    EXPECT_TRUE(window->Command(QStringLiteral("actJumpTo"))->isEnabled());
}

TEST_F(FilmToolsFixture, CommandsNeedAnActiveIdleFilm) {
    for (const char* name : {"actJumpTo", "actMeanTo", "actDelHist"})
        EXPECT_FALSE(window->Command(QString::fromLatin1(name))->isEnabled()) << name;
    open(writeFilm(path(QStringLiteral("wall.fid"))));
    master.Notify(kPlayingForward);
    for (const char* name : {"actJumpTo", "actMeanTo", "actDelHist"})
        EXPECT_FALSE(window->Command(QString::fromLatin1(name))->isEnabled()) << name;
    master.Notify(kIdle);
    for (const char* name : {"actJumpTo", "actMeanTo", "actDelHist"})
        EXPECT_TRUE(window->Command(QString::fromLatin1(name))->isEnabled()) << name;
}
