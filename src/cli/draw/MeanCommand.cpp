/*
 * Averages a film's stored steps between two dates and delivers the mean as a picture, a profile
 * file or a record. runMean checks the period and the options once, before any film is opened, and
 * then runs the same job for each film through RunForEachFilm. Each job opens a canvas dated at
 * the start of the period, lets MeanUpToDate carry it to the end, and only then writes or records
 * what the canvas holds.
 */
#include "cli/CliApp.h"
#include "cli/CliFilm.h"
#include "cli/CliOutput.h"
#include "cli/StderrProgress.h"
#include "cli/draw/CliCanvas.h"
#include "export/FilmExport.h"
#include "picture/FilmTimeTools.h"

#include <QFileInfo>

#include <optional>

namespace kinetra {

namespace {

int runMean(const TCliArguments& arguments) {
    const CliOutputOptions output = ParseOutputOptions(arguments);
    CanvasJobOptions options = ParseCanvasOptions(
        arguments, {QStringLiteral("png"), QStringLiteral("asc")}, output.Machine());
    const std::optional<QString> fromText = arguments.Value(QStringLiteral("--from"));
    const std::optional<QString> toText = arguments.Value(QStringLiteral("--to"));
    if (!fromText || !toText)
        throw UsageError(QStringLiteral("the period needs --from and --to"));
    const double from = ParseCliDate(QStringLiteral("--from"), *fromText);
    const double to = ParseCliDate(QStringLiteral("--to"), *toText);
    // Equal dates are refused as well, since such a period holds no time to average over.
    if (!(to > from))
        throw UsageError(QStringLiteral("--to must lie after --from"));
    AscBytes(arguments, {}); // a wrong --encoding is said before any work
    // MeanUpToDate is given only the end of the period, so the start has to reach the canvas as
    // its date.
    options.hasDate = true;
    options.date = from;
    return RunForEachFilm(arguments, output, [&](const QString& film) {
        // A copy for each film, so that what is changed below does not carry over to the next one.
        CanvasJobOptions job = options;
        // For a file, recordsFilm becomes true with .png and false with .asc. Machine output
        // leaves it as ParseCanvasOptions set it.
        if (output.Machine())
            job.output = QStringLiteral("-");
        else
            job.recordsFilm = QFileInfo(options.output).suffix().toLower() != u"asc";
        const std::unique_ptr<TFilmCanvas> canvas = OpenJobCanvas(job);
        RequireDateInFilm(*canvas, film, to);
        TStderrProgress progress(CliProgressLabel(arguments, film));
        CliFilmResult result;
        try {
            // A false result stops the job before anything is written, so no picture or profile of
            // an empty mean is left behind.
            if (!MeanUpToDate(*canvas, to, progress))
                throw CliError(
                    QStringLiteral("%1: no stored step lies after --from within the period")
                        .arg(film));
            if (output.Machine())
                result.record = ProfileRecord(*canvas, film);
            else if (QFileInfo(options.output).suffix().toLower() == u"asc")
                WriteCliOutput(options.output, AscBytes(arguments, TimestepFileBytes(*canvas)));
            else
                WriteCanvasPicture(*canvas, options.output, 1);
        } catch (const CliError&) {
            // This handler stands before the general one so that a CliError passes on unchanged,
            // while other exceptions are turned into one below.
            throw;
        } catch (const std::exception& e) {
            throw CliError(QString::fromUtf8(e.what()));
        }
        // The record stays empty when a file was written; only machine output fills it.
        return result;
    });
}

std::vector<CliOption> meanOptions() {
    std::vector<CliOption> options{
        FilmArgumentHelp(),
        {QStringLiteral("--from YYYY-MM-DDThh:mm"),
         QStringLiteral("the start of the period, a date in the film")},
        {QStringLiteral("--to YYYY-MM-DDThh:mm"),
         QStringLiteral("the end of the period, a date in the film after --from")},
        AbsoluteYearsHelp(),
        {QStringLiteral("--kfg FILE"),
         QStringLiteral("display settings (.kfg) to draw with: scales, colours, units, size")},
        {QStringLiteral("--ip"), QStringLiteral("IP units instead of SI")},
        EncodingHelp(),
    };
    return WithOutputOptions(
        std::move(options),
        QStringLiteral("the mean picture (OUT.png) or the mean profile file (OUT.asc); the "
                       "extension chooses"));
}

// Built while the program's static objects are initialized, which is also when meanOptions() runs,
// so that function must not rely on main having started.
const CliCommandRegistration kRegistration{
    {QStringLiteral("mean"),
     QStringLiteral("FILM --from YYYY-MM-DDThh:mm --to YYYY-MM-DDThh:mm [--absolute-years] "
                    "[--kfg FILE] [--ip] [--encoding windows-1252|utf-8] ") +
         OutputUsage(),
     runMean,
     QStringLiteral("Averages every stored step of a period into mean profiles and writes the "
                    "mean picture or the mean profile; with a format, the mean profiles as a "
                    "record (Film, From, To, Units, Elements)."),
     meanOptions()}};

} // namespace

} // namespace kinetra
