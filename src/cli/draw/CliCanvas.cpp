/*
 * Prepares the canvas for commands that draw a film's profile or list its values.
 * ParseCanvasOptions checks the command line without opening the film; OpenJobCanvas then opens
 * it, or the difference of two, and brings it to the wanted settings, units, step and size, in an
 * order that matters. The canvas it returns is ready for ProfileRecord and WriteCanvasPicture,
 * which read its current state. Faults in the arguments are reported as UsageError; a film that
 * cannot be opened and a picture that cannot be written are reported as CliError.
 */
#include "cli/draw/CliCanvas.h"

#include "cli/CliApp.h"
#include "cli/CliFilm.h"
#include "cli/CliOutput.h"
#include "common/FilmCalendar.h"
#include "common/FilmDisplay.h"
#include "export/ExportProvenance.h"
#include "export/FilmDigest.h"
#include "export/FilmExport.h"
#include "film/FilmDataSourceFactory.h"
#include "picture/FilmGraph.h"
#include "picture/FilmKurve.h"
#include "picture/FilmLabels.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/resource.h>

namespace kinetra {

namespace {

// The limit in pixels for one side, applied to --size and again to the scaled picture. At four
// bytes a pixel a full square of this side takes 1024 MB.
constexpr int kMaxSide = 16384;

void parseSize(const QString& value, CanvasJobOptions& options) {
    const QSize size = ParseCliSize(value);
    options.width = size.width();
    options.height = size.height();
    // Kept apart from the numbers, since width and height are used without --size too;
    // OpenJobCanvas needs to know whether a settings file may replace them.
    options.hasSize = true;
}

void parseStep(const QString& value, CanvasJobOptions& options) {
    bool ok = false;
    options.step = value.toInt(&ok);
    if (!ok || options.step < 0)
        throw UsageError(QStringLiteral("--step %1: expected a step number >= 0").arg(value));
    options.hasStep = true;
}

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
        // The reason for a single film gets its path added here. That of a difference is passed on
        // as it is, or a film would be named twice.
        throw CliError(options.minus.isEmpty() ? CliFileError(film, reason) : reason);
    }
    // The film is checked before anything else reads it; the warning about its held hours follows
    // only for a valid one.
    RequireValidFilm(*canvas->Source, film);
    WarnAboutHeldHours(*canvas->Source, canvas->HeldHours, film);
    return canvas;
}

QString noMemoryText(const QString& output, int width, int height) {
    constexpr qint64 kMegabyte = 1 << 20;
    // Four bytes a pixel, rounded up to whole megabytes: 1000 x 1000 pixels are 4,000,000 bytes,
    // about 3.8 MB, and are reported as 4.
    const qint64 needed = (qint64(width) * height * 4 + kMegabyte - 1) / kMegabyte;
    QString text = QStringLiteral("%1: no memory for a picture of %2 x %3 pixels (%4 MB)")
                       .arg(output)
                       .arg(width)
                       .arg(height)
                       .arg(needed);
    // RLIMIT_AS bounds the address space of the whole process, not this one picture. If it is
    // unlimited or cannot be read, the sentence is left out.
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        text += QStringLiteral("; this process may use at most %1 MB in all (ulimit -v)")
                    .arg(qint64(limit.rlim_cur) / kMegabyte);
    return text;
}

} // namespace

