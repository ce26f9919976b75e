/*
 * Opens films for command-line jobs and turns what goes wrong into CliError or UsageError texts.
 * OpenCliFilm makes an owner, lets the factory pick a reader and checks the outcome before
 * anything else is read from the film; OpenCliDifference fills the same CliFilm from two films.
 * The opened source is then moved with GoToCliStep or SeekCliDate, and CliFilmStep tells where it
 * stands.
 */
#include "cli/CliFilm.h"

#include "cli/CliApp.h"
#include "common/FilmCalendar.h"
#include "film/FIDFile.h"
#include "film/FilmDataSourceFactory.h"
#include "film/FilmParameterLibrary.h"
#include "platform/SettingsStore.h"

#include <QFileInfo>

#include <cmath>
#include <cstdio>
#include <exception>

namespace kinetra {

namespace {

// The film-parameter library reads FEX films only: loaded when one is opened, not for every job.
void loadFilmParametersFor(const QString& path) {
    static bool tried = false;
    const QString suffix = QFileInfo(path).suffix().toLower();
    // A .tmp file counts when IsFexIdentification accepts it. Other films return before `tried` is
    // set, so a FEX film later in the same run still gets its parameters.
    if (tried || (suffix != u"fex" && !(suffix == u"tmp" && IsFexIdentification(path))))
        return;
    // Set before the load, so a load that throws is not repeated for the next film.
    tried = true;
    LoadFilmParameterLibrary(SettingsStore());
}

} // namespace

CliFilm OpenCliFilm(const QString& path, bool absoluteYears, CliHeldWarning held) {
    loadFilmParametersFor(path);
    CliFilm film;
    // The source is given a raw pointer to the owner, so the owner comes first; CliFilm also
    // declares it first, which destroys the source before it.
    film.owner = std::make_unique<THeadlessFilmOwner>(absoluteYears, true);
    try {
        film.source = CreateFilmDataSource(film.owner.get(), path);
    } catch (const std::exception& e) {
        throw CliError(CliFileError(path, QString::fromUtf8(e.what())));
    }
    // Null means that no reader took the path; a reader that was made but could not open the film
    // is caught by RequireValidFilm.
    if (!film.source)
        throw CliError(QStringLiteral("%1: not a film (unknown extension)").arg(path));
    RequireValidFilm(*film.source, path);
    film.heldHours = film.source->HeldHours();
    if (held == CliHeldWarning::Say)
        WarnAboutHeldHours(*film.source, film.heldHours, path);
    return film;
}

void WarnAboutHeldHours(const TFilmDataSource& source, double heldHours, const QString& path) {
    const QString warning = HeldHoursWarning(source, heldHours);
    if (!warning.isEmpty())
        std::fprintf(stderr, "kinetra-cli: warning: %s\n",
                     CliFileError(path, warning).toLocal8Bit().constData());
}

void GoToCliStep(TFilmDataSource& source, int step, const QString& path) {
    // A step beyond the film's end stops at its last one.
    const int reached = source.GoToStep(step);
    // Asking for step 500 of a film that ends at step 239 reaches 239, which the message then
    // gives as the last step.
    if (reached != step)
        throw CliError(QStringLiteral("%1: the film has no step %2 (its steps are 0 to %3)")
                           .arg(path)
                           .arg(step)
                           .arg(reached));
}

// Leaves heldHours at 0 and gives no warning about held hours.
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
    // Reasons that already contain the path stay as they are, which avoids "a.fid: a.fid: ...".
    return reason.contains(path) ? reason : QStringLiteral("%1: %2").arg(path, reason);
}

double ParseCliDate(const QString& option, const QString& text) {
    QString error;
    const std::optional<double> date = ParseUserFilmDate(text, error);
    if (!date)
        throw UsageError(QStringLiteral("%1 %2: %3").arg(option, text, error));
    return *date;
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
    // Accepts dates from 30 seconds before the first step to just under a minute after the last,
    // so a start of 08:00:20 can be given as 08:00.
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
        // With the minuend at step 30 and its first compared step 24, the difference is at step 6.
        // An unknown step stays -1, as subtracting from it would give a meaningless index.
        return step < 0 ? -1 : step - difference->FirstStepOfMinuend();
    }
    return -1;
}

QString CliNumber(double value) {
    // Seven significant digits hide the noise of single-precision values: 0.1f widened to double
    // prints as 0.1.
    return QString::number(value, 'g', 7);
}

} // namespace kinetra
