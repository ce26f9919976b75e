/*
 * Checks a calendar in which a year has 365 days because 29 February is left out, with dates held
 * as doubles: whole days plus the time of day as a fraction. The date helper builds inputs and
 * expected results through EncodeDate, so the round-trip test supports the others. Where hours are
 * added or day numbers converted, sameMinute compares the results, as fractions of a day can carry
 * rounding errors.
 */
#include "common/FilmCalendar.h"

#include <gtest/gtest.h>

using namespace kinetra;

namespace {

double date(int y, int m, int d, int h = 0, int min = 0, int s = 0) {
    return EncodeDate({y, m, d, h, min, s, 0});
}

::testing::AssertionResult sameMinute(double actual, double expected) {
    // A day has 1440 minutes, so results may differ by less than 30 seconds either way.
    if (std::abs(actual - expected) < 0.5 / 1440)
        return ::testing::AssertionSuccess();
    const DateParts a = DecodeDate(actual);
    return ::testing::AssertionFailure()
           << a.year << "-" << a.month << "-" << a.day << " " << a.hour << ":" << a.minute;
}

} // namespace

TEST(FilmCalendar, EncodeDecodeRoundTrip) {
    EXPECT_EQ(date(1899, 12, 30), 0.0);
    EXPECT_EQ(date(1900, 1, 1), 2.0);
    EXPECT_DOUBLE_EQ(date(2001, 1, 1, 12), 36892.5);
    // In the last second of a leap day, rounding up while decoding would give 1 March and fail all
    // three checks.
    const DateParts p = DecodeDate(date(2004, 2, 29, 23, 59, 59));
    EXPECT_EQ(p.month, 2);
    EXPECT_EQ(p.day, 29);
    EXPECT_EQ(p.second, 59);
}

TEST(FilmCalendar, AddFilmHoursSkipsLeapDays) {
    struct Case {
        double hours;
        double start;
        double expected;
    };
    // 8760 is 365 * 24, so 2003-06-01 leads to 2004-06-01 although a 29 February lies between. A
    // start on 29 February counts as 1 March at the same time, even when 0 hours are added. For
    // the start at 10:00:40, a result of 10:30:40 would be 40 seconds off and fail.
    const Case cases[] = {
        {8760, date(2001, 1, 1), date(2002, 1, 1)},
        {24, date(2004, 2, 28), date(2004, 3, 1)},
        {24, date(2004, 2, 28, 12), date(2004, 3, 1, 12)},
        {0, date(2004, 2, 29, 6), date(2004, 3, 1, 6)},
        {8760, date(2003, 6, 1), date(2004, 6, 1)},
        {1, date(2001, 12, 31, 23), date(2002, 1, 1)},
        {-1, date(2001, 1, 1), date(2000, 12, 31, 23)},
        {0.5, date(2001, 3, 1, 10, 0, 40), date(2001, 3, 1, 10, 30)}, // seconds dropped
        {23.99999, date(2001, 1, 1), date(2001, 1, 2)},               // rounds over midnight
        {1.0 / 3, date(2001, 1, 1), date(2001, 1, 1, 0, 20)},
        {87600, date(2001, 1, 1), date(2011, 1, 1)},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(sameMinute(AddFilmHours(c.hours, c.start), c.expected)) << c.hours;
}

TEST(FilmCalendar, DayNumbersInvertEachOther) {
    // A step of 0.7 days is 1008 minutes, so the time of day changes from step to step, and the
    // range takes in the leap years 2000 and 2004.
    for (double d = date(1999, 1, 1); d < date(2005, 1, 1); d += 0.7) {
        const DateParts p = DecodeDate(d);
        // A time on 29 February counts as one on 1 March, so it cannot come back unchanged.
        if (p.month == 2 && p.day == 29)
            continue;
        EXPECT_TRUE(sameMinute(FilmDateFromDayNumber(FilmDayNumber(d)), d));
    }
}

TEST(FilmCalendar, HoursBetween) {
    // The first argument is the end and the second the start; an end before the start gives
    // negative hours, as in the last check.
    EXPECT_DOUBLE_EQ(FilmHoursBetween(date(2005, 1, 1), date(2004, 1, 1)), 8760);
    EXPECT_DOUBLE_EQ(FilmHoursBetween(date(2004, 3, 1), date(2004, 2, 28)), 24);
    EXPECT_DOUBLE_EQ(FilmHoursBetween(date(2004, 2, 29, 6), date(2004, 3, 1)), 6);
    EXPECT_NEAR(FilmHoursBetween(date(2001, 1, 1, 1, 30), date(2001, 1, 1)), 1.5, 1e-9);
    EXPECT_DOUBLE_EQ(FilmHoursBetween(date(2001, 1, 1), date(2001, 1, 2)), -24);
}

// Typed dates: the date with those words, 29 February refused in every year. #29
TEST(FilmCalendar, TypedDates) {
    const struct {
        const char* text;
        double expected; // 0: refused
        const char* error;
    } cases[] = {
        {"2004-03-01T06:30", date(2004, 3, 1, 6, 30), ""},
        {"2001-02-28T23:59", date(2001, 2, 28, 23, 59), ""},
        {"2004-02-29T00:00", 0, "the film calendar has no 29 February"},
        {"2001-02-29T00:00", 0, "the film calendar has no 29 February"},
        {"2001-02-30T00:00", 0, "no such date"},
        {"2001-04-31T00:00", 0, "no such date"},
        {"2001-01-01T24:00", 0, "no such date"},
        {"2001-01-01T12:60", 0, "no such date"},
        {"2001-01-01 12:00", 0, "not a date of the form YYYY-MM-DDThh:mm"},
        {"2001-1-01T12:00", 0, "not a date of the form YYYY-MM-DDThh:mm"},
        {"", 0, "not a date of the form YYYY-MM-DDThh:mm"},
    };
    for (const auto& c : cases) {
        QString error;
        const std::optional<double> typed = ParseUserFilmDate(QLatin1StringView(c.text), error);
        // A refused text gives no value, which compares as 0 here, so no accepted case may expect
        // the date 0.
        EXPECT_EQ(typed.value_or(0), c.expected) << c.text;
        EXPECT_EQ(error, QLatin1StringView(c.error)) << c.text;
    }
    EXPECT_FALSE(IsFilmCalendarDay(2004, 2, 29));
    EXPECT_TRUE(IsFilmCalendarDay(2004, 2, 28));
    EXPECT_FALSE(IsFilmCalendarDay(2001, 13, 1));
}
