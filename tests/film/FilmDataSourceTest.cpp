/*
 * Exercises axis scales and film data sources with films built in memory, so no film file is
 * needed. A test describes the layers, adds steps by hour, calls Open with a start date and a span
 * in hours, and only then queries or steps the film. The owner holds the display settings; tests
 * flip them on an open film and expect the next query to follow. Only the factory test touches the
 * disk, through small files in a temporary directory.
 */
#include "MemoryFilm.h"
#include "QtPrinters.h"
#include "TestFilmOwner.h"

#include "common/FilmCalendar.h"
#include "common/NumberFormat.h"
#include "film/FilmDataSourceFactory.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kinetra;
using kinetra::test::MemoryFilm;

namespace {

using Owner = kinetra::test::TestFilmOwner;

double date(int y, int m, int d, int h = 0) {
    return EncodeDate({y, m, d, h, 0, 0, 0});
}

// 2 cm of 2 elements, then 6 cm of 3 elements.
void describeTwoLayers(MemoryFilm& film) {
    film.SetLayers({{QStringLiteral("Plaster"), 2, 2}, {QStringLiteral("Brick"), 6, 3}});
}

} // namespace

TEST(Axis, SetScaleAcceptsOnlyAnOrderedScale) {
    TAxis axis;
    EXPECT_TRUE(axis.Automatic);
    EXPECT_TRUE(axis.SetScale(-10, 30, 2.5));
    EXPECT_EQ(axis.MinText, QStringLiteral("-10"));
    EXPECT_EQ(axis.IncText, QStringLiteral("2.5"));
    // A zero increment and a range with equal ends are both refused, and the scale of -10 to 30
    // set before must survive.
    EXPECT_FALSE(axis.SetScale(0, 10, 0));
    EXPECT_FALSE(axis.SetScale(5, 5, 1));
    EXPECT_EQ(axis.Minimum, -10);
    EXPECT_EQ(axis.Maximum, 30);
}

TEST(Axis, SetScaleTextKeepsTextsEvenWhenRejected) {
    TAxis axis;
    // A decimal comma is accepted here: "0,5" reads as 0.5.
    EXPECT_TRUE(
        axis.SetScaleText(QStringLiteral("0,5"), QStringLiteral("10"), QStringLiteral("1")));
    EXPECT_EQ(axis.Minimum, 0.5);
    EXPECT_FALSE(
        axis.SetScaleText(QStringLiteral("low"), QStringLiteral("10"), QStringLiteral("1")));
    // Unlike a refused SetScale, the old 0.5 is not kept: the unreadable text leaves kNoValue as
    // the minimum.
    EXPECT_EQ(axis.Minimum, kNoValue);
    EXPECT_EQ(axis.MinText, QStringLiteral("low"));
    TAxis copy;
    copy.Automatic = false;
    EXPECT_TRUE(copy.AssignScale([] {
        TAxis a;
        a.SetScale(1, 2, 0.25);
        return a;
    }()));
    // Taking over a scale must not switch the target back to automatic scaling.
    EXPECT_FALSE(copy.Automatic);
    EXPECT_EQ(copy.Increment, 0.25);
}

TEST(FilmDataSource, FindElementAtWalksTheBoundaries) {
    Owner owner;
    MemoryFilm film(&owner);
    describeTwoLayers(film);
    film.AddStep(0);
    film.Open(date(2001, 1, 1), 1);
    struct Case {
        double x;
        int element;
        int layer;
        bool inside;
    };
    // The boundaries lie at 0, 1, 2, 4, 6 and 8 cm. A position on an inner boundary belongs to the
    // element before it, so 2 gives element 1 in layer 0 and 2.1 gives element 2 in layer 1.
    // Positions beyond either surface return the nearest end element with Inside false.
    const Case cases[] = {{0, 0, 0, true},   {1, 0, 0, true}, {1.5, 1, 0, true}, {2, 1, 0, true},
                          {2.1, 2, 1, true}, {8, 4, 1, true}, {9, 4, 1, false},  {-1, 0, 0, false}};
    for (const Case& c : cases) {
        const auto hit = film.FindElementAt(c.x);
        EXPECT_EQ(hit.Element, c.element) << c.x;
        EXPECT_EQ(hit.Layer, c.layer) << c.x;
        EXPECT_EQ(hit.Inside, c.inside) << c.x;
    }
    owner.si = false; // positions in inches
    // 1 inch is 2.54 cm, which falls in element 2 (2 to 4 cm); its centre of 3 cm comes back in
    // inches too.
    EXPECT_EQ(film.FindElementAt(1.0).Element, 2);
    EXPECT_NEAR(film.FindElementAt(1.0).Centre, 3.0 / 2.54, 1e-6);
}