QSize ParseCliSize(const QString& value) {
    // At most five digits a side keep toInt from overflowing. "800X600" fails on the pattern,
    // while "0x600" passes it and is refused by the range test below.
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

CanvasJobOptions ParseCanvasOptions(const TCliArguments& arguments, const QStringList& extensions,
                                    bool recordsOnly) {
    CanvasJobOptions options;
    options.film = arguments.Single(QStringLiteral("film"));
    if (const std::optional<QString> step = arguments.Value(QStringLiteral("--step")))
        parseStep(*step, options);
    if (const std::optional<QString> date = arguments.Value(QStringLiteral("--date"))) {
        options.date = ParseCliDate(QStringLiteral("--date"), *date);
        options.hasDate = true;
    }
    if (const std::optional<QString> size = arguments.Value(QStringLiteral("--size")))
        parseSize(*size, options);
    options.kfg = arguments.Value(QStringLiteral("--kfg")).value_or(QString());
    options.ip = arguments.Has(QStringLiteral("--ip"));
    options.absoluteYears = arguments.Has(QStringLiteral("--absolute-years"));
    options.output = arguments.Value(QStringLiteral("-o")).value_or(QString());
    options.minus = arguments.Value(QStringLiteral("--minus")).value_or(QString());
    if (const std::optional<QString> align = arguments.Value(QStringLiteral("--align")))
        options.align = ParseCliAlignment(*align);
    if (options.hasStep && options.hasDate)
        throw UsageError(QStringLiteral("--step and --date exclude each other"));
    // A job that only gives records needs no output file, so it returns before the checks of one.
    // The checks above apply to it as well.
    if (recordsOnly)
        return options;
    const QString written = QStringLiteral(".") + extensions.join(QStringLiteral(" or ."));
    if (options.output.isEmpty())
        throw UsageError(QStringLiteral("no output file given (-o OUT%1)").arg(written));
    // suffix() is the part after the last dot, and it is compared in lower case, so "a.PNG" passes
    // for png. The extensions given by the caller must therefore be lower case.
    if (!extensions.contains(QFileInfo(options.output).suffix().toLower()))
        throw UsageError(
            QStringLiteral("%1: the output is written as %2").arg(options.output, written));
    return options;
}

CliOption StepHelp() {
    return {QStringLiteral("--step K"),
            QStringLiteral("the step K steps after the first (default 0: the first step)")};
}

CliOption DateHelp() {
    return {QStringLiteral("--date YYYY-MM-DDThh:mm"),
            QStringLiteral("the step at that date and time, which must lie in the film; not "
                           "together with --step")};
}

TCliRecord ProfileRecord(const TFilmCanvas& canvas, const QString& film) {
    const TFilmDataSource& source = *canvas.Source;
    // The order here is the order of the quantities in Units and in each element.
    const TFilmKurve* curves[] = {
        canvas.HeatGraph->FirstCurve.get(), canvas.HeatGraph->SecondCurve.get(),
        canvas.MoistureGraph->SecondCurve.get(), canvas.MoistureGraph->FirstCurve.get()};
    const auto key = [](const TFilmKurve& curve) {
        switch (curve.Kind) {
        case kCurveTemperature:
            return QStringLiteral("Temperature");
        case kCurveDewpoint:
            return QStringLiteral("Dewpoint");
        // The humidity curve can show vapour pressure instead, so its key follows what is
        // displayed. Units and elements use the same function and cannot drift apart.
        case kCurveHumidity:
            return curve.AltQuantity ? QStringLiteral("VapourPressure")
                                     : QStringLiteral("RelativeHumidity");
        default:
            return QStringLiteral("WaterContent");
        }
    };
    const bool si = canvas.SIUnits();
    TCliRecord units;
    units.Set(QStringLiteral("Position"), FilmUnitLabel(kUnitRowThicknessCm, si, false));
    for (const TFilmKurve* curve : curves)
        units.Set(key(*curve), curve->UnitLabel());
    TCliList elements;
    // The position is converted to the display units here, while the curve values are taken as the
    // curves hold them, matching the labels they give.
    for (int i = 0; i < source.ElementCount; ++i) {
        TCliRecord element;
        element.Set(QStringLiteral("Element"), i)
            .Set(QStringLiteral("Position"),
                 TCliValue::Single(
                     FilmToDisplay(kQuantityLengthCm, si, false, source.Centres[std::size_t(i)])));
        // A curve with fewer values than there are elements gives an empty value, so that each row
        // has the same keys.
        for (const TFilmKurve* curve : curves)
            element.Set(key(*curve), i < int(curve->Values.size())
                                         ? TCliValue::Single(curve->Values[std::size_t(i)])
                                         : TCliValue());
        elements.push_back(std::move(element));
    }
    TCliRecord record;
    record.Set(QStringLiteral("Film"), film);
    // A period or a mean covers a span of time and gets From and To; a single step gets Date. A
    // reader can tell the two by which keys are there.
    if (canvas.ShowsPeriod() || canvas.MeanShown)
        record.SetDate(QStringLiteral("From"), canvas.MeanStart)
            .SetDate(QStringLiteral("To"), source.CurrentDate());
    else
        record.SetDate(QStringLiteral("Date"), source.CurrentDate());
    record.Set(QStringLiteral("Units"), std::move(units))
        .SetRows(QStringLiteral("Elements"), std::move(elements));
    return record;
}

int ParsePictureScale(const QString& value) {
    bool ok = false;
    // toInt takes whole numbers only, so "1.5" is refused like any other text that is no number.
    const int scale = value.toInt(&ok);
    if (!ok || scale < 1 || scale > kMaxPictureScale)
        throw UsageError(
            QStringLiteral("--scale %1: expected 1 to %2").arg(value).arg(kMaxPictureScale));
    return scale;
}

void RequirePictureSize(const CanvasJobOptions& options, int scale) {
    // A side of 4096 at scale 4 gives exactly 16384 and passes; 5000 at the same scale gives 20000
    // and is refused.
    if (options.width * scale > kMaxSide || options.height * scale > kMaxSide)
        throw UsageError(QStringLiteral("--scale %1: the picture would exceed %2 pixels a side")
                             .arg(scale)
                             .arg(kMaxSide));
}

void WriteCanvasPicture(TFilmCanvas& canvas, const QString& output, int scale) {
    try {
        // Taken from the canvas as it stands, so settings, step and size have to be final by now.
        // It is passed by address and lives until the export returns.
        const TExportProvenance provenance = TExportProvenance::OfCanvas(canvas, scale);
        ExportCanvasPicture(canvas, output, scale, &provenance);
    } catch (const std::exception& e) {
        throw CliError(QString::fromUtf8(e.what()));
    }
}

void RequireDateInFilm(const TFilmCanvas& canvas, const QString& film, double date) {
    const auto [first, last] = canvas.Source->DateRange();
    // The dates count days, so the margin of 1e-9 is less than a tenth of a millisecond. It admits
    // the first and last date when rounding has moved them slightly.
    if (date < first - 1e-9 || date > last + 1e-9)
        throw CliError(QStringLiteral("%1: the date %2 lies outside the film (%3 to %4)")
                           .arg(film, CliDateText(date), CliDateText(first), CliDateText(last)));
}

std::unique_ptr<TFilmCanvas> OpenJobCanvas(const CanvasJobOptions& options) {
    // Said before any work, not after a long mean.
    RequireWritableOutput(options.output);
    std::unique_ptr<TFilmCanvas> canvas = openCanvas(options);
    // Asked for as soon as the canvas is open, ahead of the settings and the seek. front()
    // requires the source to name at least one file.
    if (options.recordsFilm)
        TFilmDigest::Prefetch(FilmSourceFiles(canvas->Source->SourceFiles().front()));
    TFilmDataSource& source = *canvas->Source;
    // The settings first: their year handling decides which dates the film shows.
    int width = options.width;
    int height = options.height;
    if (!options.kfg.isEmpty()) {
        try {
            // The file can also set the units, so it has to be loaded before --ip is applied.
            canvas->LoadFilmProperties(options.kfg);
        } catch (const std::exception& e) {
            throw CliError(QString::fromUtf8(e.what()));
        }
        // The window size of the settings file, unless the command line gives one.
        const TRecordedFilmWindow& window = canvas->RecordedWindow;
        // A size from the command line wins. The recorded one counts only when both sides are
        // positive; otherwise the size from the options stays.
        if (!options.hasSize && window.Width > 0 && window.Height > 0) {
            width = window.Width;
            height = window.Height;
        }
    }
    // IP units asked for on top of SI settings: the film's default scales in IP.
    if (options.ip && canvas->SIUnits()) {
        // Reached only when the units really change, so settings that are already in IP keep their
        // own scales.
        canvas->SetSIUnits(false);
        canvas->RestoreDefaultScales();
    }
    // The option can only switch absolute years on; without it the choice of the settings file
    // stands. It has to come before the seek, which compares dates as the film shows them.
    if (options.absoluteYears)
        canvas->SetAbsoluteYears(true);
    if (options.hasDate) {
        SeekCliDate(source, options.date, options.film);
    } else {
        GoToCliStep(source, options.step, options.film);
    }
    // The bitmap is made last, for the final step and size. A null bitmap is the sign that it
    // could not be allocated, and it is reported before anyone draws on it.
    canvas->Resize(width, height);
    if (canvas->Bitmap.isNull())
        throw CliError(noMemoryText(options.output, width, height));
    return canvas;
}

} // namespace kinetra
