/*
 * Implements the command that judges the mould risk at one element of one or more films. The
 * arguments are checked in full before a film is read; then each film's course is collected,
 * evaluated and turned either into a record for the common output or into an .asc file. The
 * command enters itself in the registry through a static object, so nothing here is called by name
 * from elsewhere.
 */
#include "cli/CliApp.h"
#include "cli/CliCourse.h"
#include "cli/CliOutput.h"
#include "cli/CliTable.h"

#include "assessment/AssessmentFiles.h"

#include <algorithm>

namespace kinetra {

namespace {

// Stands above the registration object because statics of one source file are initialised in the
// order of their definition, and the registration copies this text.
const QString kCommand = QStringLiteral("assess");

// The settled choices of one run, shared by all its films. A filled `ascFile` selects the
// assessment file; an empty one means records through `output`.
struct AssessRequest {
    CourseJobOptions course;
    MouldSettings settings;
    CliOutputOptions output;
    QString ascFile; // -o OUT.asc without a format
    bool steps = false;
};

// A missing option gives the fallback, while an unknown class name is a usage error rather than a
// silent default. The message repeats both the option and the text given.
MouldSensitivity parseClass(const TCliArguments& arguments, const QString& option,
                            MouldSensitivity fallback) {
    const std::optional<QString> name = arguments.Value(option);
    if (!name)
        return fallback;
    const std::optional<MouldSensitivity> sensitivity = MouldSensitivityFromName(*name);
    if (!sensitivity)
        throw UsageError(QStringLiteral("%1 \"%2\" is none of very-sensitive, sensitive, "
                                        "medium-resistant, resistant")
                             .arg(option, *name));
    return *sensitivity;
}

// Settles the output first and the model settings last. Whatever is wrong with the arguments is
// thrown from here, before RunForEachFilm starts, so a bad option doesn't surface halfway through
// a list of films.
AssessRequest parseArguments(const TCliArguments& arguments) {
    AssessRequest request;
    request.course = ParseCourseOptions(arguments, true);
    request.output = ParseOutputOptions(arguments);
    request.steps = arguments.Has(QStringLiteral("--steps"));
    // Only without a machine format does -o name an .asc file here; with one, `output` keeps
    // charge of where the records go.
    if (!request.output.Machine()) {
        request.ascFile = arguments.Value(QStringLiteral("-o")).value_or(QString());
        // Neither a format nor -o was given. Setting the format here means the rest of the command
        // meets just two cases, records or an .asc file.
        if (request.ascFile.isEmpty())
            request.output.format = CliFormat::Json; // the summary, as JSON, is the default
        else if (!request.ascFile.endsWith(u".asc", Qt::CaseInsensitive))
            throw UsageError(QStringLiteral("%1 is no .asc file").arg(request.ascFile));
        else if (CliFilms(arguments).size() > 1)
            throw UsageError(QStringLiteral("-o OUT.asc takes one film; give --format for "
                                            "several"));
        else
            RequireWritableOutput(request.ascFile);
    }
    AscBytes(arguments, {}); // a wrong --encoding is said before any work
    // Kept optional so that "not given" stays distinct from 0, which is accepted and, as a factor
    // on the decline rate, makes the index hold its value instead of falling.
    const std::optional<double> decline = CourseNumber(arguments, QStringLiteral("--decline"));
    if (decline && *decline < 0)
        throw UsageError(QStringLiteral("--decline must not be negative"));
    // Unnamed choices follow the growth-speed class: Mmax of the same class, its usual Cmat.
    request.settings.SpeedClass =
        parseClass(arguments, QStringLiteral("--speed-class"), MouldSensitivity::Sensitive);
    // Needs the speed class to be parsed already, since that is its fallback.
    request.settings.MaximumClass =
        parseClass(arguments, QStringLiteral("--max-class"), request.settings.SpeedClass);
    // The default follows the speed class even if --max-class differs: --speed-class sensitive
    // with --max-class resistant and no --decline gives 0.25, not 0.1.
    request.settings.DeclineFactor =
        decline.value_or(DefaultDeclineFactor(request.settings.SpeedClass));
    return request;
}

// Builds one row per step. The three course columns come from the steps and the fourth from the
// evaluation, whose Index has to hold one value per step for the columns to line up.
TCliTable stepRows(const TElementCourse& course, const MouldAssessment& result) {
    const std::vector<CourseStep>& steps = course.Steps();
    // The member pointer is a generic parameter because Date is a double while temperature and
    // humidity are floats; the cast brings them to one column type.
    const auto column = [&](auto member) {
        std::vector<double> values(steps.size());
        std::transform(steps.begin(), steps.end(), values.begin(),
                       [&](const CourseStep& step) { return double(step.*member); });
        return values;
    };
    TCliTable rows;
    rows.AddDates(QStringLiteral("Date"), column(&CourseStep::Date))
        .AddSingles(QStringLiteral("Temperature"), column(&CourseStep::Temperature))
        .AddSingles(QStringLiteral("RelativeHumidity"), column(&CourseStep::RelativeHumidity))
        .AddNumbers(QStringLiteral("MouldIndex"), result.Index);
    return rows;
}

// Starts from the record that course commands share, then adds the settings actually used,
// including defaults, so a result can be reproduced from its record. The mould index verdict and
// the ASHRAE verdict are kept as separate fields because they can disagree.
TCliRecord assessmentRecord(const QString& path, const TElementCourse& course,
                            const AssessRequest& request, const MouldAssessment& result) {
    TCliRecord record = CourseRecord(path, course, request.course);
    record.Set(QStringLiteral("SpeedClass"), MouldSensitivityName(request.settings.SpeedClass))
        .Set(QStringLiteral("MaximumClass"), MouldSensitivityName(request.settings.MaximumClass))
        .Set(QStringLiteral("DeclineFactor"), request.settings.DeclineFactor)
        .Set(QStringLiteral("MaximumIndex"), result.MaximumIndex)
        .SetDate(QStringLiteral("MaximumDate"), result.MaximumDate)
        .Set(QStringLiteral("Passed"), result.Passed)
        .Set(QStringLiteral("Ashrae160Hours"), result.Ashrae.Hours)
        .Set(QStringLiteral("Ashrae160AssessedHours"), result.Ashrae.AssessedHours)
        .Set(QStringLiteral("Ashrae160UnassessedHours"), result.Ashrae.UnassessedHours)
        .Set(QStringLiteral("Ashrae160Passed"), result.Ashrae.Passed)
        .Set(QStringLiteral("Units"),
             TCliRecord()
                 .Set(QStringLiteral("Temperature"), QStringLiteral("°C"))
                 .Set(QStringLiteral("RelativeHumidity"), QStringLiteral("%"))
                 .Set(QStringLiteral("Hours"), QStringLiteral("h")));
    // The series is added on request only, as it grows with the number of steps while the rest of
    // the record has a fixed size.
    if (request.steps)
        record.SetRows(QStringLiteral("Steps"), stepRows(course, result));
    return record;
}

// Runs the checked request on each film in turn. The lambda borrows `request` and `arguments` by
// reference, which is sound because RunForEachFilm is called and returns within this function.
int runAssess(const TCliArguments& arguments) {
    const AssessRequest request = parseArguments(arguments);
    return RunForEachFilm(arguments, request.output, [&](const QString& path) {
        // `film` is kept beside the course because its owner is still asked for the unit system
        // and the year setting when the .asc file is written.
        const auto [film, course] = ReadCliCourse(arguments, path, request.course);
        const MouldAssessment result = MouldAssessment::Evaluate(course.Steps(), request.settings);
        CliFilmResult done;
        // In this case the result goes back without a record, since the file is the whole output.
        // parseArguments has made sure there is a single film, so no second one can overwrite it.
        if (!request.ascFile.isEmpty())
            WriteCliOutput(request.ascFile,
                           AscBytes(arguments, AssessmentFileBytes(course, request.settings, result,
                                                                   film.owner->SIUnits(),
                                                                   film.owner->AbsoluteYears())));
        else
            done.record = assessmentRecord(path, course, request, result);
        return done;
    });
}

// These entries drive the parser as well as the help. The text before the first blank is the
// option word, and anything after it makes the parser demand a value: "--decline C" needs one,
// "--steps" refuses one. The listed class names are not enforced by the parser; parseClass checks
// them through MouldSensitivityFromName, so a new class has to be added in both places.
std::vector<CliOption> assessOptions() {
    std::vector<CliOption> options = CourseJobHelp(
        {
            {QStringLiteral("--speed-class CLASS"),
             QStringLiteral("sensitivity class for the growth speed: very-sensitive, sensitive "
                            "(default), medium-resistant or resistant"),
             {QStringLiteral("very-sensitive"), QStringLiteral("sensitive"),
              QStringLiteral("medium-resistant"), QStringLiteral("resistant")}},
            {QStringLiteral("--max-class CLASS"),
             QStringLiteral(
                 "sensitivity class for the highest index Mmax; default: the speed class"),
             {QStringLiteral("very-sensitive"), QStringLiteral("sensitive"),
              QStringLiteral("medium-resistant"), QStringLiteral("resistant")}},
            {QStringLiteral("--decline C"),
             QStringLiteral(
                 "decline factor Cmat (1 as the original model, 0.5, 0.25, 0.1); default: "
                 "0.5, 0.25, 0.1, 0.1 by the speed class")},
            AbsoluteYearsHelp(),
            {QStringLiteral("--steps"),
             QStringLiteral("add the series of the steps (Date, Temperature, RelativeHumidity, "
                            "MouldIndex) to the record: \"Steps\", one CSV line each")},
            EncodingHelp(),
        },
        true);
    return WithOutputOptions(
        std::move(options),
        QStringLiteral("write the assessment file of one film instead (OUT.asc): per step "
                       "date, T, RH, M and the 30-day means"));
}

// Constructing this object adds the command to the registry when the module is loaded, before
// RunCli looks a name up. The usage line is written by hand and has to be kept in step with
// assessOptions.
const CliCommandRegistration registration({
    kCommand,
    QStringLiteral("FILM... (--element I | --depth CM) [--speed-class CLASS] [--max-class CLASS] "
                   "[--decline C] [--from D] [--to D] [--absolute-years] [--steps] "
                   "[--encoding windows-1252|utf-8] ") +
        OutputUsage(),
    runAssess,
    QStringLiteral("Assesses the mould risk at one element: the VTT mould index over the film "
                   "(or a period) with its maximum and the verdict M <= 3, and the hours of the "
                   "ASHRAE 160-2009 criterion (means of the 30 days before each step: RH >= 80 % "
                   "at 5 to 40 °C) with its own verdict. The record (JSON unless a format or -o "
                   "OUT.asc is given): Film, Element, Layer, Centre, From, To, the classes, "
                   "MaximumIndex, MaximumDate (M is dated at the end of the time it integrates), "
                   "Passed (M <= 3), Ashrae160Hours (flagged), Ashrae160AssessedHours, "
                   "Ashrae160UnassessedHours (the first 30 days, which have no full window behind "
                   "them), Ashrae160Passed (no hour flagged), Units."),
    assessOptions(),
});

} // namespace

} // namespace kinetra
