#include "ModuleErrors.h"

#include "common/FilmCalendar.h"
#include "film/FilmDataSource.h"

#include <QRegularExpression>

namespace kinetra {

namespace {

// Readers' messages may come in several lines.
std::string oneLine(const QString& text) {
    static const QRegularExpression lineBreaks(QStringLiteral("\\s*[\\r\\n]+\\s*"));
    return text.trimmed().replace(lineBreaks, QStringLiteral(" ")).toStdString();
}

QString dateText(double date) {
    const DateParts p = DecodeDate(date + 0.5 / 86400);
    return QStringLiteral("%1-%2-%3T%4:%5")
        .arg(p.year, 4, 10, QLatin1Char('0'))
        .arg(p.month, 2, 10, QLatin1Char('0'))
        .arg(p.day, 2, 10, QLatin1Char('0'))
        .arg(p.hour, 2, 10, QLatin1Char('0'))
        .arg(p.minute, 2, 10, QLatin1Char('0'));
}

} // namespace

TFilmFault::TFilmFault(const QString& path, const QString& reason)
    : std::runtime_error(
          oneLine(reason.contains(path) ? reason : QStringLiteral("%1: %2").arg(path, reason))) {}

TOutputFault::TOutputFault(const QString& text)
    : std::runtime_error(oneLine(text)) {}

TArgumentFault::TArgumentFault(const QString& text)
    : std::invalid_argument(oneLine(text)) {}

void RequireOpen(bool open) {
    if (!open)
        throw TArgumentFault(QStringLiteral("I/O operation on a closed film"));
}

} // namespace kinetra

namespace kinetra {

void RequireDateInFilm(const TFilmDataSource& source, const QString& path, double date) {
    constexpr double kMinute = 1.0 / 1440;
    const auto [first, last] = source.DateRange();
    if (date < first - kMinute / 2 || date >= last + kMinute)
        throw TArgumentFault(QStringLiteral("%1: the date %2 lies outside the film (%3 to %4)")
                                 .arg(path, dateText(date), dateText(first), dateText(last)));
}

} // namespace kinetra
