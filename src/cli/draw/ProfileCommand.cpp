/*
 * Writes the values of one time step of a film as a text profile, or returns them as a record when
 * a machine format is chosen. runProfile settles the options once, then opens a canvas for each
 * film and reads the step from it, without averaging or drawing a picture.
 */
#include "cli/CliApp.h"
#include "cli/CliOutput.h"
#include "cli/draw/CliCanvas.h"
#include "export/FilmExport.h"
#include "picture/FilmCanvas.h"

namespace kinetra {

namespace {

int runProfile(const TCliArguments& arguments) {
    const CliOutputOptions output = ParseOutputOptions(arguments);
    const CanvasJobOptions options =
        ParseCanvasOptions(arguments, {QStringLiteral("asc")}, output.Machine());
    AscBytes(arguments, {}); // a wrong --encoding is said before any work
    return RunForEachFilm(arguments, output, [&](const QString& film) {
        // Each film works on its own copy, so the shared options stay as they were parsed.
        CanvasJobOptions job = options;
        // A record needs no file, so "-" takes the place of the output name.
        if (output.Machine())
            job.output = QStringLiteral("-");
        const std::unique_ptr<TFilmCanvas> canvas = OpenJobCanvas(job);
        CliFilmResult result;
        // Either the record is filled or the file is written, not both; after writing a file the
        // result goes back with its record empty.
        if (output.Machine())
            result.record = ProfileRecord(*canvas, film);
        else
            WriteCliOutput(options.output, AscBytes(arguments, TimestepFileBytes(*canvas)));
        return result;
    });
}

std::vector<CliOption> profileOptions() {
    std::vector<CliOption> options{
        FilmArgumentHelp(),
        StepHelp(),
        DateHelp(),
        AbsoluteYearsHelp(),
        {QStringLiteral("--kfg FILE"),
         QStringLiteral("display settings (.kfg) whose units and year handling apply")},
        {QStringLiteral("--ip"), QStringLiteral("IP units instead of SI")},
        EncodingHelp(),
    };
    return WithOutputOptions(
        std::move(options),
        QStringLiteral("the profile file OUT.asc (CRLF), as the viewer's time-step export"));
}

const CliCommandRegistration kRegistration{
    {QStringLiteral("profile"),
     QStringLiteral("FILM [--step K | --date YYYY-MM-DDThh:mm] [--absolute-years] [--kfg FILE] "
                    "[--ip] [--encoding windows-1252|utf-8] ") +
         OutputUsage(),
     runProfile,
     QStringLiteral("Writes the values of one time step as the viewer's time-step export: one line "
                    "per element with its depth, temperature, water content and humidity; with a "
                    "format, the same as a record (Film, Date, Units, Elements)."),
     profileOptions()}};

} // namespace

} // namespace kinetra
