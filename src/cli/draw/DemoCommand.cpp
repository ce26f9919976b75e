/*
 * Writes the demo films into a folder, or with --wall a single variant of the demo wall, and then
 * prints the path and description of what was written. runDemo chooses between the two ways; both
 * give a list of DemoFilm, so the printing is the same for both. Numbers for the variant go
 * through demoNumber, which refuses values out of range before anything is computed.
 */
#include "cli/CliApp.h"
#include "cli/CliOutput.h"

#include "common/NumberFormat.h"
#include "demo/DemoFilms.h"

#include <QDir>

#include <cstdio>

namespace kinetra {

namespace {

// Gives the fallback when the option is absent, without checking it against the range. A given
// text must be a number within the bounds, both included: for 1 to 30, "30" passes and "0.5" is a
// UsageError.
double demoNumber(const TCliArguments& arguments, const QString& option, double fallback,
                  double lowest, double highest) {
    const std::optional<QString> text = arguments.Value(option);
    if (!text)
        return fallback;
    const std::optional<double> value = ParseNumber(*text);
    // Written as a negated "inside the range" so that NaN, for which both comparisons are false,
    // is refused too.
    if (!value || !(*value >= lowest && *value <= highest))
        throw UsageError(QStringLiteral("%1 \"%2\": expected a number from %3 to %4")
                             .arg(option, *text)
                             .arg(lowest)
                             .arg(highest));
    return *value;
}

// Checks the words, the file name and the three numbers before the film is written; a list of one
// film comes back so that runDemo can treat it like the full set.
std::vector<DemoFilm> writeVariant(const TCliArguments& arguments, const QString& path) {
    if (!arguments.Positional().isEmpty())
        throw UsageError(QStringLiteral("give either DIR or --wall FILM"));
    if (!path.endsWith(u".fid", Qt::CaseInsensitive))
        throw UsageError(QStringLiteral("--wall %1: the film is written as .fid").arg(path));
    RequireWritableOutput(path);
    // The defaults of DemoWallVariant serve as the fallbacks below, so they are kept in one place;
    // the help texts repeat them and must follow a change.
    DemoWallVariant variant;
    variant.insulationCm =
        demoNumber(arguments, QStringLiteral("--insulation"), variant.insulationCm, 1, 30);
    variant.indoorHumidity =
        demoNumber(arguments, QStringLiteral("--indoor-humidity"), variant.indoorHumidity, 20, 80);
    // The range is checked before the fraction is cut off: 12.9 becomes 12, while 120.5 is
    // refused.
    variant.months = int(demoNumber(arguments, QStringLiteral("--months"), variant.months, 1, 120));
    return {WriteDemoWallVariant(path, variant)};
}

int runDemo(const TCliArguments& arguments) {
    const std::optional<QString> wall = arguments.Value(QStringLiteral("--wall"));
    // The folder is asked for only without --wall; with it, writeVariant itself refuses a DIR.
    const QString folder = wall ? QString() : arguments.Single(QStringLiteral("folder"));
    const bool json = arguments.Has(QStringLiteral("--json"));
    std::vector<DemoFilm> written;
    try {
        written = wall ? writeVariant(arguments, *wall) : WriteDemoFilms(folder);
    } catch (const std::runtime_error& e) {
        // These two already have the type and message meant for the user, so they pass unchanged;
        // other runtime errors are turned into a CliError below.
        if (dynamic_cast<const UsageError*>(&e) || dynamic_cast<const CliError*>(&e))
            throw;
        throw CliError(QString::fromLocal8Bit(e.what()));
    }
    TCliList films;
    QByteArray text;
    for (const DemoFilm& film : written) {
        films.push_back(TCliRecord()
                            .Set(QStringLiteral("Film"), film.path)
                            .Set(QStringLiteral("Description"), film.description));
        // Two lines per film: the path with the platform's separators, then the description
        // indented by four spaces.
        text += QDir::toNativeSeparators(film.path).toUtf8() + "\n    " +
                film.description.toUtf8() + '\n';
    }
    WriteCliOutput({},
                   json ? TCliRecord().Set(QStringLiteral("Films"), std::move(films)).Json() + '\n'
                        : text);
    return 0;
}

const CliCommandRegistration registration({
    QStringLiteral("demo"),
    QStringLiteral("(DIR | --wall FILM [--insulation CM] [--indoor-humidity PCT] [--months N]) "
                   "[--json]"),
    runDemo,
    QStringLiteral("Writes the demo films and prints what each shows: two years of a brick wall "
                   "insulated from inside with measured sensor data and its display settings, "
                   "two days of it with convergence figures, a membrane result folder of a timber "
                   "roof, the wall's first winter as film exports (docs/demo-model.md), and a "
                   "year of the demo climate as an EPW weather file. Replaces only files of the "
                   "demo's own names. With --wall, one variant of the wall for a parameter study."),
    {{QStringLiteral("DIR"), QStringLiteral("the folder to write into, made when missing")},
     {QStringLiteral("--wall FILM"),
      QStringLiteral("write only the demo wall, computed anew with the choices below, to FILM "
                     "(.fid)")},
     {QStringLiteral("--insulation CM"),
      QStringLiteral("the interior insulation's thickness, 1 to 30 cm (default 8)")},
     {QStringLiteral("--indoor-humidity PCT"),
      QStringLiteral("the mean indoor relative humidity, 20 to 80 % (default 50; the seasonal "
                     "swing stays)")},
     {QStringLiteral("--months N"),
      QStringLiteral("hourly steps for N months from 1 October 2001, 1 to 120 (default 24)")},
     {QStringLiteral("--json"), QStringLiteral("one JSON object: Films (each Film, Description)")}},
});

} // namespace

} // namespace kinetra
