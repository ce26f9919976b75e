/*
 * Draws one quantity of a film over time and depth into a .png, .svg or .pdf and prints a record
 * of what was written. runMap drives it: parseArguments turns the command line into a MapRequest
 * and refuses what can be judged without the film, then the film is opened, the period is checked
 * against its dates, and the request goes to BuildCliMap and the resulting map to WriteCliMap. The
 * checks here raise UsageError for a wrong command line and CliError for a period that does not
 * fit the film.
 */
#include "cli/CliApp.h"
#include "cli/CliFilm.h"
#include "cli/CliOutput.h"
#include "cli/StderrProgress.h"
#include "cli/draw/CliCanvas.h"
#include "cli/draw/CliMap.h"
#include "common/FilmDisplay.h"
#include "export/FilmDigest.h"
#include "film/FilmDataSourceFactory.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace kinetra {

namespace {

// Used by the registration and by the message about a missing --quantity. It stands ahead of
// kRegistration because the constants of one source file are initialized from top to bottom.
const QString kCommand = QStringLiteral("map");
// The limit holds for each side on its own, so 16384x16384 is still accepted.
constexpr int kMaxSide = 16384;

// The ends of the period stay optional here because the film's own range, which fills in a missing
// end, is known only once the film is open.
struct MapRequest {
    QString film;
    QString output;
    std::optional<double> from;
    std::optional<double> to;
    // Set only when --quantity was parsed. parseArguments refuses the request while it is false,
    // so a default left in map.Quantity is not drawn by mistake.
    bool hasQuantity = false;
    TTimeDepthMapRequest map;
};

// The comparison is exact and case-sensitive: "Temperature" or an empty value ends in the
// UsageError.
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

// 1000x600 gives Width 1000 and Height 600; 0x600 and 20000x600 match the pattern but fail the
// limits. The map is written to only after the checks, so a refused value leaves its size as it
// was.
void parseSize(const QString& value, TTimeDepthMapRequest& map) {
    // At most five digits a side keep toInt within the range of int, and the anchors refuse text
    // around the numbers.
    static const QRegularExpression size(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$"));
    const QRegularExpressionMatch match = size.match(value);
    // Without a match the captures are empty and toInt gives 0, so they may be read before
    // hasMatch is tested.
    const int width = match.captured(1).toInt();
    const int height = match.captured(2).toInt();
    if (!match.hasMatch() || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        throw UsageError(
            QStringLiteral("--size %1: expected WxH, each 1 to %2").arg(value).arg(kMaxSide));
    map.Width = width;
    map.Height = height;
}

// split keeps empty parts, so "80,,95" or a trailing comma is refused, not skipped. The values
// keep their order and any duplicates.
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

// The values a quantity can take, in the units shown: no temperature below absolute zero, no
// humidity outside 0 to 100 %, no negative water content.
void requireContoursInRange(const TTimeDepthMapRequest& map) {
    const bool si = map.SIUnits;
    for (const double v : map.Contours) {
        QString range;
        if (map.Quantity == TMapQuantity::Temperature) {
            // The limit is converted to the units shown, not the contour to Celsius: with --ip,
            // -273.15 °C becomes -459.67 °F, so a contour at -300 passes there but is refused in
            // SI units.
            const double lowest = FilmToDisplay(kQuantityTemperature, si, false, -273.15);
            if (v < lowest)
                range = QStringLiteral("a temperature lies above absolute zero (%1 %2)")
                            .arg(lowest)
                            .arg(si ? QStringLiteral("°C") : QStringLiteral("°F"));
        } else if (map.Quantity == TMapQuantity::Humidity) {
            if (v < 0 || v > 100)
                range = QStringLiteral("a relative humidity lies between 0 and 100 %");
        } else if (v < 0) {
            range = QStringLiteral("a water content is not negative");
        }
        // An empty range means that the value passed. The first contour outside stops the command
        // and is the one named.
        if (!range.isEmpty())
            throw UsageError(QStringLiteral("--contours %1: %2").arg(v).arg(range));
    }
}

MapRequest parseArguments(const TCliArguments& arguments) {
    MapRequest request;
    request.film = arguments.Single(QStringLiteral("film"));
    if (const std::optional<QString> quantity = arguments.Value(QStringLiteral("--quantity"))) {
        request.map.Quantity = parseQuantity(*quantity);
        request.hasQuantity = true;
    }
    // One loop serves both ends: the option's name picks the member to fill, and an option that
    // was not given leaves its member empty.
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
    // Only the text after the last dot counts, in lower case: map.PNG passes, while a name without
    // a dot has an empty suffix and is refused.
    if (!QStringList{QStringLiteral("png"), QStringLiteral("svg"), QStringLiteral("pdf")}.contains(
            QFileInfo(request.output).suffix().toLower()))
        throw UsageError(
            QStringLiteral("%1: the output is written as .png, .svg or .pdf").arg(request.output));
    // Equal dates are refused too. With one end given there is nothing to compare yet; runMap does
    // it after filling in the other.
    if (request.from && request.to && !(*request.to > *request.from))
        throw UsageError(QStringLiteral("--to must lie after --from"));
    // Comes last because it reads the quantity, the units and the contours together, and its
    // limits depend on the first two.
    requireContoursInRange(request.map);
    return request;
}

// Dates count in days, so the margin of 1e-9 is about 0.09 ms. It lets through a date that misses
// the film's first or last date only by rounding.
void requireDateInFilm(const TFilmDataSource& source, const QString& film, double date) {
    const auto [first, last] = source.DateRange();
    if (date < first - 1e-9 || date > last + 1e-9)
        throw CliError(QStringLiteral("%1: the date %2 lies outside the film (%3 to %4)")
                           .arg(film, CliDateText(date), CliDateText(first), CliDateText(last)));
}

int runMap(const TCliArguments& arguments) {
    MapRequest request = parseArguments(arguments);
    // Said before any work, not after a long read.
    RequireWritableOutput(request.output);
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
        // Still needed after the check in parseArguments: --from at the film's last date without
        // --to makes From and To equal, which shows only here.
        if (!(request.map.To > request.map.From))
            throw CliError(QStringLiteral("%1: the period holds no time").arg(request.film));
    }
    TStderrProgress progress(CliProgressLabel(arguments, request.film));
    const TTimeDepthMap map = BuildCliMap(*film.source, request.map, request.film, progress);
    // The false stands where redo passes the export's AbsoluteYears; this command has no option
    // for it.
    WriteCliMap(map, *film.source, request.film, false, request.output);
    // Without --from and --to, runMap has not set From and To in the request, so the record takes
    // the film's range instead.
    const auto [from, to] = request.from || request.to ? std::pair{request.map.From, request.map.To}
                                                       : film.source->DateRange();
    // Calling value() on --quantity cannot fail here, since parseArguments has already refused a
    // command line without it.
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
