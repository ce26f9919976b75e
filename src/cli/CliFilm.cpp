#include "cli/CliFilm.h"

#include "cli/CliApp.h"
#include "common/FilmCalendar.h"
#include "film/FIDFile.h"
#include "film/FilmDataSourceFactory.h"
#include "film/FilmParameterLibrary.h"
#include "platform/SettingsStore.h"

#include <QDate>
#include <QFileInfo>
#include <QTime>

#include <cmath>
#include <exception>

namespace kinetra {

namespace {

// The film-parameter library reads FEX films only: loaded when one is opened, not for every job.
void loadFilmParametersFor(const QString& path) {
    static bool tried = false;
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (tried || (suffix != u"fex" && !(suffix == u"tmp" && IsFexIdentification(path))))
        return;
    tried = true;
    LoadFilmParameterLibrary(SettingsStore());
}

} // namespace

CliFilm OpenCliFilm(const QString& path, bool absoluteYears) {
    loadFilmParametersFor(path);
    CliFilm film;
    film.owner = std::make_unique<THeadlessFilmOwner>(absoluteYears, true);
    try {
        film.source = CreateFilmDataSource(film.owner.get(), path);
    } catch (const std::exception& e) {
        throw CliError(CliFileError(path, QString::fromUtf8(e.what())));
    }
    if (!film.source)
        throw CliError(QStringLiteral("%1: not a film (unknown extension)").arg(path));
    RequireValidFilm(*film.source, path);
    return film;
}

CliFilm OpenCliDifference(const QString& a, const QString& b, const TDifferenceOptions& options) {
    CliFilm film;
    film.owner = std::make_unique<THeadlessFilmOwner>(options.AbsoluteYears, true);
    try {
        film.source = TFilmDifference::Open(film.owner.get(), a, b, options);
    } catch (const std::exception& e) {
        // The text names the film it is about.
        throw CliError(QString::fromUtf8(e.what()));
    }
    return film;
}

TDepthAlignment ParseCliAlignment(const QString& value) {
    if (value == u"inside")
        return TDepthAlignment::Inside;
    if (value == u"outside")
        return TDepthAlignment::Outside;
    throw UsageError(QStringLiteral("--align %1: expected inside or outside").arg(value));
}

void RequireValidFilm(const TFilmDataSource& source, const QString& path) {
    if (source.Valid)
        return;
    QString reason = source.OpenError();
    if (reason.isEmpty())
        reason = QStringLiteral("the film cannot be opened");
    throw CliError(CliFileError(path, reason));
}

QString CliFileError(const QString& path, const QString& reason) {
    return reason.contains(path) ? reason : QStringLiteral("%1: %2").arg(path, reason);
}

double ParseCliDate(const QString& option, const QString& text) {
    // Date and time apart: a local-time conversion would refuse hours that daylight saving skips.
    const QStringList parts = text.split(u'T');
    const QDate d =
        parts.size() == 2 ? QDate::fromString(parts[0], QStringLiteral("yyyy-MM-dd")) : QDate();
    const QTime t =
        parts.size() == 2 ? QTime::fromString(parts[1], QStringLiteral("HH:mm")) : QTime();
    if (!d.isValid() || !t.isValid())
        throw UsageError(QStringLiteral("%1 \"%2\" is no date YYYY-MM-DDThh:mm").arg(option, text));
    return EncodeDate({d.year(), d.month(), d.day(), t.hour(), t.minute(), 0, 0});
}

QString CliDateText(double date) {
    // To the minute, as --date takes it: a second short of a minute is that minute.
    const DateParts p = DecodeDate(date + 0.5 / 86400);
    return QStringLiteral("%1-%2-%3T%4:%5")
        .arg(p.year, 4, 10, QLatin1Char('0'))
        .arg(p.month, 2, 10, QLatin1Char('0'))
        .arg(p.day, 2, 10, QLatin1Char('0'))
        .arg(p.hour, 2, 10, QLatin1Char('0'))
        .arg(p.minute, 2, 10, QLatin1Char('0'));
}

void SeekCliDate(TFilmDataSource& source, double date, const QString& path) {
    // A minute's tolerance: dates are given to the minute.
    constexpr double kMinute = 1.0 / 1440;
    const auto [first, last] = source.DateRange();
    if (date < first - kMinute / 2 || date >= last + kMinute)
        throw CliError(QStringLiteral("%1: the date %2 lies outside the film (%3 to %4)")
                           .arg(path, CliDateText(date), CliDateText(first), CliDateText(last)));
    source.SeekDate(date);
}

int CliFilmStep(const TFilmDataSource& source) {
    if (const auto* fid = dynamic_cast<const TFIDFile*>(&source))
        return fid->CurrentStep();
    if (const auto* difference = dynamic_cast<const TFilmDifference*>(&source)) {
        const int step = CliFilmStep(difference->Minuend());
        return step < 0 ? -1 : step - difference->FirstStepOfMinuend();
    }
    return -1;
}

QString CliNumber(double value) {
    return QString::number(value, 'g', 7);
}

} // namespace kinetra
