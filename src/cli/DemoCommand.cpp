/*
 * Checks that one folder was given, has the demo films written there, and prints the path and
 * description of each. Printing starts after the writing has returned, so a failed run lists no
 * films, even if some were already written.
 */
#include "cli/CliApp.h"

#include "demo/DemoFilms.h"

#include <QDir>

#include <cstdio>

namespace kinetra {

namespace {

int runDemo(const QStringList& arguments) {
    // A leading dash is refused so that a mistyped option does not become a folder name; such a
    // folder can still be given as ./-name.
    if (arguments.size() != 1 || arguments[0].startsWith(u'-'))
        throw UsageError(QStringLiteral("demo needs exactly one folder"));
    std::vector<DemoFilm> written;
    try {
        written = WriteDemoFilms(arguments[0]);
    } catch (const std::runtime_error& e) {
        // Turns the failure into the error type of the command line; exceptions not derived from
        // runtime_error pass through unchanged.
        throw CliError(QString::fromLocal8Bit(e.what()));
    }
    for (const DemoFilm& film : written)
        std::printf("%s\n    %s\n", qPrintable(QDir::toNativeSeparators(film.path)),
                    qPrintable(film.description));
    return 0;
}

const CliCommandRegistration registration({
    QStringLiteral("demo"),
    QStringLiteral("DIR"),
    runDemo,
    QStringLiteral("Writes the demo films and prints what each shows: two years of a brick wall "
                   "insulated from inside with measured sensor data and its display settings, "
                   "two days of it with convergence figures, a membrane result folder of a timber "
                   "roof, and the wall's first winter as film exports (docs/demo-model.md). "
                   "Replaces only files of the demo's own names."),
    {{QStringLiteral("DIR"), QStringLiteral("the folder to write into, made when missing")}},
});

} // namespace

} // namespace kinetra
