/*
 * Draws a film at one time step into a picture file and reports what was written. The handler
 * settles the options and the picture size first, then opens the canvas, which supplies both the
 * picture and the date in the record. The record is printed last, so a failed write leaves none
 * behind. A static registration object ties the handler to its command word and help text.
 */
#include "cli/CliApp.h"
#include "cli/CliOutput.h"
#include "cli/draw/CliCanvas.h"
#include "export/ExportProvenance.h"
#include "export/FilmExport.h"

namespace kinetra {

namespace {

int runRender(const TCliArguments& arguments) {
    // The four extensions are the ones the usage text below offers for -o; a format added to one
    // belongs in the other too.
    CanvasJobOptions options =
        ParseCanvasOptions(arguments, {QStringLiteral("png"), QStringLiteral("bmp"),
                                       QStringLiteral("svg"), QStringLiteral("pdf")});
    // A missing --scale counts as 1, the plain layout size.
    const std::optional<QString> scaleText = arguments.Value(QStringLiteral("--scale"));
    const int scale = scaleText ? ParsePictureScale(*scaleText) : 1;
    // The size is checked together with the scale and before the canvas is opened, because the
    // scale multiplies both sides: 857x600 at scale 4 means 3428x2400 pixels.
    RequirePictureSize(options, scale);
    // Has to be set before OpenJobCanvas, which receives the options on the next line.
    options.recordsFilm = true;
    const std::unique_ptr<TFilmCanvas> canvas = OpenJobCanvas(options);
    WriteCanvasPicture(*canvas, options.output, scale);
    // The bitmap keeps the layout's own size, so the record multiplies it: 857x600 at scale 2 is
    // reported as 1714x1200. The date is read from the opened source, so it is there even when
    // neither --step nor --date was given.
    PrintWrittenRecord(arguments,
                       TCliRecord()
                           .Set(QStringLiteral("Film"), options.film)
                           .Set(QStringLiteral("Output"), options.output)
                           .SetDate(QStringLiteral("Date"), canvas->Source->CurrentDate())
                           .Set(QStringLiteral("Width"), canvas->Bitmap.width() * scale)
                           .Set(QStringLiteral("Height"), canvas->Bitmap.height() * scale)
                           .Set(QStringLiteral("Scale"), scale));
    return 0;
}

// Nothing else in these sources calls runRender by name; the handler is reached through this
// object, which is built during static initialisation.
const CliCommandRegistration kRegistration{{
    QStringLiteral("render"),
    QStringLiteral("FILM [--minus B [--align inside|outside]] [--step K | --date "
                   "YYYY-MM-DDThh:mm [--absolute-years]] [--size WxH] [--kfg FILE] [--ip] "
                   "[--scale N] [--json] -o OUT.png|OUT.bmp|OUT.svg|OUT.pdf"),
    runRender,
    QStringLiteral("Draws the film picture of one time step exactly as the viewer does: the "
                   "cross-section with its profiles, fluxes, climate bars, calendar and measured "
                   "data. PNG, SVG and PDF pictures carry their provenance (film, checksum, date, "
                   "settings) for redo."),
    {
        FilmArgumentHelp(),
        {QStringLiteral("--minus B"),
         QStringLiteral("draws FILM minus film B, paired by date and depth (see diff): "
                        "profiles about zero on symmetric scales with a zero line")},
        {QStringLiteral("--align inside|outside"),
         QStringLiteral("with --minus: depths counted from the interior surface (default) or "
                        "the exterior one"),
         {QStringLiteral("inside"), QStringLiteral("outside")}},
        StepHelp(),
        DateHelp(),
        AbsoluteYearsHelp(),
        {QStringLiteral("--size WxH"),
         QStringLiteral("the picture's width and height in pixels, 1 to 16384 (default: the size "
                        "stored in the --kfg file, else 857x600)")},
        {QStringLiteral("--kfg FILE"),
         QStringLiteral("display settings (.kfg) to draw with: scales, colours, curves, units, "
                        "picture size")},
        {QStringLiteral("--ip"),
         QStringLiteral("IP units (°F, inch, ...) with the film's default scales, instead of "
                        "SI")},
        {QStringLiteral("--scale N"),
         QStringLiteral("draws the same layout at N times the pixel density, 1 to 4 (default 1; "
                        "pixel pictures only)")},
        WrittenRecordHelp(QStringLiteral("Film, Output, Date, Width, Height, Scale")),
        {QStringLiteral("-o OUT.png|OUT.bmp|OUT.svg|OUT.pdf"),
         QStringLiteral("the picture file; its extension chooses the format: pixels (.png, "
                        ".bmp) or lines and texts (.svg, .pdf, one page of the picture's size)")},
    },
}};

} // namespace

} // namespace kinetra
