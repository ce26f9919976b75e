/*
 * Averages the stored steps of a period of a film and writes the result as a picture or a profile
 * file. The command line is read first and the canvas is opened at the start of the period, so the
 * averaging call needs only the end date. The mean is then held by the canvas, and the export at
 * the end reads it from there. Failures while averaging or writing leave as CliError.
 */
#include "cli/CliApp.h"
#include "cli/CliCanvas.h"
#include "cli/CliFilm.h"
#include "cli/StderrProgress.h"
#include "export/FilmExport.h"
#include "picture/FilmTimeTools.h"

#include <QFileInfo>

#include <optional>

namespace kinetra {

namespace {

int runMean(const QStringList& arguments) {
    std::optional<double> from;
    std::optional<double> to;
    CanvasJobOptions options =
        ParseCanvasOptions(arguments, {QStringLiteral("png"), QStringLiteral("asc")},
                           [&](const QStringList& words, qsizetype& i) {
                               const QString word = words[i];
                               // False hands any other word back to ParseCanvasOptions; true says
                               // that the option has been dealt with.
                               if (word != u"--from" && word != u"--to")
                                   return false;
                               (word == u"--from" ? from : to) =
                                   ParseCliDate(word, TakeOptionValue(words, i));
                               return true;
                           });
    // This test must come before hasDate is set below, or each run would be refused.
    if (options.hasStep || options.hasDate)
        throw UsageError(QStringLiteral("the period is given with --from and --to"));
    if (!from || !to)
        throw UsageError(QStringLiteral("the period needs --from and --to"));
    // Written as a negated > so that equal dates are refused as well as reversed ones.
    if (!(*to > *from))
        throw UsageError(QStringLiteral("--to must lie after --from"));
    // Opens the canvas at --from, as if --date had been given.
    options.hasDate = true;
    options.date = *from;
    const std::unique_ptr<TFilmCanvas> canvas = OpenJobCanvas(options);
    RequireDateInFilm(*canvas, options.film, *to);
    TStderrProgress progress(QStringLiteral("mean"));
    try {
        if (!MeanUpToDate(*canvas, *to, progress))
            throw CliError(QStringLiteral("%1: no stored step lies after --from within the period")
                               .arg(options.film));
        if (QFileInfo(options.output).suffix().toLower() == u"asc")
            ExportTimestep(*canvas, options.output);
        else
            WriteCanvasPicture(*canvas, options.output, 1);
    } catch (const CliError&) {
        // Passes an error raised above on unchanged; the handler below keeps only the text of an
        // exception.
        throw;
    } catch (const std::exception& e) {
        throw CliError(QString::fromUtf8(e.what()));
    }
    return 0;
}

const CliCommandRegistration kRegistration{
    {QStringLiteral("mean"),
     QStringLiteral("FILM --from YYYY-MM-DDThh:mm --to YYYY-MM-DDThh:mm [--kfg FILE] [--ip] "
                    "-o OUT.png|OUT.asc"),
     runMean,
     QStringLiteral("Averages every stored step of a period into mean profiles and writes the "
                    "mean picture or the mean profile; progress goes to stderr."),
     {
         FilmArgumentHelp(),
         {QStringLiteral("--from YYYY-MM-DDThh:mm"),
          QStringLiteral("the start of the period, a date in the film")},
         {QStringLiteral("--to YYYY-MM-DDThh:mm"),
          QStringLiteral("the end of the period, a date in the film after --from")},
         {QStringLiteral("--kfg FILE"),
          QStringLiteral("display settings (.kfg) to draw with: scales, colours, units, size")},
         {QStringLiteral("--ip"), QStringLiteral("IP units instead of SI")},
         {QStringLiteral("-o OUT.png|OUT.asc"),
          QStringLiteral("the mean picture, or the mean profile file; the extension chooses")},
     }}};

} // namespace

} // namespace kinetra
