/*
 * Records a period of a film as an AVI video. The video's own options are parsed into AviWords and
 * the general drawing options into CanvasJobOptions, both before the film is opened. The open film
 * then supplies whichever end of the period was not given, and the export draws from the same
 * canvas. Failures are turned into command line errors, and the closing record is printed only for
 * a video that was written completely.
 */
#include "cli/CliApp.h"
#include "cli/CliFilm.h"
#include "cli/CliOutput.h"
#include "cli/StderrProgress.h"
#include "cli/draw/CliCanvas.h"
#include "export/AviExport.h"

#include <optional>

namespace kinetra {

namespace {

// The help text of --fps repeats this limit and has to change with it.
constexpr int kMaxFramesPerSecond = 1000;

// toInt reports failure for text such as "2.5" or a number too large for an int, and the range
// test then refuses zero and negative numbers. The message names the option, the text given and
// the allowed range.
int positiveNumber(const QString& option, const QString& text, int maximum) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 1 || value > maximum)
        throw UsageError(QStringLiteral("%1 %2: expected a whole number from 1 to %3")
                             .arg(option, text)
                             .arg(maximum));
    return value;
}

// Taken from the encoder list itself, so the error message names what this build really offers,
// whereas the usage text is fixed.
QString encoderNames() {
    QStringList names;
    for (const TAviEncoder& encoder : AviEncoders())
        names << encoder.Name;
    return names.join(u'|');
}

struct AviWords {
    std::optional<double> start;
    std::optional<double> end;
    // The underscore is needed because export is a reserved word in C++.
    TAviExportOptions export_;

    explicit AviWords(const TCliArguments& arguments) {
        // One loop serves both dates; the conditional expression picks the member that receives
        // the parsed value.
        for (const QString& option : {QStringLiteral("--start"), QStringLiteral("--end")})
            if (const std::optional<QString> text = arguments.Value(option))
                (option == u"--start" ? start : end) = ParseCliDate(option, *text);
        // Options that are not given keep the defaults of TAviExportOptions. The limit 1 << 30 is
        // 1073741824, which still fits a 32-bit int.
        if (const std::optional<QString> every = arguments.Value(QStringLiteral("--every")))
            export_.Step = positiveNumber(QStringLiteral("--every"), *every, 1 << 30);
        if (const std::optional<QString> fps = arguments.Value(QStringLiteral("--fps")))
            export_.FramesPerSecond =
                positiveNumber(QStringLiteral("--fps"), *fps, kMaxFramesPerSecond);
        // Looked up here, so an unknown encoder is refused before the film is opened.
        if (const std::optional<QString> codec = arguments.Value(QStringLiteral("--codec"))) {
            export_.Encoder = *codec;
            if (!FindAviEncoder(export_.Encoder))
                throw UsageError(QStringLiteral("--codec %1: this build offers %2")
                                     .arg(export_.Encoder, encoderNames()));
        }
    }
};