TEST(FilmDataSource, DatesShownIn2001UnlessAbsolute) {
    Owner owner;
    MemoryFilm film(&owner);
    describeTwoLayers(film);
    film.AddStep(0);
    film.AddStep(24);
    film.Open(date(2004, 3, 15, 6), 24);
    EXPECT_DOUBLE_EQ(film.ShownStartDate(), date(2001, 3, 15, 6));
    owner.absolute = true;
    EXPECT_DOUBLE_EQ(film.ShownStartDate(), date(2004, 3, 15, 6));
    owner.absolute = false;
    film.StartDate = date(2004, 2, 29, 12);
    // 2001 has no 29 February, so the shown date moves on to 1 March and keeps its hour.
    EXPECT_DOUBLE_EQ(film.ShownStartDate(), date(2001, 3, 1, 12));
    EXPECT_FLOAT_EQ(film.TimeStep, 24);
    film.Next();
    EXPECT_DOUBLE_EQ(film.CurrentDate(), date(2001, 3, 2, 12));
}

TEST(FilmDataSource, ProgressCountsFilmDaysAndSurvivesAnEmptySpan) {
    Owner owner;
    owner.absolute = true;
    MemoryFilm film(&owner);
    describeTwoLayers(film);
    film.AddStep(0);
    film.AddStep(4380); // half a film year
    film.AddStep(8760);
    film.Open(date(2004, 1, 1), 8760); // crosses 29 February 2004
    film.Next();
    // Whole days are counted: 4380 h is 182.5 days, taken as 182 of 365. The leap day adds nothing
    // to the total.
    EXPECT_DOUBLE_EQ(film.Progress(), 182.0 / 365.0);
    film.Next();
    EXPECT_DOUBLE_EQ(film.Progress(), 1.0);

    MemoryFilm single(&owner);
    describeTwoLayers(single);
    single.AddStep(0);
    single.Open(date(2001, 1, 1), 0);
    // Open turns a span of 0 hours into 1.
    EXPECT_EQ(single.TotalHours, 1.0);
    single.TotalHours = 0; // a span of nothing must not divide by zero
    EXPECT_EQ(single.Progress(), 0.0);
}

TEST(FilmDataSource, OneStepFilm) {
    MemoryFilm film;
    describeTwoLayers(film);
    film.AddStep(0, 5);
    film.Open(date(2001, 1, 1), 0);
    EXPECT_TRUE(film.AtLimit(false));
    // Next at the last step must leave the film on it, with its time still 0.
    film.Next();
    EXPECT_EQ(film.Values[0], 0.0f);
    EXPECT_EQ(film.TimeStep, 0.0f);
    EXPECT_FALSE(film.FirstElementBelowZero());
}

TEST(FilmDataSourceFactory, TmpIdentification) {
    QTemporaryDir dir;
    // The file closes when the lambda returns, so its bytes are on disk before the path is used.
    const auto write = [&](const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    };
    EXPECT_TRUE(IsFexIdentification(write("a.tmp", QByteArray("\x04@ORB", 5))));
    // The leading byte need not equal the number of bytes after it: 9 passes with 8 following,
    // while 3 is refused below.
    EXPECT_TRUE(IsFexIdentification(write("b.tmp", QByteArray("\x09@ORBxxxx", 9))));
    EXPECT_FALSE(IsFexIdentification(write("c.tmp", QByteArray("\x03@ORB", 5))));
    EXPECT_FALSE(IsFexIdentification(write("d.tmp", QByteArray("\x04@OR", 4))));
    EXPECT_FALSE(IsFexIdentification(dir.filePath(QStringLiteral("missing.tmp"))));
    EXPECT_EQ(CreateFilmDataSource(nullptr, dir.filePath(QStringLiteral("x.txt"))), nullptr);
}
