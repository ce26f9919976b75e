/*
 * Gives the date and time texts for exports and keeps each one for reuse. Date remembers a single
 * day, which suits dates that come in order; the two time methods fill tables indexed by
 * MinuteOfDay. Kept texts are not made again when the locale changes.
 */
#include "common/FilmDateText.h"

#include "common/FilmDisplay.h"

#include <QLocale>
#include <QTime>

#include <cmath>

namespace kinetra {

namespace {

constexpr qint64 kMsPerDay = 86'400'000;

// The day DecodeDate gives the date (it rounds to the millisecond first).
qint64 dayOf(double date) {
    const qint64 ms = std::llround(date * double(kMsPerDay));
    // A negative remainder means that the division rounded up, so one day is taken off: -0.25 lies
    // in day -1.
    return ms / kMsPerDay - (ms % kMsPerDay < 0 ? 1 : 0);
}

} // namespace

TFilmDateText::TFilmDateText(bool absoluteYears)
    : m_absoluteYears(absoluteYears)
    , m_times(24 * 60)
    , m_clocks(24 * 60) {}

int TFilmDateText::MinuteOfDay(double date) {
    // The remainder maps a time that rounds up to 1440 minutes back to 0, which keeps the result a
    // valid index into both tables.
    return int(std::llround((date - std::floor(date)) * 24 * 60) % (24 * 60));
}

// The reference is to the one stored text, so a call for another day changes what an earlier
// caller still holds.
const QString& TFilmDateText::Date(double date) {
    const qint64 day = dayOf(date);
    if (!m_hasDay || day != m_day) {
        m_hasDay = true;
        m_day = day;
        m_date = FormatFilmDate(date, m_absoluteYears);
    }
    return m_date;
}

const QString& TFilmDateText::TimeOfDay(double date) {
    const int minute = MinuteOfDay(date);
    QString& text = m_times[std::size_t(minute)];
    if (text.isNull())
        text = QLocale().toString(QTime(minute / 60, minute % 60), QLocale::ShortFormat);
    return text;
}

const QString& TFilmDateText::ClockTime(double date) {
    const int minute = MinuteOfDay(date);
    QString& text = m_clocks[std::size_t(minute)];
    if (text.isNull())
        text = QStringLiteral("%1:%2")
                   .arg(minute / 60, 2, 10, QChar(u'0'))
                   .arg(minute % 60, 2, 10, QChar(u'0'));
    return text;
}

} // namespace kinetra