int runAvi(const TCliArguments& arguments) {
    AviWords words(arguments);
    CanvasJobOptions options = ParseCanvasOptions(arguments, {QStringLiteral("avi")});
    // ParseCanvasOptions also understands a single step or date, which has no meaning for a
    // period, so both are refused instead of being ignored.
    if (options.hasStep || options.hasDate)
        throw UsageError(QStringLiteral("the period is given with --start and --end"));
    // Equal dates are refused as well. This catches a reversed period early, when both ends were
    // given.
    if (words.start && words.end && !(*words.end > *words.start))
        throw UsageError(QStringLiteral("--end must lie after --start"));
    // Opens the canvas at the start of the period; without --start the 0 is a filler that hasDate
    // = false marks as unused.
    options.hasDate = words.start.has_value();
    options.date = words.start.value_or(0);
    options.recordsFilm = true;
    const std::unique_ptr<TFilmCanvas> canvas = OpenJobCanvas(options);
    const TFilmDataSource& source = *canvas->Source;
    // Only the end needs a check here, as the start went into OpenJobCanvas as the date to open
    // at.
    if (words.end)
        RequireDateInFilm(*canvas, options.film, *words.end);
    // Missing ends are taken from the open film, so these lines cannot move above OpenJobCanvas.
    words.export_.Start = words.start.value_or(source.ShownStartDate());
    words.export_.End = words.end.value_or(source.EndDate());
    // Repeats the order check with the defaults filled in: --start on the film's last date without
    // --end passes the first check and is stopped here.
    if (!(words.export_.End > words.export_.Start))
        throw CliError(
            QStringLiteral("%1: the film holds no period after the start").arg(options.film));
    TStderrProgress progress(CliProgressLabel(arguments, options.film));
    TAviExportResult result;
    try {
        result = ExportAvi(*canvas, options.output, words.export_, progress);
    } catch (const std::exception& e) {
        throw CliError(QString::fromUtf8(e.what()));
    }
    // The export can also fail without throwing. Any result but Written is an error, even when
    // frames were stored, and the message then adds how many.
    if (result.Result != TAviExportResult::Written) {
        QString text = result.Error;
        if (result.Frames > 0)
            text +=
                QStringLiteral("; the file holds the %1 frames written before").arg(result.Frames);
        throw CliError(text);
    }
    // Reports the period after the defaults were filled in, so Start and End are present even if
    // neither option was given.
    PrintWrittenRecord(arguments, TCliRecord()
                                      .Set(QStringLiteral("Film"), options.film)
                                      .Set(QStringLiteral("Output"), options.output)
                                      .SetDate(QStringLiteral("Start"), words.export_.Start)
                                      .SetDate(QStringLiteral("End"), words.export_.End)
                                      .Set(QStringLiteral("Frames"), result.Frames)
                                      .Set(QStringLiteral("Codec"), words.export_.Encoder));
    return 0;
}

// The codec names and limits in these texts are literals, so they must be kept in step with the
// checks above by hand.
const CliCommandRegistration kRegistration{{
    QStringLiteral("avi"),
    QStringLiteral("FILM [--start YYYY-MM-DDThh:mm] [--end YYYY-MM-DDThh:mm] [--every N] "
                   "[--fps F] [--codec mjpeg|cinepak|ffv1|rawvideo] [--size WxH] [--kfg FILE] "
                   "[--ip] [--absolute-years] [--json] -o OUT.avi"),
    runAvi,
    QStringLiteral("Records a period of the film as an AVI video: the start step, every N-th "
                   "following step and the step reached at the end, drawn as the viewer draws "
                   "them; progress goes to stderr."),
    {
        FilmArgumentHelp(),
        {QStringLiteral("--start YYYY-MM-DDThh:mm"),
         QStringLiteral("the first frame's date, in the film (default: the film's start)")},
        {QStringLiteral("--end YYYY-MM-DDThh:mm"),
         QStringLiteral("the date to record up to, in the film (default: the film's end)")},
        {QStringLiteral("--every N"),
         QStringLiteral("a frame every N time steps, N >= 1 (default 1: every step)")},
        {QStringLiteral("--fps F"),
         QStringLiteral("frames per second of the video, 1 to 1000 (default 20)")},
        {QStringLiteral("--codec mjpeg|cinepak|ffv1|rawvideo"),
         QStringLiteral("the encoder (default mjpeg); cinepak is very slow (under one frame a "
                        "second at 857x600); ffv1 and rawvideo are lossless")},
        {QStringLiteral("--size WxH"),
         QStringLiteral("the picture's width and height in pixels, 1 to 16384 (default: the size "
                        "stored in the --kfg file, else 857x600); frames are padded to what the "
                        "encoder needs")},
        {QStringLiteral("--kfg FILE"),
         QStringLiteral("display settings (.kfg) to draw with: scales, colours, curves, units, "
                        "picture size")},
        {QStringLiteral("--ip"), QStringLiteral("IP units instead of SI")},
        AbsoluteYearsHelp(),
        WrittenRecordHelp(QStringLiteral("Film, Output, Start, End, Frames, Codec")),
        {QStringLiteral("-o OUT.avi"),
         QStringLiteral("the video file; an earlier file there is replaced only once the video "
                        "is complete")},
    },
}};

} // namespace

} // namespace kinetra
