#include "cli/CliApp.h"
#include "cli/CliFilm.h"
#include "cli/CliOutput.h"
#include "cli/StderrProgress.h"
#include "cli/draw/CliCanvas.h"
#include "export/ExportProvenance.h"
#include "export/FilmDigest.h"
#include "export/MapExport.h"
#include "film/FilmDataSourceFactory.h"
#include "picture/TimeDepthMap.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace kinetra {

namespace {

const QString kCommand = QStringLiteral("map");
constexpr int kMaxSide = 16384;

struct MapRequest {
    QString film;
    QString output;
    std::optional<double> from;
    std::optional<double> to;
    bool hasQuantity = false;
    TTimeDepthMapRequest map;
};

TMapQuantity parseQuantity(const QString& name) {
    if (name == u"temperature")
        return TMapQuantity::Temperature;
    if (name == u"humidity")
        return TMapQuantity::Humidity;
    if (name == u"watercontent")
        return TMapQuantity::WaterContent;
    throw UsageError(
        QStringLiteral("--quantity %1: expected temperature, humidity or watercontent").arg(name));
}

void parseSize(const QString& value, TTimeDepthMapRequest& map) {
    static const QRegularExpression size(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$"));
    const QRegularExpressionMatch match = size.match(value);
    const int width = match.captured(1).toInt();
    const int height = match.captured(2).toInt();
    if (!match.hasMatch() || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        throw UsageError(
            QStringLiteral("--size %1: expected WxH, each 1 to %2").arg(value).arg(kMaxSide));
    map.Width = width;
    map.Height = height;
}

std::vector<double> parseContours(const QString& value) {
    std::vector<double> contours;
    for (const QString& part : value.split(u',')) {
        bool ok = false;
        const double v = part.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v))
            throw UsageError(
                QStringLiteral("--contours %1: expected numbers separated by commas").arg(value));
        contours.push_back(v);
    }
    return contours;
}

MapRequest parseArguments(const TCliArguments& arguments) {
    MapRequest request;
    request.film = arguments.Single(QStringLiteral("film"));
    if (const std::optional<QString> quantity = arguments.Value(QStringLiteral("--quantity"))) {
        request.map.Quantity = parseQuantity(*quantity);
        request.hasQuantity = true;
    }
    for (const QString& option : {QStringLiteral("--from"), QStringLiteral("--to")})
        if (const std::optional<QString> text = arguments.Value(option))
            (option == u"--from" ? request.from : request.to) = ParseCliDate(option, *text);
    if (const std::optional<QString> size = arguments.Value(QStringLiteral("--size")))
        parseSize(*size, request.map);
    if (const std::optional<QString> contours = arguments.Value(QStringLiteral("--contours")))
        request.map.Contours = parseContours(*contours);
    request.map.SIUnits = !arguments.Has(QStringLiteral("--ip"));
    request.output = arguments.Value(QStringLiteral("-o")).value_or(QString());
    if (!request.hasQuantity)
        throw UsageError(QStringLiteral("%1 needs --quantity").arg(kCommand));
    if (request.output.isEmpty())
        throw UsageError(QStringLiteral("no output file given (-o OUT.png)"));
    if (!QStringList{QStringLiteral("png"), QStringLiteral("svg"), QStringLiteral("pdf")}.contains(
            QFileInfo(request.output).suffix().toLower()))
        throw UsageError(
            QStringLiteral("%1: the output is written as .png, .svg or .pdf").arg(request.output));
    if (request.from && request.to && !(*request.to > *request.from))
        throw UsageError(QStringLiteral("--to must lie after --from"));
    return request;
}

void requireDateInFilm(const TFilmDataSource& source, const QString& film, double date) {
    const auto [first, last] = source.DateRange();
    if (date < first - 1e-9 || date > last + 1e-9)
        throw CliError(QStringLiteral("%1: the date %2 lies outside the film (%3 to %4)")
                           .arg(film, CliDateText(date), CliDateText(first), CliDateText(last)));
}

int runMap(const TCliArguments& arguments) {
    MapRequest request = parseArguments(arguments);
    // Said before any work, not after a long read.
    if (!QFileInfo(QFileInfo(request.output).absolutePath()).isDir())
        throw CliError(QStringLiteral("%1: the folder does not exist").arg(request.output));
    const CliFilm film = OpenCliFilm(request.film);
    // The map's record carries the film's checksum: read it while the map is built.
    TFilmDigest::Prefetch(FilmSourceFiles(request.film));
    // A period given by one end runs to the film's other end.
    const auto [first, last] = film.source->DateRange();
    if (request.from || request.to) {
        request.map.From = request.from.value_or(first);
        request.map.To = request.to.value_or(last);
        requireDateInFilm(*film.source, request.film, request.map.From);
        requireDateInFilm(*film.source, request.film, request.map.To);
        if (!(request.map.To > request.map.From))
            throw CliError(QStringLiteral("%1: the period holds no time").arg(request.film));
    }
    TStderrProgress progress(CliProgressLabel(arguments, request.film));
    try {
        const TTimeDepthMap map = TTimeDepthMap::Build(*film.source, request.map, progress);
        const TExportProvenance provenance = TExportProvenance::OfMap(map, request.film, false);
        ExportTimeDepthMap(map, request.output, &provenance);
    } catch (const std::exception& e) {
        throw CliError(CliFileError(request.film, QString::fromUtf8(e.what())));
    }
    const auto [from, to] = request.from || request.to ? std::pair{request.map.From, request.map.To}
                                                       : film.source->DateRange();
    PrintWrittenRecord(arguments, TCliRecord()
                                      .Set(QStringLiteral("Film"), request.film)
                                      .Set(QStringLiteral("Output"), request.output)
                                      .Set(QStringLiteral("Quantity"),
                                           arguments.Value(QStringLiteral("--quantity")).value())
                                      .SetDate(QStringLiteral("From"), from)
                                      .SetDate(QStringLiteral("To"), to)
                                      .Set(QStringLiteral("Width"), request.map.Width)
                                      .Set(QStringLiteral("Height"), request.map.Height));
    return 0;
}

const CliCommandRegistration kRegistration{
    {kCommand,
     QStringLiteral("FILM --quantity temperature|humidity|watercontent "
                    "[--from YYYY-MM-DDThh:mm --to YYYY-MM-DDThh:mm] [--size WxH] "
                    "[--contours V,V,...] [--ip] [--json] -o OUT.png|OUT.svg|OUT.pdf"),
     runMap,
     QStringLiteral("Draws a quantity over the whole film (or a period) at once: time along x, "
                    "depth along y with the layers, the value as colour, each pixel column the "
                    "time-weighted mean of the steps it covers; progress goes to stderr."),
     {
         FilmArgumentHelp(),
         {QStringLiteral("--quantity temperature|humidity|watercontent"),
          QStringLiteral("the quantity: temperature, relative humidity or water content")},
         {QStringLiteral("--from YYYY-MM-DDThh:mm"),
          QStringLiteral("the start of the period, a date in the film; default: the film's "
                         "first step")},
         {QStringLiteral("--to YYYY-MM-DDThh:mm"),
          QStringLiteral("the end of the period (the first stored step at or after it); "
                         "default: the film's end")},
         {QStringLiteral("--size WxH"),
          QStringLiteral("the picture's size in pixels, with axes and colour bar; default "
                         "1000x600")},
         {QStringLiteral("--contours V,V,..."),
          QStringLiteral("contour lines at these values in the units shown (e.g. 80,95 for "
                         "relative humidity)")},
         {QStringLiteral("--ip"), QStringLiteral("IP units instead of SI")},
         WrittenRecordHelp(QStringLiteral("Film, Output, Quantity, From, To, Width, Height")),
         {QStringLiteral("-o OUT.png|OUT.svg|OUT.pdf"),
          QStringLiteral("the picture: pixels (.png) or the map as an image within lines and "
                         "texts (.svg, .pdf, one page of the picture's size)")},
     }}};

} // namespace

} // namespace kinetra
