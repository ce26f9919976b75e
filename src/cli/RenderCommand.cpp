#include "cli/CliApp.h"
#include "cli/CliFilm.h"

#include "common/FilmCalendar.h"
#include "common/OutputFile.h"
#include "picture/FilmCanvas.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/resource.h>

namespace kinetra {

namespace {

constexpr int kDefaultWidth = 857; // the document window's normal client size
constexpr int kDefaultHeight = 600;
constexpr int kMaxSide = 16384;

struct RenderOptions {
    QString film;
    QString output;
    int step = 0;
    bool hasDate = false;
    double date = 0;
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    bool hasSize = false;
    bool ip = false;
    bool absoluteYears = false;
    QString kfg;
};

QString takeValue(const QStringList& arguments, qsizetype& i) {
    if (i + 1 >= arguments.size())
        throw UsageError(QStringLiteral("%1 needs a value").arg(arguments[i]));
    return arguments[++i];
}

RenderOptions parseArguments(const QStringList& arguments) {
    RenderOptions options;
    bool hasStep = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& word = arguments[i];
        if (word == u"--step") {
            const QString value = takeValue(arguments, i);
            bool ok = false;
            options.step = value.toInt(&ok);
            if (!ok || options.step < 0)
                throw UsageError(
                    QStringLiteral("--step %1: expected a step number >= 0").arg(value));
            hasStep = true;
        } else if (word == u"--date") {
            options.date = ParseCliDate(takeValue(arguments, i));
            options.hasDate = true;
        } else if (word == u"--size") {
            const QString value = takeValue(arguments, i);
            static const QRegularExpression size(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$"));
            const QRegularExpressionMatch match = size.match(value);
            if (!match.hasMatch())
                throw UsageError(QStringLiteral("--size %1: expected WxH").arg(value));
            options.width = match.captured(1).toInt();
            options.height = match.captured(2).toInt();
            if (options.width < 1 || options.height < 1 || options.width > kMaxSide ||
                options.height > kMaxSide)
                throw UsageError(QStringLiteral("--size %1: width and height must be 1 to %2")
                                     .arg(value)
                                     .arg(kMaxSide));
            options.hasSize = true;
        } else if (word == u"--kfg") {
            options.kfg = takeValue(arguments, i);
        } else if (word == u"--absolute-years") {
            options.absoluteYears = true;
        } else if (word == u"--ip") {
            options.ip = true;
        } else if (word == u"-o") {
            options.output = takeValue(arguments, i);
        } else if (word.startsWith(u'-')) {
            throw UsageError(QStringLiteral("unknown option %1").arg(word));
        } else if (options.film.isEmpty()) {
            options.film = word;
        } else {
            throw UsageError(QStringLiteral("more than one film given"));
        }
    }
    if (options.film.isEmpty())
        throw UsageError(QStringLiteral("no film given"));
    if (options.output.isEmpty())
        throw UsageError(QStringLiteral("no output file given (-o OUT.png or OUT.bmp)"));
    if (hasStep && options.hasDate)
        throw UsageError(QStringLiteral("--step and --date exclude each other"));
    const QString suffix = QFileInfo(options.output).suffix().toLower();
    if (suffix != u"png" && suffix != u"bmp")
        throw UsageError(
            QStringLiteral("%1: the picture is written as .png or .bmp").arg(options.output));
    return options;
}

QString noMemoryText(const QString& output, int width, int height) {
    constexpr qint64 kMegabyte = 1 << 20;
    const qint64 needed = (qint64(width) * height * 4 + kMegabyte - 1) / kMegabyte;
    QString text = QStringLiteral("%1: no memory for a picture of %2 x %3 pixels (%4 MB)")
                       .arg(output)
                       .arg(width)
                       .arg(height)
                       .arg(needed);
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        text += QStringLiteral("; this process may use at most %1 MB in all (ulimit -v)")
                    .arg(qint64(limit.rlim_cur) / kMegabyte);
    return text;
}

// Replaces `output` only with a complete picture.
void writePicture(const QImage& picture, const QString& output) {
    OutputFile file(output);
    if (!file.open())
        throw CliError(file.error());
    const QByteArray format = QFileInfo(output).suffix().toLower().toLatin1();
    if (!picture.save(&file.device(), format.constData()))
        throw CliError(QStringLiteral("%1: the picture cannot be written").arg(output));
    if (!file.commit())
        throw CliError(file.error());
}

int runRender(const QStringList& arguments) {
    const RenderOptions options = parseArguments(arguments);
    std::unique_ptr<TFilmCanvas> canvas;
    try {
        canvas = TFilmCanvas::CreateFromFile(options.film);
    } catch (const std::exception& e) {
        throw CliError(CliFileError(options.film, QString::fromUtf8(e.what())));
    }
    TFilmDataSource& source = *canvas->Source;
    RequireValidFilm(source, options.film);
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
        source.First();
        for (int k = 0; k < options.step && !source.AtLimit(false); ++k)
            source.Next();
    }
    canvas->Resize(width, height);
    if (canvas->Bitmap.isNull())
        throw CliError(noMemoryText(options.output, width, height));
    writePicture(canvas->Bitmap, options.output);
    return 0;
}

const CliCommandRegistration kRegistration{
    {QStringLiteral("render"),
     QStringLiteral("FILM [--step K | --date YYYY-MM-DDThh:mm [--absolute-years]] [--size WxH] "
                    "[--kfg FILE] [--ip] -o OUT.png|OUT.bmp"),
     runRender}};

} // namespace

} // namespace kinetra
