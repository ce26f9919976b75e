/*
 * Converts between real dates, counted in days, and a calendar in which every year has 365 days.
 * DecodeDate and EncodeDate handle the real calendar; FilmDayNumber and FilmDateFromDayNumber
 * cross over to the 365-day count and back. Hours are added and subtracted on that count, which is
 * why a span across the end of February has the same length in every year. Dates given by a user
 * pass UserFilmDate, which checks them before they are encoded.
 */
#include "common/FilmCalendar.h"

#include <QDate>
#include <QRegularExpression>

#include <cmath>
#include <cstdint>

namespace kinetra {

namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;
constexpr qint64 kJulianDayOf18991230 = 2'415'019;

// 29 February counts as 1 March on the film calendar.
void skipLeapDay(DateParts& p) {
    if (p.month == 2 && p.day == 29) {
        p.month = 3;
        p.day = 1;
    }
}

double dayNumber(const DateParts& p, double hours) {
    int m = p.month;
    int y = p.year;
    // January and February count as months 13 and 14 of the year before, which puts the short
    // month last, where its length cannot disturb the 30.6001 steps. 1 January 1900 gives 428 +
    // 365 * 1899 + 1 - 64 = 693500, and 1 March gives 693559, 59 days later.
    if (m <= 2) {
        m += 12;
        y -= 1;
    }
    return std::floor(30.6001 * (m + 1)) + 365.0 * y + p.day + hours / 24.0 - 64;
}

} // namespace

DateParts DecodeDate(double date) {
    // Rounding to whole milliseconds before splitting lets a time just short of midnight carry
    // into the next day.
    const auto totalMs = std::int64_t(std::llround(date * double(kMsPerDay)));
    std::int64_t days = totalMs / kMsPerDay;
    std::int64_t ms = totalMs % kMsPerDay;
    // Division truncates towards zero, so dates before the origin need this step: -0.25 becomes
    // day -1 with 18 hours, which is 29 December 1899, 18:00.
    if (ms < 0) {
        ms += kMsPerDay;
        --days;
    }
    const QDate d = QDate::fromJulianDay(kJulianDayOf18991230 + days);
    DateParts p;
    p.year = d.year();
    p.month = d.month();
    p.day = d.day();
    p.hour = int(ms / 3'600'000);
    p.minute = int(ms / 60'000 % 60);
    p.second = int(ms / 1000 % 60);
    p.millisecond = int(ms % 1000);
    return p;
}

// The parts must form a valid day, because the Julian day of an invalid QDate is no usable number.
double EncodeDate(const DateParts& p) {
    const qint64 days = QDate(p.year, p.month, p.day).toJulianDay() - kJulianDayOf18991230;
    const double ms = ((p.hour * 60.0 + p.minute) * 60.0 + p.second) * 1000.0 + p.millisecond;
    return double(days) + ms / double(kMsPerDay);
}

bool IsFilmCalendarDay(int year, int month, int day) {
    return QDate(year, month, day).isValid() && !(month == 2 && day == 29);
}

std::optional<double> UserFilmDate(int year, int month, int day, int hour, int minute,
                                   QString& error) {
    // Tested before the validity of the date, so that 29 February gets its own reason in every
    // year, leap year or not.
    if (month == 2 && day == 29) {
        error = QStringLiteral("the film calendar has no 29 February");
        return std::nullopt;
    }
    if (!QDate(year, month, day).isValid() || hour < 0 || hour > 23 || minute < 0 || minute > 59) {
        error = QStringLiteral("no such date");
        return std::nullopt;
    }
    return EncodeDate({year, month, day, hour, minute, 0, 0});
}

std::optional<double> ParseUserFilmDate(const QString& text, QString& error) {
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2})$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch()) {
        error = QStringLiteral("not a date of the form YYYY-MM-DDThh:mm");
        return std::nullopt;
    }
    // The pattern admits only short runs of digits, so toInt cannot fail; ranges such as month 13
    // are left to UserFilmDate.
    const auto part = [&](int k) { return match.captured(k).toInt(); };
    return UserFilmDate(part(1), part(2), part(3), part(4), part(5), error);
}

double FilmDayNumber(double date) {
    DateParts p = DecodeDate(date);
    skipLeapDay(p);
    const double hours = p.hour + p.minute / 60.0 + (p.second + p.millisecond / 1000.0) / 3600.0;
    return dayNumber(p, hours);
}

double FilmDateFromDayNumber(double n) {
    auto b = std::int64_t(std::floor(n));
    // Time of day: first to 1/1000 hour, then to the minute, carrying into the next day.
    const double thousandths = std::round((n - double(b)) * 24'000.0);
    auto minutes = std::int64_t(std::llround(thousandths * 60.0 / 1000.0));
    // A time of 23:59:59 rounds to 24000 thousandths, which is 1440 minutes, and becomes 00:00 of
    // the next day.
    if (minutes >= 24 * 60) {
        minutes -= 24 * 60;
        ++b;
    }
    // The shift makes years start on 1 March, the reverse of dayNumber. For 693500 it gives year
    // 1900 and rest 306, so d = 365, e = 14, month 1 and day 365 - 428 + 64 = 1.
    const std::int64_t shifted = b + 306;
    std::int64_t rest = shifted % 365;
    std::int64_t year = shifted / 365;
    // Keeps the rest within 0 to 364 for negative day numbers too.
    if (rest < 0) {
        rest += 365;
        --year;
    }
    const std::int64_t d = rest + 59;
    const auto e = std::int64_t(std::floor(double(d + 64) / 30.6001));
    DateParts p;
    p.month = int(e > 13 ? e - 13 : e - 1);
    p.day = int(d - std::int64_t(std::floor(double(e) * 30.6001)) + 64);
    // In the shifted count March to December carry a year one too high, while January and February
    // already have the right one.
    p.year = int(p.month > 2 ? year - 1 : year);
    p.hour = int(minutes / 60);
    p.minute = int(minutes % 60);
    return EncodeDate(p);
}

TFilmHoursAfter::TFilmHoursAfter(double date) {
    DateParts p = DecodeDate(date);
    skipLeapDay(p);
    m_dayNumber = dayNumber(p, p.hour + p.minute / 60.0);
}

// Each call starts from the stored day number, so the rounding of one result never builds up in
// the next.
double TFilmHoursAfter::operator()(double hours) const {
    return FilmDateFromDayNumber(m_dayNumber + hours / 24.0);
}

double AddFilmHours(double hours, double date) {
    return TFilmHoursAfter(date)(hours);
}

double FilmHoursBetween(double date, double start) {
    return 24.0 * (FilmDayNumber(date) - FilmDayNumber(start));
}

} // namespace kinetra
