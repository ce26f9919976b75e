#include "common/FilmDisplay.h"
#include "QtPrinters.h"
#include "common/NumberFormat.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace kinetra;

TEST(FilmToDisplay, ConvertsEachQuantityToIp) {
    struct Case {
        int type;
        bool alternative;
        double si;
        double ip;
    };
    const Case cases[] = {
        {0, false, 100, 212},    {1, false, -40, -40},    {2, false, 16.01846, 1},
        {2, true, 12.5, 12.5},   {3, false, 80, 80},      {3, true, 68.947, 1},
        {4, false, 2.54, 1},     {5, false, 10, 18},      {6, false, 3.154591, 1},
        {7, false, 25.4, 1},     {8, false, 0.001356, 1}, {9, false, 1, kNoValue},
        {-1, true, 1, kNoValue},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(FilmToDisplay(c.type, false, c.alternative, c.si), c.ip, 1e-9) << c.type;
        EXPECT_EQ(FilmToDisplay(c.type, true, c.alternative, c.si), c.si) << c.type;
    }
}

TEST(FilmDateFormat, WindowsTokensBecomeQtPatterns) {
    struct Case {
        const char* windows;
        const char* qt;
    };
    const Case cases[] = {
        {"dd.mm.yyyy", "dd.MM.yyyy"}, {"m/d/yy", "M/d/yy"},
        {"d mmm yyyy", "d MMM yyyy"}, {"dd.mm.yy hh:nn", "dd.MM.yy hh:mm"},
        {"'week' d", "'week' d"},     {"yyyy-mm-dd", "yyyy-MM-dd"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowsToQtDatePattern(QString::fromLatin1(c.windows)).toStdString(), c.qt);
}

TEST(FilmDateFormat, YearsShortenedUnlessAbsolute) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_EQ(FilmDateFormat(true), QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(FilmDateFormat(false), QStringLiteral("dd/mm/yy"));
    EXPECT_EQ(FormatFilmDate(37330.25, false), QStringLiteral("15/03/02"));
    EXPECT_EQ(FormatFilmDateTime(37330.25, true), QStringLiteral("15/03/2002 06:00"));
    // #21: the time follows the locale's short time format, here with a 12-hour clock.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString evening = FormatFilmDateTime(37330.75, true);
    EXPECT_TRUE(evening.contains(QStringLiteral(" 6:00"))) << evening.toStdString();
    EXPECT_TRUE(evening.contains(QStringLiteral("PM"))) << evening.toStdString();
    QLocale::setDefault(QLocale::c());
}
