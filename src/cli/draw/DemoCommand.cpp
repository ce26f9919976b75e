#include "cli/CliApp.h"
#include "cli/CliOutput.h"

#include "demo/DemoFilms.h"

#include <QDir>

#include <cstdio>

namespace kinetra {

namespace {

int runDemo(const TCliArguments& arguments) {
    const QString folder = arguments.Single(QStringLiteral("folder"));
    const bool json = arguments.Has(QStringLiteral("--json"));
    std::vector<DemoFilm> written;
    try {
        written = WriteDemoFilms(folder);
    } catch (const std::runtime_error& e) {
        throw CliError(QString::fromLocal8Bit(e.what()));
    }
    TCliList films;
    QByteArray text;
    for (const DemoFilm& film : written) {
        films.push_back(TCliRecord()
                            .Set(QStringLiteral("Film"), film.path)
                            .Set(QStringLiteral("Description"), film.description));
        text += QDir::toNativeSeparators(film.path).toUtf8() + "\n    " +
                film.description.toUtf8() + '\n';
    }
    WriteCliOutput({}, json ? TCliRecord()
                                      .Set(QStringLiteral("Folder"), folder)
                                      .Set(QStringLiteral("Films"), std::move(films))
                                      .Json() +
                                  '\n'
                            : text);
    return 0;
}

const CliCommandRegistration registration({
    QStringLiteral("demo"),
    QStringLiteral("DIR [--json]"),
    runDemo,
    QStringLiteral("Writes the demo films and prints what each shows: two years of a brick wall "
                   "insulated from inside with measured sensor data and its display settings, "
                   "two days of it with convergence figures, a membrane result folder of a timber "
                   "roof, the wall's first winter as film exports (docs/demo-model.md), and a "
                   "year of the demo climate as an EPW weather file. Replaces only files of the "
                   "demo's own names."),
    {{QStringLiteral("DIR"), QStringLiteral("the folder to write into, made when missing")},
     {QStringLiteral("--json"),
      QStringLiteral("one JSON object: Folder and Films (each Film, Description)")}},
});

} // namespace

} // namespace kinetra
