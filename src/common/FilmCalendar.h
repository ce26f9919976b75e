#pragma once

#include <QString>

#include <optional>

namespace kinetra {

// Film dates are doubles in days since 30 December 1899 (fraction: time of day). Films count in
// years of 365 days: 29 February never occurs and counts as 1 March wherever it is met.

// Day number of `date` on the 365-day calendar, with the time of day (hours / 24) as fraction.
double FilmDayNumber(double date);

// The date of a 365-day day number (inverse of FilmDayNumber), time of day rounded to the minute.
double FilmDateFromDayNumber(double dayNumber);

// `date` (seconds dropped) plus `hours` on the 365-day calendar; the time of day is rounded to
// 1/1000 hour, then to the minute.
double AddFilmHours(double hours, double date);

// AddFilmHours of many hours after one date, the date's calendar worked out once.
class TFilmHoursAfter {
public:
    explicit TFilmHoursAfter(double date);
    double operator()(double hours) const;

private:
    double m_dayNumber;
};

// Hours from `start` to `date` on the 365-day calendar.
double FilmHoursBetween(double date, double start);

// A date and time a user gave (typed or picked), to the minute, as days since 1899-12-30: the
// date the film shows with those words, so that seeking it lands on the step shown there. Empty,
// with a one-line reason in `error`, when the film calendar has no such date: no date at all, or
// 29 February, which never occurs on it and is refused rather than read as 1 March.
std::optional<double> UserFilmDate(int year, int month, int day, int hour, int minute,
                                   QString& error);
// A date typed as "YYYY-MM-DDThh:mm", read as UserFilmDate reads its parts.
std::optional<double> ParseUserFilmDate(const QString& text, QString& error);
// False for 29 February and for days no calendar has.
bool IsFilmCalendarDay(int year, int month, int day);

// Date helpers on days since 30 December 1899, exact to the millisecond.
struct DateParts {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};
DateParts DecodeDate(double date);
double EncodeDate(const DateParts& parts);

} // namespace kinetra
