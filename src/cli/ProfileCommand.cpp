/*
 * Writes one time step of a film to an .asc file. The shared parser and OpenJobCanvas settle the
 * film, the step and the display settings, and the canvas that comes back is all the export needs.
 */
#include "cli/CliApp.h"
#include "cli/CliCanvas.h"
#include "export/FilmExport.h"

namespace kinetra {

namespace {

int runProfile(const QStringList& arguments) {
    // No callback is passed here, so the options are just those the shared parser knows; .asc is
    // the one extension offered.
    const CanvasJobOptions options = ParseCanvasOptions(arguments, {QStringLiteral("asc")});
    const std::unique_ptr<TFilmCanvas> canvas = OpenJobCanvas(options);
    // Only the export is wrapped; errors from parsing and opening leave as they were thrown.
    try {
        ExportTimestep(*canvas, options.output);
    } catch (const std::exception& e) {
        throw CliError(QString::fromUtf8(e.what()));
    }
    return 0;
}

const CliCommandRegistration kRegistration{
    {QStringLiteral("profile"),
     QStringLiteral("FILM [--step K | --date YYYY-MM-DDThh:mm] [--kfg FILE] [--ip] -o OUT.asc"),
     runProfile,
     QStringLiteral("Writes the values of one time step as the viewer's time-step export: one line "
                    "per element with its depth, temperature, water content and humidity."),
     {
         FilmArgumentHelp(),
         {QStringLiteral("--step K"),
          QStringLiteral("the step K steps after the first (default 0: the first step)")},
         {QStringLiteral("--date YYYY-MM-DDThh:mm"),
          QStringLiteral("the step at that date and time, which must lie in the film; not "
                         "together with --step")},
         {QStringLiteral("--kfg FILE"),
          QStringLiteral("display settings (.kfg) whose units and year handling apply")},
         {QStringLiteral("--ip"), QStringLiteral("IP units instead of SI")},
         {QStringLiteral("-o OUT.asc"), QStringLiteral("the profile file (Windows-1252, CRLF)")},
     }}};

} // namespace

} // namespace kinetra
