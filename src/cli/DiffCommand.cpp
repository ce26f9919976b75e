/*
 * Subtracts film B from film A and either prints statistics of the difference to standard output
 * or draws one quantity as a time-depth map into a file. runDiff leads the run: parseArguments
 * turns the words into a DiffRequest and settles contradictions before a film is opened,
 * OpenCliDifference presents both films as one film of differences, and requireDates holds the
 * period against it. The request then goes to writeStatistics or writeMap. The tables kQuantities
 * and kBoundary tie the indices of the statistics to the names and units that both the JSON and
 * the CSV writer print.
 */
#include "cli/CliApp.h"
#include "cli/CliCanvas.h"
#include "cli/CliFilm.h"
#include "cli/StderrProgress.h"
#include "export/ExportProvenance.h"
#include "export/MapExport.h"
#include "film/DifferenceStatistics.h"
#include "picture/TimeDepthMap.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cstdio>
#include <optional>

#include <unistd.h>

namespace kinetra {

namespace {

// Has to stay above kRegistration: objects at namespace scope in one source file are initialised
// in the order of their definition, and kRegistration reads this string.
const QString kCommand = QStringLiteral("diff");

enum class DiffOutput { Json, Csv, Map };

// Filled word by word by takeOption and parseArguments. Its members may contradict each other
// until requireOutput has passed.
struct DiffRequest {
    // The difference is A minus B, so the order of the two paths sets its sign.
    QString a;
    QString b;
    TDifferenceOptions options;
    // Both dates count days, on the same scale as the film's DateRange. For the statistics an
    // empty one stands for the matching end of the shared period.
    std::optional<double> from;
    std::optional<double> to;
    // Empty until an output option is read. After requireOutput it holds a value, so the code
    // behind parseArguments may dereference it.
    std::optional<DiffOutput> output;
    // The dates in here stay untouched while parsing; writeMap copies them over just before the
    // map is built.
    TTimeDepthMapRequest map;
    QString file; // -o
    bool quiet = false;
};

// Compares the whole word, case included, so "Humidity" is refused. A new quantity needs a row
// here and a mention in both the error text and the help of --map.
TMapQuantity parseQuantity(const QString& name) {
    const std::pair<const char16_t*, TMapQuantity> names[] = {
        {u"temperature", TMapQuantity::Temperature},       {u"humidity", TMapQuantity::Humidity},
        {u"vapourpressure", TMapQuantity::VapourPressure}, {u"dewpoint", TMapQuantity::Dewpoint},
        {u"watercontent", TMapQuantity::WaterContent},
    };
    for (const auto& [text, quantity] : names)
        if (name == QStringView(text))
            return quantity;
    throw UsageError(QStringLiteral("--map %1: expected temperature, humidity, vapourpressure, "
                                    "dewpoint or watercontent")
                         .arg(name));
}

// Asking for the same form twice is fine, for two different ones an error: --json --format jsonl
// means Json both times and passes, --json --csv throws.
void chooseOutput(DiffRequest& request, DiffOutput output) {
    if (request.output && *request.output != output)
        throw UsageError(QStringLiteral("%1: give one of --json, --csv and --map").arg(kCommand));
    request.output = output;
}

// Returns false, with i unchanged, for a word it does not know. i is a reference so that
// TakeOptionValue can move it onto an option's value; the ++i in parseArguments then passes over
// both.
bool takeOption(const QStringList& arguments, qsizetype& i, DiffRequest& request) {
    // Stays bound to the option's own word when i moves on, so ParseCliDate still gets "--from" or
    // "--to" as the name.
    const QString& word = arguments[i];
    if (word == u"--align") {
        request.options.Align = ParseCliAlignment(TakeOptionValue(arguments, i));
    } else if (word == u"--absolute-years") {
        request.options.AbsoluteYears = true;
    } else if (word == u"--from" || word == u"--to") {
        (word == u"--from" ? request.from : request.to) =
            ParseCliDate(word, TakeOptionValue(arguments, i));
    } else if (word == u"--json") {
        chooseOutput(request, DiffOutput::Json);
    } else if (word == u"--csv") {
        chooseOutput(request, DiffOutput::Csv);
    } else if (word == u"--format") {
        const QString format = TakeOptionValue(arguments, i);
        // The conversion below turns whatever is not csv into Json, so without this check a
        // mistyped format would pass as JSON.
        if (format != u"json" && format != u"jsonl" && format != u"csv")
            throw UsageError(
                QStringLiteral("--format %1: expected json, jsonl or csv").arg(format));
        // One record: as JSON it is one line either way.
        chooseOutput(request, format == u"csv" ? DiffOutput::Csv : DiffOutput::Json);
    } else if (word == u"--map") {
        // Comes before the quantity is read, so a clash with --json or --csv is reported ahead of
        // an unknown quantity.
        chooseOutput(request, DiffOutput::Map);
        request.map.Quantity = parseQuantity(TakeOptionValue(arguments, i));
    } else if (word == u"--size") {
        const QSize size = ParseCliSize(TakeOptionValue(arguments, i));
        request.map.Width = size.width();
        request.map.Height = size.height();
    } else if (word == u"--ip") {
        request.map.SIUnits = false;
    } else if (word == u"-o") {
        request.file = TakeOptionValue(arguments, i);
    } else if (word == u"-q") {
        request.quiet = true;
    } else {
        return false;
    }
    return true;
}

// Runs after the last word is read, so the options may come in any order, -o before --map
// included.
void requireOutput(const DiffRequest& request) {
    if (!request.output)
        throw UsageError(
            QStringLiteral("%1: give --json, --csv or --map QUANTITY -o OUT").arg(kCommand));
    const bool map = *request.output == DiffOutput::Map;
    // One comparison catches two mistakes: --map without -o gives true == true, --json with -o
    // gives false == false, and both throw. --map with -o gives true == false and passes.
    if (map == request.file.isEmpty())
        throw UsageError(map ? QStringLiteral("--map needs -o OUT.png|OUT.svg|OUT.pdf")
                             : QStringLiteral("-o goes with --map; --json and --csv write to "
                                              "standard output"));
    // suffix() is what follows the last dot, and lower-casing lets capitals through: "wall.v2.PDF"
    // yields "pdf" and is accepted.
    if (map &&
        !QStringList{QStringLiteral("png"), QStringLiteral("svg"), QStringLiteral("pdf")}.contains(
            QFileInfo(request.file).suffix().toLower()))
        throw UsageError(
            QStringLiteral("%1: the map is written as .png, .svg or .pdf").arg(request.file));
    if (!map && !request.map.SIUnits)
        throw UsageError(QStringLiteral("--ip goes with --map; the statistics are in SI"));
}

DiffRequest parseArguments(const QStringList& arguments) {
    DiffRequest request;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& word = arguments[i];
        if (takeOption(arguments, i, request))
            continue;
        // Reached when takeOption did not know the word. A film whose name begins with a dash
        // therefore has to be given with a folder, such as ./-wall.fid.
        if (word.startsWith(u'-'))
            throw UsageError(QStringLiteral("unknown option %1").arg(word));
        if (request.a.isEmpty())
            request.a = word;
        else if (request.b.isEmpty())
            request.b = word;
        else
            throw UsageError(QStringLiteral("%1 compares two films, A and B").arg(kCommand));
    }
    // b is filled only once a is, so this one test covers a missing A as well.
    if (request.b.isEmpty())
        throw UsageError(QStringLiteral("%1 needs two films, A and B").arg(kCommand));
    requireOutput(request);
    // Equal dates are refused too. Whether the dates fit the films is left to requireDates, which
    // needs them open.
    if (request.from && request.to && !(*request.to > *request.from))
        throw UsageError(QStringLiteral("--to must lie after --from"));
    return request;
}

// --- the statistics ------------------------------------------------------------------------------

struct QuantityInfo {
    // Cast to int, this is the index into the statistics' Elements.
    TDifferenceQuantity quantity;
    const char* key;
    const char* unit;
};

// The order of the rows is the order of the CSV lines within an element. In JSON it has no effect,
// as QJsonObject sorts its keys.
constexpr QuantityInfo kQuantities[] = {
    {TDifferenceQuantity::Temperature, "Temperature", "K"},
    {TDifferenceQuantity::Dewpoint, "Dewpoint", "K"},
    {TDifferenceQuantity::RelativeHumidity, "RelativeHumidity", "%"},
    {TDifferenceQuantity::VapourPressure, "VapourPressure", "hPa"},
    {TDifferenceQuantity::WaterContent, "WaterContent", "kg/m3"},
    {TDifferenceQuantity::MassPercent, "MassPercent", "M.-%"},
};

// The same key occurs on both sides, so it takes side and key together to name a series.
struct BoundaryInfo {
    TBoundaryDifference series;
    const char* side;
    const char* key;
    const char* unit;
};

constexpr BoundaryInfo kBoundary[] = {
    {TBoundaryDifference::ExteriorTemperature, "exterior", "AirTemperature", "K"},
    {TBoundaryDifference::ExteriorRelativeHumidity, "exterior", "RelativeHumidity", "%"},
    {TBoundaryDifference::ExteriorVapourPressure, "exterior", "VapourPressure", "hPa"},
    {TBoundaryDifference::InteriorTemperature, "interior", "AirTemperature", "K"},
    {TBoundaryDifference::InteriorRelativeHumidity, "interior", "RelativeHumidity", "%"},
    {TBoundaryDifference::InteriorVapourPressure, "interior", "VapourPressure", "hPa"},
};

QString alignText(TDepthAlignment align) {
    return align == TDepthAlignment::Inside ? QStringLiteral("inside") : QStringLiteral("outside");
}

// Writes the shortest digits that read back as the same double, so 0.1 gives "0.1" and nothing is
// rounded away. QString::number ignores the locale and uses a decimal point, which leaves the
// comma free to separate fields.
QString exact(double value) {
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// A date goes out twice, as text for reading and as a day number for calculating. quantityJson
// looks these entries up by name, so a key renamed or added here must be changed in its list too.
QJsonObject seriesJson(const TDifferenceSeries& s) {
    return {{QStringLiteral("Minimum"), JsonDouble(s.Summary.Minimum)},
            {QStringLiteral("MinimumDate"), CliDateText(s.MinimumDate)},
            {QStringLiteral("MinimumDays"), JsonDouble(s.MinimumDate)},
            {QStringLiteral("Maximum"), JsonDouble(s.Summary.Maximum)},
            {QStringLiteral("MaximumDate"), CliDateText(s.MaximumDate)},
            {QStringLiteral("MaximumDays"), JsonDouble(s.MaximumDate)},
            {QStringLiteral("Mean"), JsonDouble(s.Summary.Mean)},
            {QStringLiteral("P05"), JsonDouble(s.Summary.P05)},
            {QStringLiteral("P95"), JsonDouble(s.Summary.P95)}};
}

// The elements' series of one quantity, each statistic as an array over the elements.
QJsonObject quantityJson(const std::vector<TDifferenceSeries>& series, const char* unit) {
    // Turns the series round: entry j of each array belongs to element j, the same j as in
    // Centres. Two elements with the minima -0.5 and 0.2 give "Minimum": [-0.5, 0.2].
    QJsonObject object{{QStringLiteral("Unit"), QString::fromUtf8(unit)}};
    for (const QString& key :
         {QStringLiteral("Minimum"), QStringLiteral("MinimumDate"), QStringLiteral("MinimumDays"),
          QStringLiteral("Maximum"), QStringLiteral("MaximumDate"), QStringLiteral("MaximumDays"),
          QStringLiteral("Mean"), QStringLiteral("P05"), QStringLiteral("P95")}) {
        QJsonArray values;
        for (const TDifferenceSeries& s : series)
            values.append(seriesJson(s).value(key));
        object.insert(key, values);
    }
    return object;
}

QJsonObject statisticsJson(const DiffRequest& request, const TDifferenceStatistics& statistics) {
    QJsonArray centres;
    for (const double c : statistics.Centres)
        centres.append(JsonDouble(c));
    QJsonObject quantities;
    // A quantity without series is left out, so a reader finds no key rather than empty arrays.
    // The help names mass percent as such a case, when the films hold different materials.
    for (const QuantityInfo& q : kQuantities)
        if (!statistics.Elements[int(q.quantity)].empty())
            quantities.insert(QString::fromUtf8(q.key),
                              quantityJson(statistics.Elements[int(q.quantity)], q.unit));
    QJsonObject boundary;
    for (const BoundaryInfo& b : kBoundary) {
        const QString side = QString::fromUtf8(b.side);
        // On the first row of a side the key is missing and toObject() gives an empty object;
        // later rows get what the earlier ones stored.
        QJsonObject sideObject = boundary.value(side).toObject();
        QJsonObject series = seriesJson(statistics.Boundary[int(b.series)]);
        series.insert(QStringLiteral("Unit"), QString::fromUtf8(b.unit));
        sideObject.insert(QString::fromUtf8(b.key), series);
        // value() handed out a copy, so the grown object has to be put back or the series just
        // added would be lost.
        boundary.insert(side, sideObject);
    }
    // The period is taken from the statistics, because the request's own dates may be empty.
    return {{QStringLiteral("A"), request.a},
            {QStringLiteral("B"), request.b},
            {QStringLiteral("Align"), alignText(request.options.Align)},
            {QStringLiteral("AbsoluteYears"), request.options.AbsoluteYears},
            {QStringLiteral("From"), CliDateText(statistics.From)},
            {QStringLiteral("FromDays"), JsonDouble(statistics.From)},
            {QStringLiteral("To"), CliDateText(statistics.To)},
            {QStringLiteral("ToDays"), JsonDouble(statistics.To)},
            {QStringLiteral("Steps"), statistics.Steps},
            {QStringLiteral("Hours"), JsonDouble(statistics.Hours)},
            {QStringLiteral("Centres"), centres},
            {QStringLiteral("Quantities"), quantities},
            {QStringLiteral("Boundary"), boundary}};
}

// Quotes a field just when it holds a comma, a quote or a line break, and doubles the quotes
// inside: a"b.fid becomes "a""b.fid". The copy is needed because replace() changes the string it
// is called on.
QString csvField(const QString& text) {
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n'))
        return text;
    return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// One line per position and quantity: the inputs, where, what, and the statistics.
QByteArray statisticsCsv(const DiffRequest& request, const TDifferenceStatistics& statistics) {
    const QStringList inputs{csvField(request.a), csvField(request.b),
                             alignText(request.options.Align), CliDateText(statistics.From),
                             CliDateText(statistics.To)};
    // The lambda below repeats this column order by hand: five inputs, then position, centre,
    // quantity and unit, then seven statistics, 16 in all. A column added to one must go into the
    // other at the same place.
    QStringList lines{QStringLiteral("A,B,Align,From,To,Position,Centre,Quantity,Unit,Minimum,"
                                     "MinimumDate,Maximum,MaximumDate,Mean,P05,P95")};
    const auto line = [&](const QString& position, const QString& centre, const char* key,
                          const char* unit, const TDifferenceSeries& s) {
        lines << (inputs + QStringList{position, centre, QString::fromUtf8(key),
                                       QString::fromUtf8(unit), exact(s.Summary.Minimum),
                                       CliDateText(s.MinimumDate), exact(s.Summary.Maximum),
                                       CliDateText(s.MaximumDate), exact(s.Summary.Mean),
                                       exact(s.Summary.P05), exact(s.Summary.P95)})
                     .join(u',');
    };
    // Needs one series per centre in each quantity that is not empty, since j indexes both. Three
    // elements with five quantities make 15 lines; with the header and the six boundary lines that
    // is 22.
    for (std::size_t j = 0; j < statistics.Centres.size(); ++j)
        for (const QuantityInfo& q : kQuantities)
            if (!statistics.Elements[int(q.quantity)].empty())
                line(QString::number(j), exact(statistics.Centres[j]), q.key, q.unit,
                     statistics.Elements[int(q.quantity)][j]);
    // The air belongs to no element, so the side's name stands in Position and Centre stays empty,
    // which keeps the other columns in place.
    for (const BoundaryInfo& b : kBoundary)
        line(QString::fromUtf8(b.side), QString(), b.key, b.unit,
             statistics.Boundary[int(b.series)]);
    return (lines.join(u'\n') + u'\n').toUtf8();
}

// --- the run -------------------------------------------------------------------------------------

void writeStatistics(const DiffRequest& request, TFilmDifference& film, TProgressSink& progress) {
    const auto [first, last] = film.DateRange();
    const TDifferenceStatistics statistics = SummariseDifference(
        film, request.from.value_or(first), request.to.value_or(last), progress);
    // The output is complete in memory before the first byte is written, so an exception on the
    // way leaves standard output empty. Compact JSON has no line breaks of its own, which is why
    // the same text also serves as jsonl.
    const QByteArray out =
        *request.output == DiffOutput::Json
            ? QJsonDocument(statisticsJson(request, statistics)).toJson(QJsonDocument::Compact) +
                  '\n'
            : statisticsCsv(request, statistics);
    std::fwrite(out.constData(), 1, out.size(), stdout);
}

// Takes the request by value because it fills in the map's dates. Without --from or --to the
// values the map request started with stay in force.
void writeMap(DiffRequest request, TFilmDifference& film, TProgressSink& progress) {
    if (request.from)
        request.map.From = *request.from;
    if (request.to)
        request.map.To = *request.to;
    const TTimeDepthMap map = TTimeDepthMap::Build(film, request.map, progress);
    const TExportProvenance provenance =
        TExportProvenance::OfMap(map, film, request.options.AbsoluteYears);
    ExportTimeDepthMap(map, request.file, &provenance);
}

// The dates given must lie in the period both films cover.
void requireDates(const DiffRequest& request, const TFilmDataSource& film) {
    const auto [first, last] = film.DateRange();
    // The margin of 1e-9 days is about 0.09 ms and lets a date pass that misses an end of the
    // period by rounding. A date not given is skipped.
    for (const std::optional<double>& date : {request.from, request.to})
        if (date && (*date < first - 1e-9 || *date > last + 1e-9))
            throw CliError(QStringLiteral("%1 − %2: the date %3 lies outside the period both "
                                          "films cover (%4 to %5)")
                               .arg(request.a, request.b, CliDateText(*date), CliDateText(first),
                                    CliDateText(last)));
}

int runDiff(const QStringList& arguments) {
    const DiffRequest request = parseArguments(arguments);
    // Said before any work, not after a long read.
    if (!request.file.isEmpty() && !QFileInfo(QFileInfo(request.file).absolutePath()).isDir())
        throw CliError(QStringLiteral("%1: the folder does not exist").arg(request.file));
    const CliFilm film = OpenCliDifference(request.a, request.b, request.options);
    // A static_cast checks nothing at run time: it relies on OpenCliDifference having put a
    // TFilmDifference into source. The reference is good as long as film lives, so film must stay
    // in this scope.
    auto& difference = static_cast<TFilmDifference&>(*film.source);
    // Kept outside the try block below, so its message reaches the user as written and is not
    // wrapped a second time.
    requireDates(request, difference);
    TStderrProgress loud(kCommand);
    TSilentProgress silent;
    // Progress is for a person watching a terminal, not for a log.
    const bool shown = !request.quiet && ::isatty(STDERR_FILENO);
    // The two sinks are of different types, so one side needs the cast to give the conditional a
    // common type; the other then converts to it.
    TProgressSink& progress = shown ? static_cast<TProgressSink&>(loud) : silent;
    try {
        if (*request.output == DiffOutput::Map)
            writeMap(request, difference, progress);
        else
            writeStatistics(request, difference, progress);
    } catch (const std::exception& e) {
        throw CliError(CliFileError(request.a, QString::fromUtf8(e.what())));
    }
    return 0;
}

// The usage and the option texts are kept by hand beside takeOption, so a new option has to be
// entered in both. The default map size quoted below is not set in this command: takeOption
// touches Width and Height for --size alone.
const CliCommandRegistration kRegistration{
    {kCommand,
     QStringLiteral(
         "A B [--align inside|outside] [--absolute-years] [--from YYYY-MM-DDThh:mm] "
         "[--to YYYY-MM-DDThh:mm] [-q] (--json | --csv | --format json|jsonl|csv | --map "
         "QUANTITY [--size WxH] [--ip] -o OUT.png|OUT.svg|OUT.pdf)"),
     runDiff,
     QStringLiteral("Film A minus film B, step by step at the dates both films cover (B's step "
                    "in effect at each of A's steps) and element by element at the depths both "
                    "share. Prints per element the minimum, maximum (with their dates), "
                    "time-weighted mean and 5 % and 95 % values of the differences of temperature "
                    "and dewpoint (K), relative humidity (%), vapour pressure (hPa) and water "
                    "content (kg/m3; mass percent too where both films hold the same materials), "
                    "and of the air on both sides; or draws the time-depth map of one difference. "
                    "A value above zero: A is warmer or wetter than B there."),
     {
         {QStringLiteral("A"), QStringLiteral("the film subtracted from: a .fid, .fex, .tmp or "
                                              ".dat film")},
         {QStringLiteral("B"), QStringLiteral("the film subtracted; on another grid it is "
                                              "interpolated between its element centres within "
                                              "each layer")},
         {QStringLiteral("--align inside|outside"),
          QStringLiteral("count depths from the interior surface (default, where mould grows) or "
                         "from the exterior one when the components differ in thickness")},
         {QStringLiteral("--absolute-years"),
          QStringLiteral("pair the steps by the films' own dates instead of the dates the "
                         "viewer shows from the year 2001 on")},
         {QStringLiteral("--from YYYY-MM-DDThh:mm"),
          QStringLiteral("the start of the period; default: the first date both films cover")},
         {QStringLiteral("--to YYYY-MM-DDThh:mm"),
          QStringLiteral("the end of the period (the first step at or after it); default: the "
                         "last date both films cover")},
         {QStringLiteral("-q"),
          QStringLiteral("no progress on stderr (shown only when stderr is a terminal)")},
         {QStringLiteral("--json"),
          QStringLiteral("one JSON object: the inputs (A, B, Align, AbsoluteYears), From and To "
                         "(ISO dates, and in days since 1899-12-30 as FromDays and ToDays), Steps, "
                         "Hours, Centres (cm), Quantities with each statistic as an array over the "
                         "elements, and Boundary with the air's differences on each side")},
         {QStringLiteral("--csv"),
          QStringLiteral("one line per element (or side) and quantity: the inputs, Position, "
                         "Centre, Quantity, Unit and the statistics")},
         {QStringLiteral("--format json|jsonl|csv"),
          QStringLiteral("the same as --json (one line either way) or --csv")},
         {QStringLiteral("--map QUANTITY"),
          QStringLiteral("the time-depth map of the difference of temperature, humidity, "
                         "vapourpressure, dewpoint or watercontent, in a diverging colour map "
                         "centred on zero")},
         {QStringLiteral("--size WxH"),
          QStringLiteral("the map's size in pixels (default 1000x600)")},
         {QStringLiteral("--ip"), QStringLiteral("the map in IP units")},
         {QStringLiteral("-o OUT.png|OUT.svg|OUT.pdf"),
          QStringLiteral("the map's file; it carries both films with their checksums, for "
                         "redo")},
     }}};

} // namespace

} // namespace kinetra
