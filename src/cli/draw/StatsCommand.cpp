/*
 * Computes statistics per element over a period of one or more films and gives them out as a
 * record, a text table or a picture. The command line is parsed once into a request, and each film
 * then gets its own copy of the canvas options, its own canvas and its own end date. The canvas is
 * opened at the start of the period, and the statistics run from there to the end date. Record and
 * table take their quantities from one shared list, so keys and order agree between them.
 */
#include "cli/CliApp.h"
#include "cli/CliFilm.h"
#include "cli/CliOutput.h"
#include "cli/StderrProgress.h"
#include "cli/draw/CliCanvas.h"
#include "common/OutputFile.h"
#include "export/FilmExport.h"
#include "picture/FilmGraph.h"
#include "picture/FilmKurve.h"
#include "picture/FilmLabels.h"
#include "picture/FilmStatistics.h"

#include <QFileInfo>
#include <QLocale>

#include <cstdio>
#include <optional>

namespace kinetra {

namespace {

// Must stay above kRegistration, which reads it while being built: objects of one source file are
// initialised in the order of their definition.
const QString kCommand = QStringLiteral("stats");

// What the command line asks for, apart from the film itself, so one request can serve several
// films. An empty from or to means that the option was not given, which a date of 0 could not
// express.
struct StatsRequest {
    CanvasJobOptions canvas;
    std::optional<double> from;
    std::optional<double> to;
    CliOutputOptions output;
};

// Turns the arguments into a request and throws a UsageError on a contradiction, before a film is
// opened. Checks that need the film, such as whether --to lies in it, are left to runStats.
StatsRequest parseArguments(const TCliArguments& arguments) {
    StatsRequest request;
    // Read first, because the output format decides below whether -o is needed.
    request.output = ParseOutputOptions(arguments);
    // Both dates go through the same parser; the conditional expression yields the field itself,
    // so the assignment lands in from or in to.
    for (const QString& option : {QStringLiteral("--from"), QStringLiteral("--to")})
        if (const std::optional<QString> text = arguments.Value(option))
            (option == u"--from" ? request.from : request.to) = ParseCliDate(option, *text);
    request.canvas.ip = arguments.Has(QStringLiteral("--ip"));
    request.canvas.absoluteYears = arguments.Has(QStringLiteral("--absolute-years"));
    if (!request.output.Machine()) {
        // A missing -o and an empty one both end up as an empty string and get the same message.
        request.canvas.output = arguments.Value(QStringLiteral("-o")).value_or(QString());
        if (request.canvas.output.isEmpty())
            throw UsageError(QStringLiteral("give a format or -o OUT.asc|OUT.png"));
        // Lower-cased, so OUT.PNG is accepted; suffix() takes what follows the last dot, so
        // run.v2.asc counts as asc.
        const QString suffix = QFileInfo(request.canvas.output).suffix().toLower();
        if (suffix != u"asc" && suffix != u"png")
            throw UsageError(QStringLiteral("%1: the output is written as .asc or .png")
                                 .arg(request.canvas.output));
        // One output path can hold the result of one film; with several, each would be written to
        // the same file.
        if (CliFilms(arguments).size() > 1)
            throw UsageError(
                QStringLiteral("-o OUT.asc|OUT.png takes one film; give --format for several"));
    } else {
        // No table or picture is written in this mode, since the result travels as a record; the
        // dash merely fills the field.
        request.canvas.output = QStringLiteral("-");
    }
    // Written as a negated comparison so that equal dates are refused too. With just one of the
    // two given there is nothing to compare yet.
    if (request.from && request.to && !(*request.to > *request.from))
        throw UsageError(QStringLiteral("--to must lie after --from"));
    // The canvas is opened at --from, which makes it the start of the period. Without --from,
    // hasDate is false and the 0 is a mere filler.
    request.canvas.hasDate = request.from.has_value();
    request.canvas.date = request.from.value_or(0);
    return request;
}

// The key follows the flag in the statistics, so units, record and table column name the quantity
// that was really computed.
QString humidityKey(const TFilmStatistics& statistics) {
    return statistics.VapourPressure ? QStringLiteral("VapourPressure")
                                     : QStringLiteral("RelativeHumidity");
}

// The quantities in the order they are written, with their keys.
std::vector<std::pair<QString, FilmCurveKind>> quantities(const TFilmStatistics& statistics) {
    // The second member of each pair is the index into statistics.Quantities and also the kind by
    // which a curve is matched to its unit.
    return {{QStringLiteral("Temperature"), kCurveTemperature},
            {QStringLiteral("Dewpoint"), kCurveDewpoint},
            {humidityKey(statistics), kCurveHumidity},
            {QStringLiteral("WaterContent"), kCurveWaterContent}};
}

// Turns one summary per element into five parallel lists: entry j of each list belongs to element
// j, as in Centres. Two elements with the means 20 and 15 give Mean = [20, 15].
TCliRecord quantityRecord(const std::vector<TSeriesSummary>& summaries) {
    TCliList minimum, maximum, mean, p05, p95;
    for (const TSeriesSummary& s : summaries) {
        minimum.push_back(TCliValue::Single(s.Minimum));
        maximum.push_back(TCliValue::Single(s.Maximum));
        mean.push_back(TCliValue::Single(s.Mean));
        p05.push_back(TCliValue::Single(s.P05));
        p95.push_back(TCliValue::Single(s.P95));
    }
    return TCliRecord()
        .Set(QStringLiteral("Minimum"), std::move(minimum))
        .Set(QStringLiteral("Maximum"), std::move(maximum))
        .Set(QStringLiteral("Mean"), std::move(mean))
        .Set(QStringLiteral("P05"), std::move(p05))
        .Set(QStringLiteral("P95"), std::move(p95));
}

// Builds the record of one film. The canvas is needed just for the unit labels, which depend on
// whether it shows SI or IP units; the numbers come from the statistics.
TCliRecord statisticsRecord(const QString& film, const TFilmCanvas& canvas,
                            const TFilmStatistics& statistics) {
    TCliList centres;
    for (const double c : statistics.Centres)
        centres.push_back(TCliValue::Single(c));
    TCliRecord units;
    units.Set(QStringLiteral("Centres"),
              FilmUnitLabel(kUnitRowThicknessCm, canvas.SIUnits(), false));
    // The curves are spread over two graphs, and their order here does not matter because they are
    // matched by Kind. The pointers are borrowed from the canvas and must not be null, as the loop
    // below dereferences them unchecked.
    const auto curves = {canvas.HeatGraph->FirstCurve.get(), canvas.HeatGraph->SecondCurve.get(),
                         canvas.MoistureGraph->SecondCurve.get(),
                         canvas.MoistureGraph->FirstCurve.get()};
    // A quantity without a curve of its kind gets no entry in Units, though its values are still
    // written below.
    for (const auto& [key, kind] : quantities(statistics))
        for (const TFilmKurve* curve : curves)
            if (curve->Kind == kind)
                units.Set(key, curve->UnitLabel());
    TCliRecord record;
    record.Set(QStringLiteral("Film"), film)
        .SetDate(QStringLiteral("From"), statistics.From)
        .SetDate(QStringLiteral("To"), statistics.To)
        .Set(QStringLiteral("Steps"), statistics.Steps)
        .Set(QStringLiteral("Hours"), statistics.Hours)
        .Set(QStringLiteral("Units"), std::move(units))
        .Set(QStringLiteral("Centres"), std::move(centres));
    for (const auto& [key, kind] : quantities(statistics))
        record.Set(key, quantityRecord(statistics.Quantities[kind]));
    return record;
}

// Gives the shortest digits that read back as the same double: 0.1 becomes "0.1", not a long tail
// of digits. The decimal sign is a point whatever the user's locale.
QString exact(double value) {
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// One line per element: its centre, then minimum, maximum, mean, 5 % and 95 % of each quantity.
QByteArray statisticsTable(const TFilmStatistics& statistics) {
    // Four lines of name and value come before the column header, so a reader of the table has to
    // skip them.
    QStringList lines{QStringLiteral("From\t%1").arg(CliDateText(statistics.From)),
                      QStringLiteral("To\t%1").arg(CliDateText(statistics.To)),
                      QStringLiteral("Steps\t%1").arg(statistics.Steps),
                      QStringLiteral("Hours\t%1").arg(exact(statistics.Hours))};
    // The header has 21 columns: the centre, then five statistics for each of four quantities,
    // named like "Temperature.Mean".
    QStringList header{QStringLiteral("Centre")};
    for (const auto& [key, kind] : quantities(statistics))
        for (const char* part : {"Minimum", "Maximum", "Mean", "P05", "P95"})
            header << key + u'.' + QLatin1String(part);
    lines << header.join(u'\t');
    // Centres sets the number of rows, so each list in Quantities must hold at least as many
    // elements. The cells must keep the order of the part names in the header above.
    for (std::size_t j = 0; j < statistics.Centres.size(); ++j) {
        QStringList row{exact(statistics.Centres[j])};
        for (const auto& [key, kind] : quantities(statistics)) {
            const TSeriesSummary& s = statistics.Quantities[kind][j];
            row << exact(s.Minimum) << exact(s.Maximum) << exact(s.Mean) << exact(s.P05)
                << exact(s.P95);
        }
        lines << row.join(u'\t');
    }
    // Lines end in CR LF, the last one included.
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

// Parses once and then runs the lambda for each film. A usage error therefore ends the command
// before the first film is opened.
int runStats(const TCliArguments& arguments) {
    const StatsRequest request = parseArguments(arguments);
    return RunForEachFilm(arguments, request.output, [&](const QString& film) {
        // The request is shared by the films, so the film name goes into a copy.
        CanvasJobOptions options = request.canvas;
        options.film = film;
        const std::unique_ptr<TFilmCanvas> canvas = OpenJobCanvas(options);
        // Without --to the period runs to the film's end.
        const double to = request.to.value_or(canvas->Source->DateRange().second);
        // Checked per film, because the same --to can lie inside one film and outside the next.
        RequireDateInFilm(*canvas, film, to);
        TStderrProgress progress(CliProgressLabel(arguments, film));
        CliFilmResult result;
        try {
            // Works on the canvas as opened at --from and moves towards the end date. An empty
            // result means that the period holds no stored step, which is reported as an error
            // instead of an empty table.
            const std::optional<TFilmStatistics> statistics =
                StatisticsUpToDate(*canvas, to, progress);
            if (!statistics)
                throw CliError(
                    QStringLiteral("%1: no stored step lies after --from within the period")
                        .arg(film));
            // Only this branch fills result.record; the other two write their file and return the
            // result without one.
            if (request.output.Machine())
                result.record = statisticsRecord(film, *canvas, *statistics);
            else if (QFileInfo(options.output).suffix().toLower() == u"asc")
                WriteCliOutput(options.output, statisticsTable(*statistics));
            else
                ExportPicture(canvas->Bitmap, options.output);
        } catch (const CliError&) {
            // Caught ahead of the general handler so that an error already worded for the user
            // leaves unchanged.
            throw;
        } catch (const std::exception& e) {
            // Other failures, for instance from the export, are turned into the command line's own
            // error type, with the text read as UTF-8.
            throw CliError(QString::fromUtf8(e.what()));
        }
        return result;
    });
}

// A function and not a plain list, because WithOutputOptions extends the options and supplies the
// text for -o.
std::vector<CliOption> statsOptions() {
    std::vector<CliOption> options{
        FilmsArgumentHelp(),
        {QStringLiteral("--from YYYY-MM-DDThh:mm"),
         QStringLiteral("the start of the period, a date in the film (default: the film's first "
                        "step)")},
        {QStringLiteral("--to YYYY-MM-DDThh:mm"),
         QStringLiteral("the end of the period, a date in the film after --from; the period "
                        "ends at the first stored step at or after it (default: the film's "
                        "end)")},
        AbsoluteYearsHelp(),
        {QStringLiteral("--ip"), QStringLiteral("IP units instead of SI")},
    };
    return WithOutputOptions(
        std::move(options),
        QStringLiteral("a table of one film with one line per element (OUT.asc: the centre "
                       "and the statistics of each quantity), or the picture with the "
                       "bands from minimum to maximum and from 5 to 95 % and the mean under "
                       "the profiles (OUT.png)"));
}

// The usage text is joined from a literal and OutputUsage() while this object is built, so the
// format options are described in one place.
const CliCommandRegistration kRegistration{
    {kCommand,
     QStringLiteral("FILM... [--from YYYY-MM-DDThh:mm] [--to YYYY-MM-DDThh:mm] [--absolute-years] "
                    "[--ip] ") +
         OutputUsage(),
     runStats,
     QStringLiteral("Per element statistics of a period (default: the whole film): minimum, "
                    "maximum, time-weighted mean and the 5 % and 95 % values (nearest rank over "
                    "the steps) of temperature, dewpoint, relative humidity and water content. "
                    "The record: Film, From, To, Steps, Hours, Units, Centres and per quantity "
                    "(Temperature, Dewpoint, RelativeHumidity or VapourPressure, WaterContent) "
                    "Minimum, Maximum, Mean, P05 and P95 over the elements (CSV: "
                    "\"Temperature.Mean.12\" of element 12)."),
     statsOptions()}};

} // namespace

} // namespace kinetra
