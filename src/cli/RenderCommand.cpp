/*
 * Draws one time step of a film, or of the difference of two films, into a picture file. The
 * shared parser reads the options, with a callback for the pixel scale, which is kept apart from
 * them. Size and scale are checked together before the film is opened, then the canvas is opened
 * and its picture written. Nothing is caught here, so an error from one of these steps goes on to
 * the caller.
 */
#include "cli/CliApp.h"
#include "cli/CliCanvas.h"
#include "export/ExportProvenance.h"
#include "export/FilmExport.h"

namespace kinetra {

namespace {

int runRender(const QStringList& arguments) {
    // Stays 1 without --scale; the callback below changes it while the arguments are parsed, so it
    // may be read only after ParseCanvasOptions returns.
    int scale = 1;
    const CanvasJobOptions options =
        ParseCanvasOptions(arguments,
                           {QStringLiteral("png"), QStringLiteral("bmp"), QStringLiteral("svg"),
                            QStringLiteral("pdf")},
                           [&](const QStringList& words, qsizetype& i) {
                               // False returns the word to the shared parser, which handles the
                               // remaining options.
                               if (words[i] != u"--scale")
                                   return false;
                               scale = ParsePictureScale(TakeOptionValue(words, i));
                               return true;
                           });
    // Needs the scale as well as the size, since the scale multiplies the pixels: 857x600 at scale
    // 4 is 3428x2400 pixels. A refusal here comes before the cost of opening the film.
    RequirePictureSize(options, scale);
    const std::unique_ptr<TFilmCanvas> canvas = OpenJobCanvas(options);
    WriteCanvasPicture(*canvas, options.output, scale);
    return 0;
}

// Nothing here refers to this constant by name: constructing it at program start is what ties the
// word render to runRender and its help.
const CliCommandRegistration kRegistration{{
    QStringLiteral("render"),
    QStringLiteral("FILM [--minus B [--align inside|outside]] [--step K | --date "
                   "YYYY-MM-DDThh:mm [--absolute-years]] [--size WxH] [--kfg FILE] [--ip] "
                   "[--scale N] -o OUT.png|OUT.bmp|OUT.svg|OUT.pdf"),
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
                        "the exterior one")},
        {QStringLiteral("--step K"),
         QStringLiteral("the step K steps after the first (default 0: the first step)")},
        {QStringLiteral("--date YYYY-MM-DDThh:mm"),
         QStringLiteral("the step at that date and time, which must lie in the film; not "
                        "together with --step")},
        {QStringLiteral("--absolute-years"),
         QStringLiteral("dates in the film's own years instead of the year 2001 the viewer shows")},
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
        {QStringLiteral("-o OUT.png|OUT.bmp|OUT.svg|OUT.pdf"),
         QStringLiteral("the picture file; its extension chooses the format: pixels (.png, "
                        ".bmp) or lines and texts (.svg, .pdf, one page of the picture's size)")},
    },
}};

} // namespace

} // namespace kinetra
