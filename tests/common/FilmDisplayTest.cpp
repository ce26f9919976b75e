/*
 * Checks how film values and dates are turned into what the user sees: quantities converted by
 * type number, Windows date patterns rewritten for Qt, and dates and periods written out in the
 * locale's manner. The date texts depend on Qt's default locale, which is shared by the whole
 * process. Tests that change it therefore set it first and put the C locale back at the end, so
 * that later tests do not inherit it.
 */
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
    // Type 0 scales and shifts, 100 * 1.8 + 32 = 212, while type 5 only scales, 10 * 1.8 = 18. The
    // alternative flag matters for types 2 and 3: type 3 leaves 80 as it is without the flag but
    // turns 68.947 into 1 with it. Types 9 and -1 have no conversion and give kNoValue.
    const Case cases[] = {
        {0, false, 100, 212},    {1, false, -40, -40},    {2, false, 16.01846, 1},
        {2, true, 12.5, 12.5},   {3, false, 80, 80},      {3, true, 68.947, 1},
        {4, false, 2.54, 1},     {5, false, 10, 18},      {6, false, 3.154591, 1},
        {7, false, 25.4, 1},     {8, false, 0.001356, 1}, {9, false, 1, kNoValue},
        {-1, true, 1, kNoValue},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(FilmToDisplay(c.type, false, c.alternative, c.si), c.ip, 1e-9) << c.type;
        // With the second argument true the value comes back exactly as given, even for the types
        // that otherwise give kNoValue.
        EXPECT_EQ(FilmToDisplay(c.type, true, c.alternative, c.si), c.si) << c.type;
    }
}

TEST(FilmDateFormat, WindowsTokensBecomeQtPatterns) {
    struct Case {
        const char* windows;
        const char* qt;
    };
    // In Qt patterns a lower-case m means minutes, so the month's m must become M and the minutes'
    // n must become m. Quoted text is copied unchanged.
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
    // The format is returned in Windows tokens, so mm stands for the month here.
    EXPECT_EQ(FilmDateFormat(true), QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(FilmDateFormat(false), QStringLiteral("dd/mm/yy"));
    // Day 37330 is 15 March 2002, and the fraction .25 is 06:00.
    EXPECT_EQ(FormatFilmDate(37330.25, false), QStringLiteral("15/03/02"));
    EXPECT_EQ(FormatFilmDateTime(37330.25, true), QStringLiteral("15/03/2002 06:00"));
    // #21: the time follows the locale's short time format, here with a 12-hour clock.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString evening = FormatFilmDateTime(37330.75, true);
    // The leading space rules out "06:00" and "16:00". PM is looked for separately, so the
    // character between the time and PM does not matter.
    EXPECT_TRUE(evening.contains(QStringLiteral(" 6:00"))) << evening.toStdString();
    EXPECT_TRUE(evening.contains(QStringLiteral("PM"))) << evening.toStdString();
    QLocale::setDefault(QLocale::c());
}

// #34: the picture's date cannot be misread: a four-digit year whatever the film's year setting,
// the month by name in the locale's order, a 24-hour time, no weekday.
TEST(FilmFullDate, ReadableInEveryLocale) {
    const double morning = 37648.25; // 27 January 2003 06:00
    const double evening = 37648.75; // 27 January 2003 18:00
    struct Case {
        QLocale locale;
        const char* morning;
        const char* evening;
    };
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "27 Jan 2003 06:00",
         "27 Jan 2003 18:00"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "Jan 27, 2003 06:00",
         "Jan 27, 2003 18:00"},
        {QLocale(QLocale::German, QLocale::Germany), "27. Jan. 2003 06:00", "27. Jan. 2003 18:00"},
    };
    for (const Case& c : cases) {
        QLocale::setDefault(c.locale);
        EXPECT_EQ(FormatFilmFullDateTime(morning).toStdString(), c.morning);
        EXPECT_EQ(FormatFilmFullDateTime(evening).toStdString(), c.evening);
    }
    // EXPECT failures do not end the test, so this reset is reached even after a mismatch.
    QLocale::setDefault(QLocale::c());
}

TEST(FilmFullDate, PeriodsShowTimesOnlyWhenShort) { // #34
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    const double start = 37530; // 1 October 2002 00:00
    // British English abbreviates September as "Sept".
    EXPECT_EQ(FormatFilmPeriod(start, start + 364).toStdString(), "1 Oct 2002 \u2013 30 Sept 2003");
    // Both ends fall on the same day, yet the date is written twice, each time with its own time.
    EXPECT_EQ(FormatFilmPeriod(start + 0.25, start + 0.75).toStdString(),
              "1 Oct 2002 06:00 \u2013 1 Oct 2002 18:00");
    QLocale::setDefault(QLocale::c());
}
