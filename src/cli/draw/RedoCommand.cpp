/*
 * Makes an exported picture or map again from the provenance stored in the export itself. runRedo
 * reads that provenance, puts in the film's new path if one was given, and compares the checksums
 * of the films before anything is drawn. Maps then go through redoMap, which builds them from the
 * recorded request, and pictures through redrawnCanvas, which restores the canvas step by step
 * before it is written. Failures end in an exception ahead of the final record, so a printed
 * record means that the writing call returned.
 */
#include "cli/CliApp.h"
#include "cli/CliFilm.h"
#include "cli/CliOutput.h"
#include "cli/StderrProgress.h"
#include "cli/draw/CliCanvas.h"
#include "cli/draw/CliMap.h"
#include "export/ExportProvenance.h"
#include "export/PaintedPicture.h"
#include "film/FilmDataSourceFactory.h"
#include "picture/FilmSettingsFile.h"
#include "picture/FilmTimeTools.h"
#include "picture/TimeDepthMap.h"

#include <QFileInfo>

namespace kinetra {

namespace {

struct RedoOptions {
    QString input;
    QString output;
    QString film; // where the film is now, when it has moved
};

RedoOptions parseRedo(const TCliArguments& arguments) {
    RedoOptions options;
    options.input = arguments.Single(QStringLiteral("export"));
    // Without -o the export is written over itself. The extension check below looks at the
    // resulting name, so it covers the input's name in that case too.
    options.output = arguments.Value(QStringLiteral("-o")).value_or(options.input);
    options.film = arguments.Value(QStringLiteral("--film")).value_or(QString());
    const QStringList carriers{QStringLiteral("png"), QStringLiteral("svg"), QStringLiteral("pdf")};
    if (!carriers.contains(QFileInfo(options.output).suffix().toLower()))
        throw UsageError(
            QStringLiteral("%1: the export is written as .png, .svg or .pdf").arg(options.output));
    return options;
}

TExportProvenance readProvenance(const QString& input) {
    try {
        // Everything needed is read into memory here, before any writing, which is what allows the
        // output to replace the input.
        return ReadExportProvenance(input);
    } catch (const std::exception& e) {
        throw CliError(QString::fromUtf8(e.what()));
    }
}

// The film must be the one the export was made from, byte for byte.
void requireSameFilm(const QString& film, qint64 filmSize, const QString& filmSha256,
                     const QString& input) {
    qint64 size = 0;
    QString sha;
    try {
        // One checksum covers all files that make up the film, and size is filled in by the same
        // call. A film that cannot be found or read ends in the message about --film.
        sha = FilesSha256(FilmSourceFiles(film), size);
    } catch (const std::exception& e) {
        throw CliError(QStringLiteral("%1: its film cannot be read: %2 (a film that has moved is "
                                      "named with --film PATH)")
                           .arg(input, QString::fromUtf8(e.what())));
    }
    // Size and checksum must both agree with the record; either one differing stops the command.
    if (sha != filmSha256 || size != filmSize)
        throw CliError(QStringLiteral("%1: the film %2 has changed since the export (its SHA-256 "
                                      "differs); nothing written")
                           .arg(input, film));
}

// Both films of a difference.
void requireSameFilms(const TExportProvenance& provenance, const QString& input) {
    requireSameFilm(provenance.Film, provenance.FilmSize, provenance.FilmSha256, input);
    // The fields of the second film are looked at only for a difference. --film replaces the first
    // film's path alone, so Minus is read from its recorded place.
    if (provenance.IsDifference())
        requireSameFilm(provenance.Minus, provenance.MinusSize, provenance.MinusSha256, input);
}

// Shared by redrawnCanvas and redoMap, so that a picture and a map of a difference pair the steps
// of the two films by the same recorded rules.
TDifferenceOptions pairing(const TExportProvenance& provenance) {
    return {provenance.MinusAlign, provenance.MinusAbsoluteYears};
}

// The order matters: the settings come before the recorded scales, the date and size before the
// averaging. The canvas is returned ready to be written.
std::unique_ptr<TFilmCanvas> redrawnCanvas(const TExportProvenance& provenance,
                                           const QString& input) {
    std::unique_ptr<TFilmCanvas> canvas;
    try {
        canvas = provenance.IsDifference()
                     ? TFilmCanvas::CreateDifference(provenance.Film, provenance.Minus,
                                                     pairing(provenance))
                     : TFilmCanvas::CreateFromFile(provenance.Film);
    } catch (const std::exception& e) {
        throw CliError(CliFileError(provenance.Film, QString::fromUtf8(e.what())));
    }
    RequireValidFilm(*canvas->Source, provenance.Film);
    try {
        ApplyFilmProperties(*canvas, provenance.Settings, input);
    } catch (const std::exception& e) {
        throw CliError(QString::fromUtf8(e.what()));
    }
    // Applied after the settings so that the recorded scales win over those the settings bring. An
    // empty list leaves the latter in place.
    if (!provenance.Scales.empty())
        SetShownScales(*canvas, provenance.Scales);
    canvas->ShowLeftBoundary = provenance.ShowLeftBoundary;
    canvas->ShowRightBoundary = provenance.ShowRightBoundary;
    // For a mean, Date is the last step taken, so the canvas has to begin at PeriodStart; for a
    // single step, Date is the step itself.
    const double first = provenance.Mean ? provenance.PeriodStart : provenance.Date;
    RequireDateInFilm(*canvas, provenance.Film, first);
    canvas->Source->SeekDate(first);
    canvas->Resize(provenance.Size.width(), provenance.Size.height());
    // A null bitmap after Resize means that the picture could not be allocated; stopping here
    // keeps the steps below from working without one.
    if (canvas->Bitmap.isNull())
        throw CliError(QStringLiteral("%1: no memory for a picture of %2 x %3 pixels")
                           .arg(input)
                           .arg(provenance.Size.width())
                           .arg(provenance.Size.height()));
    if (provenance.Mean) {
        RequireDateInFilm(*canvas, provenance.Film, provenance.Date);
        TStderrProgress progress(QStringLiteral("mean"));
        // The averaging takes the step after a target that lies on a stored step; half a step
        // before the last step taken ends it there again.
        const double target = provenance.Date - canvas->Source->TimeStep / 2.0 / 24.0;
        if (!MeanUpToDate(*canvas, target, progress))
            throw CliError(
                QStringLiteral("%1: no stored step lies within the period").arg(provenance.Film));
    }
    return canvas;
}

// The map is built again from its request over the same period, with the same years.
void redoMap(const TExportProvenance& provenance, const QString& output) {
    CliFilm film;
    if (provenance.IsDifference()) {
        // The map's years may differ from those the steps were paired by.
        film = OpenCliDifference(provenance.Film, provenance.Minus, pairing(provenance));
        // The source keeps only a plain pointer to its owner, while film.owner holds the object.
        // Replacing it destroys any earlier owner, so the pointer must be set anew before the
        // source is used, and film must outlive that use.
        film.owner = std::make_unique<THeadlessFilmOwner>(provenance.AbsoluteYears, true);
        film.source->Owner = film.owner.get();
    } else {
        film = OpenCliFilm(provenance.Film, provenance.AbsoluteYears);
    }
    TStderrProgress progress(QStringLiteral("map"));
    const TTimeDepthMap map = BuildCliMap(*film.source, provenance.Map, provenance.Film, progress);
    WriteCliMap(map, *film.source, provenance.Film, provenance.AbsoluteYears, output);
}

int runRedo(const TCliArguments& arguments) {
    const RedoOptions options = parseRedo(arguments);
    // Not const, because --film replaces the recorded path below.
    TExportProvenance provenance = readProvenance(options.input);
    // Has to happen before requireSameFilms, so that the checksum is taken from the film at its
    // new place and the drawing then opens that same path.
    if (!options.film.isEmpty())
        provenance.Film = options.film;
    if (provenance.Kind != u"picture" && !provenance.IsMap())
        throw CliError(QStringLiteral("%1: a %2 export cannot be made again here")
                           .arg(options.input, provenance.Kind));
    // Both checks come before the drawing, so an output that cannot be written or a changed film
    // is reported without the long work and with the old export still in place.
    RequireWritableOutput(options.output);
    requireSameFilms(provenance, options.input);
    if (provenance.IsMap()) {
        redoMap(provenance, options.output);
    } else {
        const std::unique_ptr<TFilmCanvas> canvas = redrawnCanvas(provenance, options.input);
        // The recorded scale is applied on writing, separately from the size already given to the
        // canvas; a mean picture drawn by the mean command passes 1 here.
        WriteCanvasPicture(*canvas, options.output, provenance.Scale);
    }
    // Film shows the path actually used, which is the one from --film when it was given.
    PrintWrittenRecord(arguments, TCliRecord()
                                      .Set(QStringLiteral("Export"), options.input)
                                      .Set(QStringLiteral("Output"), options.output)
                                      .Set(QStringLiteral("Film"), provenance.Film)
                                      .Set(QStringLiteral("Kind"), provenance.Kind));
    return 0;
}

// Constructing this constant registers the command during static initialization; runRedo is
// reached only through the pointer stored here.
const CliCommandRegistration kRegistration{{
    QStringLiteral("redo"),
    QStringLiteral("EXPORT [--film PATH] [-o OUT] [--json]"),
    runRedo,
    QStringLiteral("Makes a picture or time-depth map export again from the provenance it "
                   "carries: the same film (both films of a difference), step or period, display "
                   "settings or map request, size and scale. Stops without writing when a film's "
                   "checksum differs from the one recorded."),
    {
        {QStringLiteral("EXPORT"),
         QStringLiteral("a .png, .svg or .pdf picture written by kinetra-cli or the viewer")},
        {QStringLiteral("--film PATH"),
         QStringLiteral("the film where it is now, when it has moved since the export (for a "
                        "result folder any of its tables); its checksum must still match")},
        {QStringLiteral("-o OUT"),
         QStringLiteral("where to write the new export, .png, .svg or .pdf (default: over EXPORT "
                        "itself)")},
        WrittenRecordHelp(QStringLiteral("Export, Output, Film, Kind")),
    },
}};

} // namespace

} // namespace kinetra
