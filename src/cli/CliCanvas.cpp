/*
 * Turns the words of a picture job's command line into a canvas that shows the wanted step, and
 * writes it to a picture file. ParseCanvasOptions fills a CanvasJobOptions and refuses
 * contradictory words before a film is opened. OpenJobCanvas then opens the film or the difference
 * of two, applies settings, units and years, seeks, and sizes the canvas last. WriteCanvasPicture
 * takes the finished canvas and exports it. Wrong words end as UsageError, failures of files or
 * memory as CliError.
 */
#include "cli/CliCanvas.h"

#include "cli/CliApp.h"
#include "cli/CliFilm.h"
#include "common/FilmCalendar.h"
#include "export/ExportProvenance.h"
#include "export/FilmExport.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/resource.h>

namespace kinetra {

namespace {

// Largest side in pixels, held both for --size and for the side after scaling: at scale 4 a side
// may be at most 4096.
constexpr int kMaxSide = 16384;

void parseSize(const QString& value, CanvasJobOptions& options) {
    const QSize size = ParseCliSize(value);
    options.width = size.width();
    options.height = size.height();
    options.hasSize = true;
}

// Zero is a valid step and also the default, so hasStep is what tells a given "--step 0" from no
// --step. ParseCanvasOptions needs that to refuse --step together with --date.
void parseStep(const QString& value, CanvasJobOptions& options) {
    bool ok = false;
    options.step = value.toInt(&ok);
    if (!ok || options.step < 0)
        throw UsageError(QStringLiteral("--step %1: expected a step number >= 0").arg(value));
    options.hasStep = true;
}

// Without --minus the film is opened alone; otherwise the canvas draws the difference, which also
// needs the alignment and the year handling at creation.
std::unique_ptr<TFilmCanvas> openCanvas(const CanvasJobOptions& options) {
    const QString& film = options.film;
    std::unique_ptr<TFilmCanvas> canvas;
    try {
        canvas = options.minus.isEmpty()
                     ? TFilmCanvas::CreateFromFile(film)
                     : TFilmCanvas::CreateDifference(film, options.minus,
                                                     {options.align, options.absoluteYears});
    } catch (const std::exception& e) {
        // A difference's texts name the film they are about.
        const QString reason = QString::fromUtf8(e.what());
        // A single film's error text gets the film's name from CliFileError; a difference's text
        // is passed on as it is, because the name of the first film could be the wrong one.
        throw CliError(options.minus.isEmpty() ? CliFileError(film, reason) : reason);
    }
    // Stands outside the try block, so that an error thrown here is not caught and wrapped in a
    // second CliFileError text.
    RequireValidFilm(*canvas->Source, film);
    return canvas;
}

// Four bytes a pixel, rounded up to whole megabytes: 857 x 600 takes 2056800 bytes, which is
// reported as 2 MB. The product is formed in 64 bits so that large sides do not overflow an int.
QString noMemoryText(const QString& output, int width, int height) {
    constexpr qint64 kMegabyte = 1 << 20;
    const qint64 needed = (qint64(width) * height * 4 + kMegabyte - 1) / kMegabyte;
    QString text = QStringLiteral("%1: no memory for a picture of %2 x %3 pixels (%4 MB)")
                       .arg(output)
                       .arg(width)
                       .arg(height)
                       .arg(needed);
    // The address space limit is added when one is set, since it can make the allocation fail
    // although the machine has memory left.
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        text += QStringLiteral("; this process may use at most %1 MB in all (ulimit -v)")
                    .arg(qint64(limit.rlim_cur) / kMegabyte);
    return text;
}

} // namespace

QSize ParseCliSize(const QString& value) {
    // At most five digits a side keep toInt from overflowing. The pattern still lets "0x600" and
    // "99999x10" through; the range check below refuses those.
    static const QRegularExpression size(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$"));
    const QRegularExpressionMatch match = size.match(value);
    if (!match.hasMatch())
        throw UsageError(QStringLiteral("--size %1: expected WxH").arg(value));
    const int width = match.captured(1).toInt();
    const int height = match.captured(2).toInt();
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        throw UsageError(
            QStringLiteral("--size %1: width and height must be 1 to %2").arg(value).arg(kMaxSide));
    return {width, height};
}

// Takes the next word whatever it looks like, so "--step -1" reaches parseStep, which reports the
// negative number. Moving `i` onto the value lets the caller's loop go on behind it.
QString TakeOptionValue(const QStringList& arguments, qsizetype& i) {
    if (i + 1 >= arguments.size())
        throw UsageError(QStringLiteral("%1 needs a value").arg(arguments[i]));
    return arguments[++i];
}

// A single pass over the words, then the checks that need the whole line, so the order of the
// words does not matter. An option given twice keeps its last value, while a second film is an
// error.
CanvasJobOptions
ParseCanvasOptions(const QStringList& arguments, const QStringList& extensions,
                   const std::function<bool(const QStringList&, qsizetype&)>& extra) {
    CanvasJobOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& word = arguments[i];
        // The job's own words come first, so a job can also take over a common word. When `extra`
        // takes a value it must advance `i` to it, as TakeOptionValue does.
        if (extra && extra(arguments, i))
            continue;
        if (word == u"--step") {
            parseStep(TakeOptionValue(arguments, i), options);
        } else if (word == u"--date") {
            // `word` was bound before TakeOptionValue moves `i`, so it still names the option in
            // ParseCliDate's error.
            options.date = ParseCliDate(word, TakeOptionValue(arguments, i));
            options.hasDate = true;
        } else if (word == u"--size") {
            parseSize(TakeOptionValue(arguments, i), options);
        } else if (word == u"--kfg") {
            options.kfg = TakeOptionValue(arguments, i);
        } else if (word == u"--ip") {
            options.ip = true;
        } else if (word == u"--absolute-years") {
            options.absoluteYears = true;
        } else if (word == u"--minus") {
            options.minus = TakeOptionValue(arguments, i);
        } else if (word == u"--align") {
            options.align = ParseCliAlignment(TakeOptionValue(arguments, i));
        } else if (word == u"-o") {
            options.output = TakeOptionValue(arguments, i);
        } else if (word.startsWith(u'-')) {
            throw UsageError(QStringLiteral("unknown option %1").arg(word));
        } else if (options.film.isEmpty()) {
            options.film = word;
        } else {
            throw UsageError(QStringLiteral("more than one film given"));
        }
    }
    // For the extensions "png" and "bmp" this reads ".png or .bmp".
    const QString written = QStringLiteral(".") + extensions.join(QStringLiteral(" or ."));
    if (options.film.isEmpty())
        throw UsageError(QStringLiteral("no film given"));
    if (options.output.isEmpty())
        throw UsageError(QStringLiteral("no output file given (-o OUT%1)").arg(written));
    if (options.hasStep && options.hasDate)
        throw UsageError(QStringLiteral("--step and --date exclude each other"));
    // The suffix is lowered before the comparison, so "a.PNG" matches "png"; a name without a
    // suffix is refused.
    if (!extensions.contains(QFileInfo(options.output).suffix().toLower()))
        throw UsageError(
            QStringLiteral("%1: the output is written as %2").arg(options.output, written));
    return options;
}

int ParsePictureScale(const QString& value) {
    bool ok = false;
    const int scale = value.toInt(&ok);
    if (!ok || scale < 1 || scale > kMaxPictureScale)
        throw UsageError(
            QStringLiteral("--scale %1: expected 1 to %2").arg(value).arg(kMaxPictureScale));
    return scale;
}

// Checks the sides after scaling: 4096 at scale 4 gives 16384 and passes, 5000 gives 20000 and is
// refused.
void RequirePictureSize(const CanvasJobOptions& options, int scale) {
    if (options.width * scale > kMaxSide || options.height * scale > kMaxSide)
        throw UsageError(QStringLiteral("--scale %1: the picture would exceed %2 pixels a side")
                             .arg(scale)
                             .arg(kMaxSide));
}

// The provenance is gathered inside the try block too, so its failure also ends as a CliError.
void WriteCanvasPicture(TFilmCanvas& canvas, const QString& output, int scale) {
    try {
        const TExportProvenance provenance = TExportProvenance::OfCanvas(canvas, scale);
        ExportCanvasPicture(canvas, output, scale, &provenance);
    } catch (const std::exception& e) {
        throw CliError(QString::fromUtf8(e.what()));
    }
}

// The tolerance of 1e-9 days, under a tenth of a millisecond, keeps rounding in a converted date
// from putting the film's own first or last date outside it.
void RequireDateInFilm(const TFilmCanvas& canvas, const QString& film, double date) {
    const auto [first, last] = canvas.Source->DateRange();
    if (date < first - 1e-9 || date > last + 1e-9)
        throw CliError(QStringLiteral("%1: the date %2 lies outside the film (%3 to %4)")
                           .arg(film, CliDateText(date), CliDateText(first), CliDateText(last)));
}

// The steps build on each other: settings before units and years, so that the command line has the
// last word, and all of these before the seek, because a date is meant as the film shows it. A
// bare output name such as "a.png" is checked against the current folder.
std::unique_ptr<TFilmCanvas> OpenJobCanvas(const CanvasJobOptions& options) {
    // Said before any work, not after a long mean.
    if (!QFileInfo(QFileInfo(options.output).absolutePath()).isDir())
        throw CliError(QStringLiteral("%1: the folder does not exist").arg(options.output));
    std::unique_ptr<TFilmCanvas> canvas = openCanvas(options);
    TFilmDataSource& source = *canvas->Source;
    // The settings first: their year handling decides which dates the film shows.
    int width = options.width;
    int height = options.height;
    if (!options.kfg.isEmpty()) {
        try {
            canvas->LoadFilmProperties(options.kfg);
        } catch (const std::exception& e) {
            throw CliError(QString::fromUtf8(e.what()));
        }
        // The window size of the settings file, unless the command line gives one.
        const TRecordedFilmWindow& window = canvas->RecordedWindow;
        // The recorded size counts when both sides are positive; otherwise the default size of the
        // options stays.
        if (!options.hasSize && window.Width > 0 && window.Height > 0) {
            width = window.Width;
            height = window.Height;
        }
    }
    // IP units asked for on top of SI settings: the film's default scales in IP.
    if (options.ip && canvas->SIUnits()) {
        canvas->SetSIUnits(false);
        canvas->RestoreDefaultScales();
    }
    if (options.absoluteYears)
        canvas->SetAbsoluteYears(true);
    if (options.hasDate) {
        SeekCliDate(source, options.date, options.film);
    } else {
        // Without --step and --date this goes to step 0, the default.
        source.GoToStep(options.step);
    }
    // Resizing comes last because it draws, and the picture has to show the settings and the step
    // chosen above. A null bitmap afterwards is reported as lack of memory.
    canvas->Resize(width, height);
    if (canvas->Bitmap.isNull())
        throw CliError(noMemoryText(options.output, width, height));
    return canvas;
}

} // namespace kinetra
