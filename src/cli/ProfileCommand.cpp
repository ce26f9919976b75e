#include "cli/CliApp.h"
#include "cli/CliCanvas.h"
#include "picture/FilmExport.h"

namespace kinetra {

namespace {

int runProfile(const QStringList& arguments) {
    const CanvasJobOptions options = ParseCanvasOptions(arguments, {QStringLiteral("asc")});
    const std::unique_ptr<TFilmCanvas> canvas = OpenJobCanvas(options);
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
     runProfile}};

} // namespace

} // namespace kinetra
