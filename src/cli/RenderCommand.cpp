#include "cli/CliApp.h"
#include "cli/CliCanvas.h"
#include "picture/FilmExport.h"

namespace kinetra {

namespace {

int runRender(const QStringList& arguments) {
    const CanvasJobOptions options =
        ParseCanvasOptions(arguments, {QStringLiteral("png"), QStringLiteral("bmp")});
    const std::unique_ptr<TFilmCanvas> canvas = OpenJobCanvas(options);
    try {
        ExportPicture(canvas->Bitmap, options.output);
    } catch (const std::exception& e) {
        throw CliError(QString::fromUtf8(e.what()));
    }
    return 0;
}

const CliCommandRegistration kRegistration{
    {QStringLiteral("render"),
     QStringLiteral("FILM [--step K | --date YYYY-MM-DDThh:mm] [--size WxH] [--kfg FILE] [--ip] "
                    "-o OUT.png|OUT.bmp"),
     runRender}};

} // namespace

} // namespace kinetra
