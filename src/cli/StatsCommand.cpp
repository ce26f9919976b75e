/*
 * Works out statistics per element of a film over a period and writes them as JSON on stdout, as a
 * table or as a picture. The arguments are first turned into a request that has passed its checks;
 * the canvas is opened at the start of the period and StatisticsUpToDate runs it on to the end.
 * The result then goes to one of three outputs, chosen by the request. JSON and table take their
 * quantities and keys from one shared list, so both name them alike.
 */
#include "cli/CliApp.h"
#include "cli/CliCanvas.h"
#include "cli/CliFilm.h"
#include "cli/StderrProgress.h"
#include "common/OutputFile.h"
#include "export/FilmExport.h"
#include "picture/FilmKurve.h"
#include "picture/FilmStatistics.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cstdio>
#include <optional>

namespace kinetra {

namespace {

const QString kCommand = QStringLiteral("stats");

// As parseArguments returns it, from and to are both set, to is later than from, and exactly one
// of json and canvas.output is in use.
struct StatsRequest {
    CanvasJobOptions canvas;
    std::optional<double> from;
    std::optional<double> to;
    bool json = false;
};

// Walks the words once and then checks the combination, so the options may come in any order. A
// repeated option overwrites the earlier value, while a second film is refused.
StatsRequest parseArguments(const QStringList& arguments) {
    StatsRequest request;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& word = arguments[i];
        if (word == u"--from" || word == u"--to") {
            (word == u"--from" ? request.from : request.to) =
                ParseCliDate(word, TakeOptionValue(arguments, i));
        } else if (word == u"--json") {
            request.json = true;
        } else if (word == u"--ip") {
            request.canvas.ip = true;
        } else if (word == u"-o") {
            request.canvas.output = TakeOptionValue(arguments, i);
        } else if (word.startsWith(u'-')) {
            // Comes after the known options and before the film, so that a mistyped option is
            // reported and not taken for a film name.
            throw UsageError(QStringLiteral("unknown option %1").arg(word));
        } else if (request.canvas.film.isEmpty()) {
            request.canvas.film = word;
        } else {
            throw UsageError(QStringLiteral("more than one film given"));
        }
    }
    if (request.canvas.film.isEmpty())
        throw UsageError(QStringLiteral("no film given"));
    // The two sides are equal when both outputs are given (true, true) or neither is (false,
    // false), so one comparison refuses both cases.
    if (request.json == !request.canvas.output.isEmpty())
        throw UsageError(
            QStringLiteral("%1: give either --json or -o OUT.asc|OUT.png").arg(kCommand));
    // Lower case makes OUT.ASC count as asc. With --json there is no path and the suffix is empty,
    // hence the exemption in the test.
    const QString suffix = QFileInfo(request.canvas.output).suffix().toLower();
    if (!request.json && suffix != u"asc" && suffix != u"png")
        throw UsageError(
            QStringLiteral("%1: the output is written as .asc or .png").arg(request.canvas.output));
    if (!request.from || !request.to)
        throw UsageError(QStringLiteral("the period needs --from and --to"));
    if (!(*request.to > *request.from))
        throw UsageError(QStringLiteral("--to must lie after --from"));
    request.canvas.hasDate = true;
    request.canvas.date = *request.from;
    return request;
}

// One slot of the statistics holds either quantity; the key is what tells the reader which one the
// numbers are.
QString humidityKey(const TFilmStatistics& statistics) {
    return statistics.VapourPressure ? QStringLiteral("VapourPressure")
                                     : QStringLiteral("RelativeHumidity");
}

// The quantities in the order they are written, with their keys.
std::vector<std::pair<QString, FilmCurveKind>> quantities(const TFilmStatistics& statistics) {
    // The kind is the index into Quantities. The list also fixes the column order of the table,
    // and a new entry here appears in both outputs.
    return {{QStringLiteral("Temperature"), kCurveTemperature},
            {QStringLiteral("Dewpoint"), kCurveDewpoint},
            {humidityKey(statistics), kCurveHumidity},
            {QStringLiteral("WaterContent"), kCurveWaterContent}};
}

// Turns a list of summaries into five parallel arrays: entry j of each belongs to the same element
// as entry j of Centres.
QJsonObject quantityJson(const std::vector<TSeriesSummary>& summaries) {
    QJsonArray minimum, maximum, mean, p05, p95;
    for (const TSeriesSummary& s : summaries) {
        minimum.append(JsonDouble(s.Minimum));
        maximum.append(JsonDouble(s.Maximum));
        mean.append(JsonDouble(s.Mean));
        p05.append(JsonDouble(s.P05));
        p95.append(JsonDouble(s.P95));
    }
    return {{QStringLiteral("Minimum"), minimum},
            {QStringLiteral("Maximum"), maximum},
            {QStringLiteral("Mean"), mean},
            {QStringLiteral("P05"), p05},
            {QStringLiteral("P95"), p95}};
}

QJsonObject statisticsJson(const TFilmStatistics& statistics) {
    QJsonArray centres;
    for (const double c : statistics.Centres)
        centres.append(JsonDouble(c));
    QJsonObject object{{QStringLiteral("From"), JsonDouble(statistics.From)},
                       {QStringLiteral("To"), JsonDouble(statistics.To)},
                       {QStringLiteral("Steps"), statistics.Steps},
                       {QStringLiteral("Hours"), JsonDouble(statistics.Hours)},
                       {QStringLiteral("Centres"), centres}};
    // QJsonObject keeps its keys sorted, so the order of these inserts does not show in the
    // output.
    for (const auto& [key, kind] : quantities(statistics))
        object.insert(key, quantityJson(statistics.Quantities[kind]));
    return object;
}

// Gives the shortest digits that read back as the same double, with a point as decimal sign in any
// locale: 0.1 gives 0.1, not 0.10000000000000001.
QString exact(double value) {
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// One line per element: its centre, then minimum, maximum, mean, 5 % and 95 % of each quantity.
QByteArray statisticsTable(const TFilmStatistics& statistics) {
    QStringList lines{QStringLiteral("From\t%1").arg(CliDateText(statistics.From)),
                      QStringLiteral("To\t%1").arg(CliDateText(statistics.To)),
                      QStringLiteral("Steps\t%1").arg(statistics.Steps),
                      QStringLiteral("Hours\t%1").arg(exact(statistics.Hours))};
    // One column for the centre and five for each of the four quantities make 21, with names such
    // as Temperature.Minimum. The parts must stay in the order in which the rows below are filled.
    QStringList header{QStringLiteral("Centre")};
    for (const auto& [key, kind] : quantities(statistics))
        for (const char* part : {"Minimum", "Maximum", "Mean", "P05", "P95"})
            header << key + u'.' + QLatin1String(part);
    lines << header.join(u'\t');
    for (std::size_t j = 0; j < statistics.Centres.size(); ++j) {
        QStringList row{exact(statistics.Centres[j])};
        for (const auto& [key, kind] : quantities(statistics)) {
            // Each quantity needs an entry for every centre, since j runs over the centres.
            const TSeriesSummary& s = statistics.Quantities[kind][j];
            row << exact(s.Minimum) << exact(s.Maximum) << exact(s.Mean) << exact(s.P05)
                << exact(s.P95);
        }
        lines << row.join(u'\t');
    }
    // join sets line ends only between the lines, so the last one is added by hand.
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

void writeOutput(const StatsRequest& request, const TFilmCanvas& canvas,
                 const TFilmStatistics& statistics) {
    const QString& output = request.canvas.output;
    if (request.json) {
        // The compact form has no line breaks, so the object and the added newline make exactly
        // one line.
        const QByteArray out =
            QJsonDocument(statisticsJson(statistics)).toJson(QJsonDocument::Compact) + '\n';
        std::fwrite(out.constData(), 1, out.size(), stdout);
    } else if (QFileInfo(output).suffix().toLower() == u"asc") {
        QString error;
        if (!OutputFile::write(output, statisticsTable(statistics), error))
            throw CliError(error);
    } else {
        // Reached only for .png, since parseArguments lets no third extension through.
        ExportPicture(canvas.Bitmap, output);
    }
}

int runStats(const QStringList& arguments) {
    const StatsRequest request = parseArguments(arguments);
    // A copy, because the output is replaced for JSON while writeOutput still needs the request as
    // it was given.
    CanvasJobOptions options = request.canvas;
    // JSON goes to stdout: "-" passes the output folder check as the working folder.
    if (request.json)
        options.output = QStringLiteral("-");
    const std::unique_ptr<TFilmCanvas> canvas = OpenJobCanvas(options);
    RequireDateInFilm(*canvas, request.canvas.film, *request.to);
    TStderrProgress progress(kCommand);
    try {
        // Gets only the end date; the start is where the canvas was opened. An empty result means
        // that no step was found in the period.
        const std::optional<TFilmStatistics> statistics =
            StatisticsUpToDate(*canvas, *request.to, progress);
        if (!statistics)
            throw CliError(QStringLiteral("%1: no stored step lies after --from within the period")
                               .arg(request.canvas.film));
        writeOutput(request, *canvas, *statistics);
    } catch (const CliError&) {
        throw;
    } catch (const std::exception& e) {
        throw CliError(QString::fromUtf8(e.what()));
    }
    return 0;
}

const CliCommandRegistration kRegistration{
    {kCommand,
     QStringLiteral("FILM --from YYYY-MM-DDThh:mm --to YYYY-MM-DDThh:mm [--ip] "
                    "(--json | -o OUT.asc | -o OUT.png)"),
     runStats,
     QStringLiteral("Per element statistics of a period: minimum, maximum, time-weighted mean "
                    "and the 5 % and 95 % values (nearest rank over the steps) of temperature, "
                    "dewpoint, relative humidity and water content; progress goes to stderr."),
     {
         FilmArgumentHelp(),
         {QStringLiteral("--from YYYY-MM-DDThh:mm"),
          QStringLiteral("the start of the period, a date in the film")},
         {QStringLiteral("--to YYYY-MM-DDThh:mm"),
          QStringLiteral("the end of the period, a date in the film after --from; the period "
                         "ends at the first stored step at or after it")},
         {QStringLiteral("--ip"), QStringLiteral("IP units instead of SI")},
         {QStringLiteral("--json"),
          QStringLiteral("one JSON object: From, To (days since 1899-12-30), Steps, Hours, "
                         "Centres and per quantity (Temperature, Dewpoint, RelativeHumidity or "
                         "VapourPressure, WaterContent) Minimum, Maximum, Mean, P05 and P95 over "
                         "the elements")},
         {QStringLiteral("-o OUT.asc"),
          QStringLiteral("a table with one line per element: the centre and the statistics of "
                         "each quantity")},
         {QStringLiteral("-o OUT.png"),
          QStringLiteral("the picture with the bands from minimum to maximum and from 5 to 95 % "
                         "and the mean under the profiles")},
     }}};

} // namespace

} // namespace kinetra
