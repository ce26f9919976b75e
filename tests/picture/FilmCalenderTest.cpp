#include "common/FilmDisplay.h"
#include "picture/FilmCanvas.h"
#include "picture/PixelMath.h"

#include "MemoryFilm.h"
#include "QtPrinters.h"
#include "writers/FIDWriter.h"

#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace kinetra;
using namespace Qt::StringLiterals;
using kinetra::test::MemoryFilm;

namespace {

constexpr double kJan2000 = 36526; // 1 January 2000 00:00, shown as 2001

// Steps at the given hours after 1 January 2000, 00:00.
std::unique_ptr<MemoryFilm> clockFilm(const std::vector<double>& hours) {
    auto film = std::make_unique<MemoryFilm>();
    film->SetLayers({{QStringLiteral("Brick"), 20, 10, 1800, 0x00808080}});
    for (double h : hours)
        film->AddStep(h);
    film->Open(kJan2000, 48);
    return film;
}

// Times are written in the locale's short format: these tests use a 24-hour one.
struct BritishLocale {
    BritishLocale() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    ~BritishLocale() { QLocale::setDefault(QLocale::c()); }
};

QRgb pixel(const TFilmCanvas& canvas, QPoint p) {
    return canvas.Bitmap.pixel(p) & 0x00ffffff;
}

QRgb rgbOf(std::uint32_t winColor) {
    return ToQColor(winColor).rgb() & 0x00ffffff;
}

} // namespace

// #34: a 24-hour dial, midnight at the top and noon at the bottom, so that a picture tells
// 06:00 from 18:00.
TEST(FilmCalender, HandsOnATwentyFourHourDial) {
    const struct {
        double hours;
        double hourAngle; // radians, clockwise from the top
        double minuteAngle;
    } cases[] = {{12.5, M_PI + M_PI / 24, M_PI}, {6, M_PI / 2, 0}, {18, 3 * M_PI / 2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hours);
        TFilmCanvas canvas(clockFilm({c.hours}));
        canvas.Resize(857, 600);
        const TFilmCalender& clock = *canvas.Calender;
        const int r = clock.Radius;
        ASSERT_GT(r, 20);
        EXPECT_EQ(clock.Centre, QPoint(clock.Left + r, clock.Top + r));
        const auto at = [&](double angle, int distance) {
            return clock.Centre + QPoint(int(std::lround(std::sin(angle) * distance)),
                                         -int(std::lround(std::cos(angle) * distance)));
        };
        EXPECT_EQ(clock.HourHandEnd, at(c.hourAngle, r / 2));
        EXPECT_EQ(clock.MinuteHandEnd, at(c.minuteAngle, r * 5 / 6));
        // Daytime hands are black; they run through the centre.
        const QPoint onHand = at(c.minuteAngle, r / 2);
        EXPECT_EQ(pixel(canvas, onHand), 0u);
    }
}

TEST(FilmCalender, DayAndNightDisc) {
    const struct {
        double hours;
        bool day;
    } cases[] = {{6, true},  {18, true}, {5 + 59 / 60.0, false}, {18 + 1 / 60.0, false},
                 {0, false}, {12, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hours);
        TFilmCanvas canvas(clockFilm({c.hours}));
        canvas.Resize(857, 600);
        const TFilmCalender& clock = *canvas.Calender;
        EXPECT_EQ(TFilmCalender::IsDay(canvas.Source->CurrentDate()), c.day);
        // Lower left of the centre, between the numerals 12 and 18, no hand passes at these
        // times.
        const QPoint probe = clock.PointAt(1.25 * M_PI, clock.Radius / 3);
        EXPECT_EQ(pixel(canvas, probe), rgbOf(c.day ? clock.DayColor : clock.NightColor));
    }
}

