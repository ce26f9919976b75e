/*
 * Subtracts film B from film A and gives the result either as statistics in records or as a drawn
 * time-depth map. parseArguments gathers the words into one DiffRequest; runDiff opens the
 * difference, checks the dates and passes it to writeMap or writeStatistics, depending on whether
 * DiffRequest::map is set. The JSON and CSV forms of the statistics are built from the same two
 * tables of keys and units and from the same seriesRecord, so a change there reaches both.
 */
#include "cli/CliApp.h"
#include "cli/CliFilm.h"
#include "cli/CliOutput.h"
#include "cli/CliRecord.h"
#include "cli/StderrProgress.h"
#include "cli/draw/CliCanvas.h"
#include "export/ExportProvenance.h"
#include "export/MapExport.h"
#include "film/DifferenceStatistics.h"
#include "picture/TimeDepthMap.h"

#include <QFileInfo>

#include <optional>

namespace kinetra {

namespace {

// The checked request. After parseArguments exactly one kind of output is chosen: either map is
// set and mapFile is not empty, or map is empty and output holds a format. An empty from or to
// means that the user left that end of the period open.
struct DiffRequest {
    QString a;
    QString b;
    TDifferenceOptions options;
    std::optional<double> from;
    std::optional<double> to;
    CliOutputOptions output; // the statistics' records
    std::optional<TTimeDepthMapRequest> map;
    QString mapFile;
};

// The comparison is exact, so "Temperature" with a capital is refused. The names also stand in the
// error text and in the choices of diffOptions; a new quantity has to be added in all three.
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

// The map of --map QUANTITY, written to -o; the statistics' records otherwise.
void parseMap(const TCliArguments& arguments, DiffRequest& request) {
    const std::optional<QString> quantity = arguments.Value(QStringLiteral("--map"));
    if (!quantity) {
        // Without a map these two would have no effect, so they are refused and not silently
        // ignored.
        if (arguments.Has(QStringLiteral("--size")) || arguments.Has(QStringLiteral("--ip")))
            throw UsageError(QStringLiteral("--size and --ip go with --map"));
        return;
    }
    if (request.output.Machine())
        throw UsageError(QStringLiteral("give --map or a format of the statistics, not both"));
    // Whatever the user leaves out, such as the size or the period, keeps the default of
    // TTimeDepthMapRequest.
    TTimeDepthMapRequest map;
    map.Quantity = parseQuantity(*quantity);
    if (const std::optional<QString> size = arguments.Value(QStringLiteral("--size"))) {
        const QSize pixels = ParseCliSize(*size);
        map.Width = pixels.width();
        map.Height = pixels.height();
    }
    map.SIUnits = !arguments.Has(QStringLiteral("--ip"));
    request.mapFile = arguments.Value(QStringLiteral("-o")).value_or(QString());
    if (request.mapFile.isEmpty())
        throw UsageError(QStringLiteral("--map needs -o OUT.png|OUT.svg|OUT.pdf"));
    // Only the part after the last dot counts, in lower case: "wall.v2.PNG" gives "png" and is
    // accepted.
    if (!QStringList{QStringLiteral("png"), QStringLiteral("svg"), QStringLiteral("pdf")}.contains(
            QFileInfo(request.mapFile).suffix().toLower()))
        throw UsageError(
            QStringLiteral("%1: the map is written as .png, .svg or .pdf").arg(request.mapFile));
    // Checked here, before the films are opened, so that a long computation does not end at a file
    // that cannot be written.
    RequireWritableOutput(request.mapFile);
    request.map = map;
}

// Reads and checks all words without opening a film. Whether the dates lie in the films can
// therefore only be checked later, by requireDates.
DiffRequest parseArguments(const TCliArguments& arguments) {
    const QStringList& films = arguments.Positional();
    if (films.size() != 2)
        throw UsageError(QStringLiteral("diff compares two films, A and B"));
    DiffRequest request;
    request.a = films[0];
    request.b = films[1];
    if (const std::optional<QString> align = arguments.Value(QStringLiteral("--align")))
        request.options.Align = ParseCliAlignment(*align);
    request.options.AbsoluteYears = arguments.Has(QStringLiteral("--absolute-years"));
    // The conditional yields the member itself, so one loop fills both ends; an option that is
    // absent leaves its member empty.
    for (const QString& option : {QStringLiteral("--from"), QStringLiteral("--to")})
        if (const std::optional<QString> text = arguments.Value(option))
            (option == u"--from" ? request.from : request.to) = ParseCliDate(option, *text);
    // Only checked when both ends are given. Equal dates are refused as well, since the period
    // would have no length.
    if (request.from && request.to && !(*request.to > *request.from))
        throw UsageError(QStringLiteral("--to must lie after --from"));
    // Has to come before parseMap, which reads request.output to refuse a map together with a
    // format.
    request.output = ParseOutputOptions(arguments);
    parseMap(arguments, request);
    // parseMap has ruled out both at once; this rules out neither, so runDiff can choose by the
    // map alone.
    if (!request.map && !request.output.Machine())
        throw UsageError(QStringLiteral("give --json, --csv, --format FORMAT or --map QUANTITY"));
    return request;
}

// --- the statistics ------------------------------------------------------------------------------

struct QuantityInfo {
    TDifferenceQuantity quantity;
    const char* key;
    const char* unit;
};

// The units are those of differences, hence K for temperature and dewpoint. The first member
// serves as the index into TDifferenceStatistics::Elements, and the order of the lines is the
// order of an element's rows in the CSV.
constexpr QuantityInfo kQuantities[] = {
    {TDifferenceQuantity::Temperature, "Temperature", "K"},
    {TDifferenceQuantity::Dewpoint, "Dewpoint", "K"},
    {TDifferenceQuantity::RelativeHumidity, "RelativeHumidity", "%"},
    {TDifferenceQuantity::VapourPressure, "VapourPressure", "hPa"},
    {TDifferenceQuantity::WaterContent, "WaterContent", "kg/m3"},
    {TDifferenceQuantity::MassPercent, "MassPercent", "M.-%"},
};

struct BoundaryInfo {
    TBoundaryDifference series;
    const char* side;
    const char* key;
    const char* unit;
};

// The first member is the index into TDifferenceStatistics::Boundary. The side must be spelled
// exactly as in the loop of statisticsRecord: a series with another spelling would still appear in
// the CSV but be left out of the JSON.
constexpr BoundaryInfo kBoundary[] = {
    {TBoundaryDifference::ExteriorTemperature, "Exterior", "AirTemperature", "K"},
    {TBoundaryDifference::ExteriorRelativeHumidity, "Exterior", "RelativeHumidity", "%"},
    {TBoundaryDifference::ExteriorVapourPressure, "Exterior", "VapourPressure", "hPa"},
    {TBoundaryDifference::InteriorTemperature, "Interior", "AirTemperature", "K"},
    {TBoundaryDifference::InteriorRelativeHumidity, "Interior", "RelativeHumidity", "%"},
    {TBoundaryDifference::InteriorVapourPressure, "Interior", "VapourPressure", "hPa"},
};

// The figures of one series. Their keys become the names of the lists in the JSON and the column
// names in the CSV, so a statistic added here shows up in both.
TCliRecord seriesRecord(const TDifferenceSeries& s) {
    TCliRecord record;
    record.Set(QStringLiteral("Minimum"), s.Summary.Minimum)
        .SetDate(QStringLiteral("MinimumDate"), s.MinimumDate)
        .Set(QStringLiteral("Maximum"), s.Summary.Maximum)
        .SetDate(QStringLiteral("MaximumDate"), s.MaximumDate)
        .Set(QStringLiteral("Mean"), s.Summary.Mean)
        .Set(QStringLiteral("P05"), s.Summary.P05)
        .Set(QStringLiteral("P95"), s.Summary.P95);
    return record;
}

// The elements' series of one quantity, each statistic as a list over the elements.
TCliRecord quantityRecord(const std::vector<TDifferenceSeries>& series, const char* unit) {
    // Turns the data around, from one record per element to one list per statistic. Two elements
    // with the minima -1.5 and -0.5 give Minimum as the list -1.5, -0.5, in the order of the
    // elements.
    TCliRecord record;
    record.Set(QStringLiteral("Unit"), QString::fromUtf8(unit));
    std::vector<TCliRecord> each;
    for (const TDifferenceSeries& s : series)
        each.push_back(seriesRecord(s));
    // Without elements there is no first record to take the keys from; the record then holds only
    // the unit.
    if (each.empty())
        return record;
    // The keys of the first element stand for all, as seriesRecord sets the same fields each time.
    // That is also why the result of Find can be dereferenced without a check.
    for (const TCliRecord::Field& field : each.front().Fields()) {
        TCliList values;
        for (const TCliRecord& element : each)
            values.push_back(*element.Find(field.key));
        record.Set(field.key, std::move(values));
    }
    return record;
}

// The head shared by the JSON and CSV forms. From and To come from the statistics and not from the
// request, so they are present even when the user gave no dates.
TCliRecord inputsRecord(const DiffRequest& request, const TDifferenceStatistics& statistics) {
    TCliRecord record;
    record.Set(QStringLiteral("A"), request.a)
        .Set(QStringLiteral("B"), request.b)
        .Set(QStringLiteral("Align"), request.options.Align == TDepthAlignment::Inside
                                          ? QStringLiteral("inside")
                                          : QStringLiteral("outside"))
        .Set(QStringLiteral("AbsoluteYears"), request.options.AbsoluteYears)
        .SetDate(QStringLiteral("From"), statistics.From)
        .SetDate(QStringLiteral("To"), statistics.To)
        .Set(QStringLiteral("Steps"), statistics.Steps)
        .Set(QStringLiteral("Hours"), statistics.Hours);
    return record;
}

// JSON: Centres, and per quantity each statistic as a list over the elements; the air's
// differences per side.
TCliRecord statisticsRecord(const DiffRequest& request, const TDifferenceStatistics& statistics) {
    TCliRecord record = inputsRecord(request, statistics);
    TCliList centres;
    for (const double c : statistics.Centres)
        centres.push_back(c);
    record.Set(QStringLiteral("Centres"), std::move(centres));
    TCliRecord quantities;
    // A quantity without series is left out altogether and not written as empty lists, as can
    // happen with the mass percent when the films hold different materials.
    for (const QuantityInfo& q : kQuantities)
        if (!statistics.Elements[int(q.quantity)].empty())
            quantities.Set(QString::fromUtf8(q.key),
                           quantityRecord(statistics.Elements[int(q.quantity)], q.unit));
    record.Set(QStringLiteral("Quantities"), std::move(quantities));
    TCliRecord boundary;
    // Groups the flat table by side: each pass picks the entries of its side, so Exterior and
    // Interior each become a record of three series.
    for (const char* side : {"Exterior", "Interior"}) {
        TCliRecord sideRecord;
        for (const BoundaryInfo& b : kBoundary) {
            if (qstrcmp(b.side, side) != 0)
                continue;
            TCliRecord series = seriesRecord(statistics.Boundary[int(b.series)]);
            series.Set(QStringLiteral("Unit"), QString::fromUtf8(b.unit));
            sideRecord.Set(QString::fromUtf8(b.key), std::move(series));
        }
        boundary.Set(QString::fromUtf8(side), std::move(sideRecord));
    }
    record.Set(QStringLiteral("Boundary"), std::move(boundary));
    return record;
}

// CSV: one row per element (or side of the air) and quantity.
TCliRecord statisticsRows(const DiffRequest& request, const TDifferenceStatistics& statistics) {
    TCliRecord record = inputsRecord(request, statistics);
    TCliList rows;
    // Appends one line. Position and centre are passed as values because they differ in kind: a
    // number for an element, the side's name or nothing for the air.
    const auto row = [&rows](TCliValue position, TCliValue centre, const char* key,
                             const char* unit, const TDifferenceSeries& s) {
        TCliRecord line;
        line.Set(QStringLiteral("Position"), std::move(position))
            .Set(QStringLiteral("Centre"), std::move(centre))
            .Set(QStringLiteral("Quantity"), QString::fromUtf8(key))
            .Set(QStringLiteral("Unit"), QString::fromUtf8(unit));
        // Copies the figures in as columns of their own, so that each line carries the complete
        // statistics of its series.
        const TCliRecord figures = seriesRecord(s);
        for (const TCliRecord::Field& field : figures.Fields())
            line.Set(field.key, field.value);
        rows.push_back(std::move(line));
    };
    // The elements come first, each with all its quantities in turn. Three elements with five
    // quantities give 15 rows, and the air adds six more. The index j is used for the centres and
    // the series alike, so a quantity that is not empty must have one series per centre.
    for (std::size_t j = 0; j < statistics.Centres.size(); ++j)
        for (const QuantityInfo& q : kQuantities)
            if (!statistics.Elements[int(q.quantity)].empty())
                row(int(j), statistics.Centres[j], q.key, q.unit,
                    statistics.Elements[int(q.quantity)][j]);
    // The air has no depth: the side's name takes the place of the element's index, and the centre
    // stays an empty value.
    for (const BoundaryInfo& b : kBoundary)
        row(QString::fromUtf8(b.side), TCliValue(), b.key, b.unit,
            statistics.Boundary[int(b.series)]);
    record.SetRows(QStringLiteral("Rows"), std::move(rows));
    return record;
}

// CSV needs flat rows, the other formats get the nested record as JSON; both carry the same
// figures.
QByteArray statisticsBytes(const DiffRequest& request, const TDifferenceStatistics& statistics) {
    if (request.output.format == CliFormat::Csv)
        return CsvTable({statisticsRows(request, statistics)});
    return statisticsRecord(request, statistics).Json() + '\n';
}

// --- the run -------------------------------------------------------------------------------------

void writeStatistics(const DiffRequest& request, TFilmDifference& film, TProgressSink& progress) {
    // An end of the period that was not given is filled in from the range of the difference, so
    // the statistics always get two definite dates.
    const auto [first, last] = film.DateRange();
    const TDifferenceStatistics statistics = SummariseDifference(
        film, request.from.value_or(first), request.to.value_or(last), progress);
    WriteCliOutput(request.output.output, statisticsBytes(request, statistics));
}

void writeMap(const DiffRequest& request, TFilmDifference& film, TProgressSink& progress) {
    // The request is constant, so the dates are put into a copy. Ends that were not given keep the
    // map request's own defaults and are left to Build.
    TTimeDepthMapRequest map = *request.map;
    if (request.from)
        map.From = *request.from;
    if (request.to)
        map.To = *request.to;
    const TTimeDepthMap built = TTimeDepthMap::Build(film, map, progress);
    // Taken from the finished map and the difference, and kept in a local that outlives the
    // export, which gets only its address.
    const TExportProvenance provenance =
        TExportProvenance::OfMap(built, film, request.options.AbsoluteYears);
    ExportTimeDepthMap(built, request.mapFile, &provenance);
}

// The dates given must lie in the period both films cover.
void requireDates(const DiffRequest& request, const TFilmDataSource& film) {
    const auto [first, last] = film.DateRange();
    // The tolerance lets a date equal to an end of the range pass in spite of rounding in the
    // floating-point value. Ends that were not given are skipped.
    for (const std::optional<double>& date : {request.from, request.to})
        if (date && (*date < first - 1e-9 || *date > last + 1e-9))
            throw CliError(QStringLiteral("%1 − %2: the date %3 lies outside the period both "
                                          "films cover (%4 to %5)")
                               .arg(request.a, request.b, CliDateText(*date), CliDateText(first),
                                    CliDateText(last)));
}

// Runs the command in the order parse, open, check the dates, compute. The date check comes before
// the progress display and the computation, so a wrong date is reported at once.
int runDiff(const TCliArguments& arguments) {
    const DiffRequest request = parseArguments(arguments);
    const CliFilm film = OpenCliDifference(request.a, request.b, request.options);
    // The cast is unchecked: it relies on OpenCliDifference giving a TFilmDifference as the
    // source. The reference points into film, which must live until the output is written.
    auto& difference = static_cast<TFilmDifference&>(*film.source);
    requireDates(request, difference);
    TStderrProgress progress(CliProgressLabel(arguments, request.a));
    try {
        if (request.map)
            writeMap(request, difference, progress);
        else
            writeStatistics(request, difference, progress);
    } catch (const CliError&) {
        throw;
    } catch (const std::exception& e) {
        throw CliError(CliFileError(request.a, QString::fromUtf8(e.what())));
    }
    return 0;
}

// The help lines, with the permitted words where an option takes one of a fixed set.
// WithOutputOptions adds the output options common to the commands and takes the text on what -o
// means here.
std::vector<CliOption> diffOptions() {
    std::vector<CliOption> options{
        {QStringLiteral("A"),
         QStringLiteral("the film subtracted from: a .fid, .fex, .tmp or .dat film")},
        {QStringLiteral("B"), QStringLiteral("the film subtracted; on another grid it is "
                                             "interpolated between its element centres within "
                                             "each layer")},
        {QStringLiteral("--align inside|outside"),
         QStringLiteral("count depths from the interior surface (default, where mould grows) or "
                        "from the exterior one when the components differ in thickness"),
         {QStringLiteral("inside"), QStringLiteral("outside")}},
        {QStringLiteral("--absolute-years"),
         QStringLiteral("pair the steps by the films' own dates instead of the dates the "
                        "viewer shows from the year 2001 on")},
        {QStringLiteral("--from D"),
         QStringLiteral("the start of the period, YYYY-MM-DDThh:mm; default: the first date both "
                        "films cover")},
        {QStringLiteral("--to D"),
         QStringLiteral("the end of the period (the first step at or after it); default: the "
                        "last date both films cover")},
        {QStringLiteral("--map QUANTITY"),
         QStringLiteral("the time-depth map of the difference of temperature, humidity, "
                        "vapourpressure, dewpoint or watercontent, in a diverging colour map "
                        "centred on zero, written to -o OUT.png, OUT.svg or OUT.pdf; it carries "
                        "both films with their checksums, for redo"),
         {QStringLiteral("temperature"), QStringLiteral("humidity"),
          QStringLiteral("vapourpressure"), QStringLiteral("dewpoint"),
          QStringLiteral("watercontent")}},
        {QStringLiteral("--size WxH"),
         QStringLiteral("the map's size in pixels (default 1000x600)")},
        {QStringLiteral("--ip"), QStringLiteral("the map in IP units")},
    };
    return WithOutputOptions(std::move(options), QStringLiteral("with --map, the map's file"));
}

// Constructed during static initialisation, when diffOptions is called as well. The usage text
// puts the map's words and the common output words in one bracket as alternatives, which is the
// choice parseArguments enforces.
const CliCommandRegistration kRegistration{{
    QStringLiteral("diff"),
    QStringLiteral("A B [--align inside|outside] [--absolute-years] [--from D] [--to D] "
                   "(--map QUANTITY [--size WxH] [--ip] -o OUT | ") +
        OutputUsage() + u')',
    runDiff,
    QStringLiteral("Film A minus film B, step by step at the dates both films cover (B's step "
                   "in effect at each of A's steps) and element by element at the depths both "
                   "share. The record: the inputs, From, To, Steps, Hours, Centres (cm), per "
                   "element the minimum, maximum (with their dates), time-weighted mean and 5 % "
                   "and 95 % values of the differences of temperature and dewpoint (K), relative "
                   "humidity (%), vapour pressure (hPa) and water content (kg/m3; mass percent "
                   "too where both films hold the same materials), and of the air on both sides "
                   "(in CSV one line per element or side and quantity); or the time-depth map of "
                   "one difference. A value above zero: A is warmer or wetter than B there."),
    diffOptions(),
}};

} // namespace

} // namespace kinetra
