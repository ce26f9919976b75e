#pragma once

#include <QString>

#include <vector>

namespace kinetra {

// Film dates (days since 1899-12-30) as the texts of exports that write a line per step: the
// same texts as FormatFilmDate and the locale's short time, but each day's and each minute's
// text is made once, since making one costs far more than the arithmetic that finds the day.
class TFilmDateText {
public:
    explicit TFilmDateText(bool absoluteYears);

    // FormatFilmDate(date, absoluteYears).
    const QString& Date(double date);
    // The time of day rounded to the minute, in the locale's short time format.
    const QString& TimeOfDay(double date);
    // The time of day rounded to the minute as "hh:mm".
    const QString& ClockTime(double date);

    // The minute of the day (0 to 1439) that `date` rounds to.
    static int MinuteOfDay(double date);

private:
    bool m_absoluteYears;
    bool m_hasDay = false;
    qint64 m_day = 0;
    QString m_date; // the text of m_day
    // Per minute of the day; a null text is not made yet.
    std::vector<QString> m_times;
    std::vector<QString> m_clocks;
};

} // namespace kinetra