// #34: the dial's numerals 6, 12, 18 and 24, in the hands' colour: black by day, white by night.
TEST(FilmCalender, HourNumeralsAtTheQuarters) {
    // At 20 past, the minute hand points between 6 and 12 (120 degrees), and the hour hand is
    // too short to reach the numerals.
    for (double hours : {9 + 20 / 60.0, 21 + 20 / 60.0}) {
        SCOPED_TRACE(hours);
        TFilmCanvas canvas(clockFilm({hours}));
        canvas.Resize(857, 600);
        const TFilmCalender& clock = *canvas.Calender;
        const QRgb ink = TFilmCalender::IsDay(canvas.Source->CurrentDate()) ? 0x000000 : 0xffffff;
        // Each numeral lies in the outer quarter of the radius on its axis.
        for (double angle : {0.0, M_PI / 2, M_PI, 1.5 * M_PI}) {
            bool inked = false;
            for (int d = clock.Radius * 3 / 4; d < clock.Radius - 3; ++d)
                for (int side = -3; side <= 3; ++side) {
                    const QPoint p =
                        clock.PointAt(angle, d) + QPoint(int(std::lround(std::cos(angle) * side)),
                                                         int(std::lround(std::sin(angle) * side)));
                    inked = inked || pixel(canvas, p) == ink;
                }
            EXPECT_TRUE(inked) << angle;
        }
    }
}

TEST(FilmCalender, ConvergenceErrorIsRedAndDescribed) {
    const BritishLocale locale;
    auto film = clockFilm({12});
    std::vector<float>& v = film->Steps[0];
    v[kSlotConvergence] = 1;
    const float figures[] = {0.5f, 1.26f, 0.001f, 2, 30, 4000};
    for (int k = 0; k < 6; ++k)
        v[2 + k] = figures[k];
    film->First();
    TFilmCanvas canvas(std::move(film));
    canvas.Resize(857, 600);
    TFilmCalender& clock = *canvas.Calender;
    EXPECT_EQ(pixel(canvas, clock.Centre - QPoint(clock.Radius / 2, 0)), rgbOf(WinRgb(255, 0, 0)));
    EXPECT_EQ(canvas.ElementAt(clock.Centre.x(), clock.Centre.y()), &clock);
    QString caption, position, value;
    clock.DescribePoint(0, 0, caption, position, value);
    EXPECT_EQ(caption, QStringLiteral("Date and Time: holds 12 of 48 hours"));
    EXPECT_TRUE(position.endsWith(QStringLiteral(" 12:00"))) << position.toStdString();
    EXPECT_EQ(value, QStringLiteral("Convergence Error: TKrit0.5; TNorm1.3; FKrit0.001; FNorm2; "
                                    "RAng30; RIst4E3"));
}

// #21: a film whose file ends before its header's total hours says so in the status text.
TEST(FilmCalender, StatusTellsAFilmThatEndsEarly) {
    const BritishLocale locale;
    QTemporaryDir dir;
    FIDFilm film;
    film.SetLayers({{QStringLiteral("Brick"), 20, 10, 1800, 0x00808080}});
    for (int k = 0; k <= 5839; k += 1)
        film.AddStep(k);
    film.StartDate = kJan2000;
    struct Case {
        double totalHours;
        QString caption;
    };
    const Case cases[] = {
        {17520, QStringLiteral("Date and Time: holds 5,839 of 17,520 hours")},
        {5839, QStringLiteral("Date and Time")},
    };
    for (const Case& c : cases) {
        film.TotalHours = c.totalHours;
        const QString path = dir.filePath(QStringLiteral("growing.fid"));
        WriteFIDFile(path, film);
        const auto canvas = TFilmCanvas::CreateFromFile(path);
        canvas->Resize(857, 600);
        EXPECT_EQ(canvas->Source->Values[kSlotTime], 0); // back at the first step
        QString caption, position, value;
        canvas->Calender->DescribePoint(0, 0, caption, position, value);
        EXPECT_EQ(caption, c.caption);
    }
}

TEST(FilmCalender, HiddenCalendarWritesTheCornerText) {
    const BritishLocale locale;
    TFilmCanvas canvas(clockFilm({0, 6, 12}));
    canvas.Calender->Visible = false;
    canvas.Resize(857, 600);
    // #34: in full, the year as the film shows it.
    EXPECT_EQ(canvas.Calender->CornerText(), QStringLiteral("1 Jan 2001 00:00"));
    // Black text in the bottom-right corner; no clock drawn.
    bool black = false;
    for (int x = 857 - 20; x < 857; ++x)
        for (int y = 600 - 15; y < 600; ++y)
            black = black || (canvas.Bitmap.pixel(x, y) & 0x00ffffff) == 0;
    EXPECT_TRUE(black);
    EXPECT_FALSE(
        canvas.Calender->HitTest(canvas.Calender->Centre.x(), canvas.Calender->Centre.y()));

    canvas.ShowStep(true, TStepMove::Forward);
    canvas.ShowStep(true, TStepMove::Forward);
    canvas.MeanMode = true;
    canvas.MeanCount = 3;
    const QString mean = canvas.Calender->CornerText();
    canvas.ShowStep(true, TStepMove::Stay);
    canvas.MeanMode = false;
    EXPECT_EQ(mean, QStringLiteral("1 Jan 2001 00:00 \u2013 1 Jan 2001 12:00"));
}

