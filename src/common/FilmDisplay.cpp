/*
 * Turns film values and film dates into what the user sees. FilmToDisplay converts quantities; the
 * other functions build date texts from DecodeDate and a pattern of the locale. The short form
 * goes through Windows tokens and back to Qt's, while the full form edits Qt's long pattern
 * directly.
 */
#include "common/FilmDisplay.h"

#include "common/FilmCalendar.h"
#include "common/NumberFormat.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

namespace kinetra {

double FilmToDisplay(int type, bool si, bool alternative, double value) {
    // With SI even an unknown type returns its value; kNoValue can come only from the IP branch.
    if (si)
        return value;
    switch (type) {
    case kQuantityTemperature:
    case kQuantityDewpoint:
        // A temperature needs the offset and a difference must not have it: 20 becomes 68 as a
        // temperature, but 36 as a difference.
        return value * 1.8 + 32;
    case kQuantityWaterContent:
        return alternative ? value : value / 16.01846;
    case kQuantityHumidity:
        return alternative ? value / 68.947 : value;
    case kQuantityLengthCm:
        return value / 2.54;
    case kQuantityTemperatureDifference:
        return value * 1.8;
    case kQuantityHeatFlux:
        return value / 3.154591;
    case kQuantityLengthMm:
        return value / 25.4;
    case kQuantityMoistureFlux:
        return value / 0.001356;
    default:
        return kNoValue;
    }
}

QString FilmDateFormat(bool absoluteYears) {
    // In lower case Qt's "MM" turns into the Windows month token "mm", so the result must pass
    // through WindowsToQtDatePattern before Qt can use it.
    QString format = QLocale().dateFormat(QLocale::ShortFormat).toLower();
    if (!absoluteYears)
        format.replace(QStringLiteral("yyyy"), QStringLiteral("yy"));
    return format;
}

// Works through the pattern in runs of the same letter, whatever their case, and translates each
// run as a whole: "dd.mm.yyyy" becomes "dd.MM.yyyy", and "hh:nn" becomes "hh:mm".
QString WindowsToQtDatePattern(const QString& pattern) {
    QString result;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype close = pattern.indexOf(c, i + 1);
            // Without a closing quote the rest of the pattern is literal. The length leaves out
            // one quote then, and two otherwise: for 'de' it is 4 - 2 = 2.
            const qsizetype end = close < 0 ? pattern.size() : close + 1;
            result += u'\'' + pattern.mid(i + 1, end - i - (close < 0 ? 1 : 2)) + u'\'';
            i = end;
            continue;
        }
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run].toLower() == c.toLower())
            ++run;
        const QChar lower = c.toLower();
        if (lower == u'm')
            result += QString(std::min<qsizetype>(run, 4), u'M');
        else if (lower == u'd' || lower == u'y' || lower == u's')
            result += QString(run, lower);
        else if (lower == u'h')
            result += QString(run, u'h');
        else if (lower == u'n')
            result += QString(run, u'm');
        else if (c.isLetter())
            result += u'\'' + pattern.mid(i, run) + u'\'';
        else
            result += pattern.mid(i, run);
        i += run;
    }
    return result;
}

// Plain date and time, never a local QDateTime: that would look up the time zone for every
// date, and shift a film's time that falls into a daylight-saving gap.
QString FormatFilmDate(double date, bool absoluteYears) {
    const DateParts p = DecodeDate(date);
    return QLocale().toString(QDate(p.year, p.month, p.day),
                              WindowsToQtDatePattern(FilmDateFormat(absoluteYears)));
}

QString FormatFilmDateTime(double date, bool absoluteYears) {
    const DateParts p = DecodeDate(date);
    return FormatFilmDate(date, absoluteYears) + u' ' +
           QLocale().toString(QTime(p.hour, p.minute, p.second), QLocale::ShortFormat);
}

QString FilmFullDatePattern() {
    QString pattern = QLocale().dateFormat(QLocale::LongFormat);
    // The weekday with the separator that joins it to the date, before or after it.
    static const QRegularExpression kWeekday(QStringLiteral("dddd[,.]?\\s*|[,.]?\\s*dddd"));
    pattern.remove(kWeekday);
    pattern.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    static const QRegularExpression kYear(QStringLiteral("y+"));
    // Also widens a two-digit year, so the century is always shown.
    pattern.replace(kYear, QStringLiteral("yyyy"));
    return pattern.trimmed();
}

QString FormatFilmFullDate(double date) {
    const DateParts p = DecodeDate(date);
    return QLocale().toString(QDate(p.year, p.month, p.day), FilmFullDatePattern());
}

QString FormatFilmClockTime(double date) {
    const DateParts p = DecodeDate(date);
    // Seconds are cut off, not rounded: 06:00:59 shows as 06:00, whereas TFilmDateText::ClockTime
    // gives 06:01.
    return QTime(p.hour, p.minute).toString(QStringLiteral("HH:mm"));
}

QString FormatFilmFullDateTime(double date) {
    return FormatFilmFullDate(date) + u' ' + FormatFilmClockTime(date);
}

QString FormatFilmPeriod(double from, double to) {
    // Dates are in days, so a period of exactly two days already goes without times.
    const bool brief = to - from < 2;
    const auto text = [brief](double date) {
        return brief ? FormatFilmFullDateTime(date) : FormatFilmFullDate(date);
    };
    return text(from) + QStringLiteral(" \u2013 ") + text(to);
}

} // namespace kinetra
