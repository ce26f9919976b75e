/*
 * Gives the key figures of whole films, per position, as a machine-readable record. The arguments
 * are parsed once into a request shared by the films; then each film is opened, the request is
 * turned into positions in that film, TStudySummary computes the figures, and these are packed
 * into nested records. The functions here choose the positions, name the values and turn empty
 * results into errors. RunForEachFilm drives the work per film and supplies the return code.
 */
#include "cli/CliApp.h"
#include "cli/CliCourse.h"
#include "cli/CliOutput.h"
#include "cli/StderrProgress.h"

#include "assessment/StudySummary.h"

namespace kinetra {

namespace {

// This constant and the next must stay above the registration at the end, which reads them while
// being constructed: objects in one file are initialised in the order they are defined.
const QString kCommand = QStringLiteral("summary");

// Serves the error text and the help, not the check itself, which MouldSensitivityFromName does; a
// new class has to be known in both places.
const QStringList kClasses{QStringLiteral("very-sensitive"), QStringLiteral("sensitive"),
                           QStringLiteral("medium-resistant"), QStringLiteral("resistant")};

// With interfaces set, element and depthCm stay empty and the positions come from the layers of
// the film.
struct SummaryRequest {
    std::optional<int> element;
    std::optional<double> depthCm;
    bool interfaces = false;
    bool absoluteYears = false;
    MouldSettings mould;
    CliOutputOptions output;
};

SummaryRequest parseArguments(const TCliArguments& arguments) {
    SummaryRequest request;
    request.interfaces = arguments.Has(QStringLiteral("--interfaces"));
    // Counts the ways of naming a position, since a bool converts to 0 or 1: --element with
    // --depth gives 2, none of the three gives 0, and both are refused.
    const int given = int(request.interfaces) + int(arguments.Has(QStringLiteral("--element"))) +
                      int(arguments.Has(QStringLiteral("--depth")));
    if (given != 1)
        throw UsageError(QStringLiteral("give one of --element, --depth, --interfaces"));
    if (!request.interfaces) {
        const CourseJobOptions course = ParseCourseOptions(arguments, false);
        request.element = course.element;
        request.depthCm = course.depthCm;
    }
    request.absoluteYears = arguments.Has(QStringLiteral("--absolute-years"));
    const QString name =
        arguments.Value(QStringLiteral("--class")).value_or(QStringLiteral("sensitive"));
    const std::optional<MouldSensitivity> sensitivity = MouldSensitivityFromName(name);
    if (!sensitivity)
        throw UsageError(QStringLiteral("--class \"%1\" is none of %2")
                             .arg(name, kClasses.join(QStringLiteral(", "))));
    // One class serves for both growth speed and Mmax, so the record can name just SpeedClass; the
    // decline factor is the default of that class.
    request.mould = {*sensitivity, *sensitivity, DefaultDeclineFactor(*sensitivity)};
    request.output = ParseOutputOptions(arguments);
    // The result is a record, so JSON is the fallback when no machine format was asked for.
    if (!request.output.Machine())
        request.output.format = CliFormat::Json;
    return request;
}

// Returns at least one position or throws, so Summarise is not called with an empty list.
std::vector<TSummaryPosition> positionsOf(const TFilmDataSource& source,
                                          const SummaryRequest& request, const QString& path) {
    if (request.interfaces) {
        std::vector<TSummaryPosition> positions =
            TStudySummary::InterfacePositions(source, request.mould);
        if (positions.empty())
            throw CliError(QStringLiteral("%1: the component has no layer boundary").arg(path));
        return positions;
    }
    CourseJobOptions course;
    course.element = request.element;
    course.depthCm = request.depthCm;
    // Interface 0 marks a position that was asked for directly; boundaries count from 1, and
    // positionRecord writes the field only above 0.
    return {{CourseElement(source, course, path), request.mould, 0}};
}

TCliRecord positionRecord(const TPositionSummary& summary, const SummaryRequest& request) {
    TCliList years;
    // One entry per film year. Change is the end less the start, so a gain is positive: 20 to 23.5
    // kg/m³ gives 3.5.
    for (const TYearWater& year : summary.Years)
        years.push_back(
            TCliRecord()
                .Set(QStringLiteral("Year"), year.Year)
                .SetDate(QStringLiteral("From"), year.From)
                .SetDate(QStringLiteral("To"), year.To)
                .Set(QStringLiteral("Hours"), year.Hours)
                .Set(QStringLiteral("Start"), TCliValue::Single(year.Start))
                .Set(QStringLiteral("End"), TCliValue::Single(year.End))
                .Set(QStringLiteral("Change"), TCliValue::Single(year.End - year.Start)));
    TCliRecord record;
    record.Set(QStringLiteral("Element"), summary.Position.Element);
    // Depth repeats the depth asked for, while Centre below is that of the element chosen for it,
    // so the two may differ.
    if (request.depthCm)
        record.Set(QStringLiteral("Depth"), *request.depthCm);
    if (summary.Position.Interface > 0)
        record.Set(QStringLiteral("Interface"), summary.Position.Interface);
    const MouldAssessment& mould = summary.Mould;
    // The verdicts are copied from the summary, not judged here. The list years is moved out in
    // the last call and must not be used after it.
    record.Set(QStringLiteral("Layer"), summary.Layer)
        .Set(QStringLiteral("Centre"), TCliValue::Single(summary.CentreCm))
        .SetDate(QStringLiteral("FirstDate"), summary.FirstDate)
        .SetDate(QStringLiteral("LastDate"), summary.LastDate)
        .Set(QStringLiteral("MinimumTemperature"), TCliValue::Single(summary.MinimumTemperature))
        .SetDate(QStringLiteral("MinimumTemperatureDate"), summary.MinimumTemperatureDate)
        .Set(QStringLiteral("HoursAbove80"), summary.HoursAbove80)
        .Set(QStringLiteral("HoursAbove95"), summary.HoursAbove95)
        .Set(QStringLiteral("MeanRelativeHumidity"), TCliValue::Single(summary.MeanHumidity))
        .Set(QStringLiteral("MaximumIndex"), mould.MaximumIndex)
        .SetDate(QStringLiteral("MaximumIndexDate"), mould.MaximumDate)
        .Set(QStringLiteral("MouldPassed"), mould.Passed)
        .Set(QStringLiteral("Ashrae160Hours"), mould.Ashrae.Hours)
        .Set(QStringLiteral("Ashrae160AssessedHours"), mould.Ashrae.AssessedHours)
        .Set(QStringLiteral("Ashrae160UnassessedHours"), mould.Ashrae.UnassessedHours)
        .Set(QStringLiteral("Ashrae160Passed"), summary.Ashrae160Passed)
        .Set(QStringLiteral("WaterContent"), std::move(years));
    return record;
}

TCliRecord summaryRecord(const QString& path, const std::vector<TPositionSummary>& summaries,
                         const SummaryRequest& request) {
    TCliList positions;
    for (const TPositionSummary& summary : summaries)
        positions.push_back(positionRecord(summary, request));
    // What holds for the whole film is stored once, units included; the positions go in through
    // SetRows, as they become the lines of a CSV output.
    TCliRecord record;
    record.Set(QStringLiteral("Film"), path)
        .Set(QStringLiteral("Class"), MouldSensitivityName(request.mould.SpeedClass))
        .Set(QStringLiteral("DeclineFactor"), request.mould.DeclineFactor)
        .Set(QStringLiteral("Units"),
             TCliRecord()
                 .Set(QStringLiteral("Temperature"), QStringLiteral("°C"))
                 .Set(QStringLiteral("RelativeHumidity"), QStringLiteral("%"))
                 .Set(QStringLiteral("WaterContent"), QStringLiteral("kg/m³"))
                 .Set(QStringLiteral("Centre"), QStringLiteral("cm"))
                 .Set(QStringLiteral("Hours"), QStringLiteral("h")))
        .SetRows(QStringLiteral("Positions"), std::move(positions));
    return record;
}

int runSummary(const TCliArguments& arguments) {
    const SummaryRequest request = parseArguments(arguments);
    return RunForEachFilm(arguments, request.output, [&](const QString& path) {
        // Kept as a local because positionsOf and Summarise both work on its source.
        const CliFilm film = OpenCliFilm(path, request.absoluteYears);
        const std::vector<TSummaryPosition> positions = positionsOf(*film.source, request, path);
        // Destroyed when the callback returns, which wipes the line before the record reaches the
        // caller.
        TStderrProgress progress(CliProgressLabel(arguments, path));
        const std::optional<std::vector<TPositionSummary>> summaries =
            TStudySummary::Summarise(*film.source, positions, progress);
        if (!summaries || summaries->empty())
            throw CliError(QStringLiteral("%1: the film holds no step to summarise").arg(path));
        CliFilmResult result;
        result.record = summaryRecord(path, *summaries, request);
        return result;
    });
}

std::vector<CliOption> summaryOptions() {
    // Passes the options special to this command to the shared course help; the output options are
    // added afterwards.
    std::vector<CliOption> options = CourseJobHelp({
        {QStringLiteral("--interfaces"),
         QStringLiteral("the element on each side of every boundary between two layers, where "
                        "condensation and mould start (\"Interface\" k: after the k-th layer "
                        "from surface 1)")},
        {QStringLiteral("--class CLASS"),
         QStringLiteral("the sensitivity class the mould index is judged by (growth speed and "
                        "Mmax; Cmat its usual one): very-sensitive, sensitive (default), "
                        "medium-resistant or resistant"),
         kClasses},
        AbsoluteYearsHelp(),
    });
    return WithOutputOptions(std::move(options));
}

// Constructing this object at program start registers the command; summaryOptions runs at that
// moment too.
const CliCommandRegistration registration({
    kCommand,
    QStringLiteral("FILM... (--element I | --depth CM | --interfaces) [--class CLASS] "
                   "[--absolute-years] ") +
        OutputUsage(),
    runSummary,
    QStringLiteral("The numbers a study compares, per film and position, over the whole film: "
                   "the minimum temperature and its date, the hours above 80 % and 95 % RH, "
                   "the time-weighted mean RH, the highest mould index with its date and "
                   "verdict (M <= 3), the ASHRAE 160 hours and verdict (no hour), the water "
                   "content at the start and end of each film year of 8760 h, and the first and "
                   "last dates. The same numbers as stats, assess and events give. The record "
                   "(JSON unless a format is given): Film, Class, DeclineFactor, Units and "
                   "Positions (one CSV line each)."),
    summaryOptions(),
});

} // namespace

} // namespace kinetra