// #34: the date box holds the date and the time on two lines, as high as the axis titles, and
// a mean's or the statistics' period.
TEST(FilmCalender, DateBoxInFullAndGrowingWithThePicture) {
    const BritishLocale locale;
    TFilmCanvas canvas(clockFilm({0, 6, 30}));
    int previous = 0;
    for (const QSize size : {QSize(600, 400), QSize(857, 600), QSize(1600, 1000)}) {
        SCOPED_TRACE(size.width());
        canvas.Resize(size.width(), size.height());
        const TFilmCalender& clock = *canvas.Calender;
        const int height = QFontMetrics(clock.DateFont).height();
        EXPECT_EQ(height, canvas.HeatGraph->TitleCellHeight());
        EXPECT_GE(height, previous);
        previous = height;
        EXPECT_EQ(clock.DateBox[2].y() - clock.DateBox[0].y(), 2 * height);
        EXPECT_TRUE(canvas.LayoutConflicts().isEmpty())
            << canvas.LayoutConflicts().join(u'\n').toStdString();
    }
    EXPECT_GT(previous, QFontMetrics(canvas.RegularFont()).height() / 2);
    EXPECT_EQ(canvas.Calender->DateLines(),
              QStringList({QStringLiteral("1 Jan 2001"), QStringLiteral("00:00")}));
    canvas.ShowStep(true, TStepMove::Forward);
    canvas.ShowStep(true, TStepMove::Forward);
    canvas.StatisticsMode = true;
    EXPECT_EQ(canvas.Calender->DateLines(),
              QStringList({QStringLiteral("1 Jan 2001 \u2013"), QStringLiteral("2 Jan 2001")}));
    canvas.StatisticsMode = false;
}

// #17, #34: a film waiting for the common clock, before its start or after its end, says so
// in grey on white with the date it waits at.
TEST(FilmCalender, WaitingFilmSaysSoInItsDateBox) {
    const BritishLocale locale;
    const struct {
        bool TFilmCanvas::*mark;
        bool atEnd;
        QStringList lines;
        const char* word;
    } cases[] = {
        {&TFilmCanvas::NotStarted, false, {u"not started"_s, u"1 Jan 2001"_s}, "not started"},
        {&TFilmCanvas::Ended, true, {u"ended"_s, u"2 Jan 2001"_s}, "ended"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        TFilmCanvas canvas(clockFilm({0, 30}));
        canvas.Resize(857, 600);
        if (c.atEnd)
            canvas.ShowStep(true, TStepMove::Forward);
        const TFilmCalender& clock = *canvas.Calender;
        const QPoint inBox = clock.DateBox[0] + QPoint(2, 2);
        EXPECT_EQ(pixel(canvas, inBox), rgbOf(kWinSilver));
        canvas.*c.mark = true;
        canvas.ShowStep(true, TStepMove::Stay);
        EXPECT_EQ(clock.DateLines(), c.lines);
        EXPECT_EQ(pixel(canvas, inBox), rgbOf(kWinWhite));
        // Some of the text is grey, none black.
        bool grey = false;
        bool black = false;
        for (int x = clock.DateBox[0].x() + 1; x < clock.DateBox[1].x(); ++x)
            for (int y = clock.DateBox[0].y() + 1; y < clock.DateBox[2].y(); ++y) {
                const QRgb p = pixel(canvas, QPoint(x, y));
                grey = grey || p == rgbOf(TFilmCalender::kNotStartedColor);
                black = black || p == 0;
            }
        EXPECT_TRUE(grey);
        EXPECT_FALSE(black);
        QString caption, position, value;
        canvas.Calender->DescribePoint(0, 0, caption, position, value);
        EXPECT_EQ(value.toStdString(), c.word);
        canvas.Calender->Visible = false;
        EXPECT_TRUE(canvas.Calender->CornerText().endsWith(u" ("_s + c.lines[0] + u')'));
    }
}
