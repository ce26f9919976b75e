/*
 * Reads the course of one element over the steps of a film for the commands that report on it.
 * ParseCourseOptions turns the command line into a CourseJobOptions, CourseElement resolves the
 * element or depth against the opened film, and CollectCliCourse gathers the steps of the period.
 * ReadCliCourse joins opening and collecting with progress on stderr, and CourseRecord describes
 * the result for output.
 */
#include "cli/CliCourse.h"

#include "cli/CliApp.h"
#include "cli/CliOutput.h"
#include "cli/StderrProgress.h"
#include "common/NumberFormat.h"

#include <cmath>

namespace kinetra {

// Expects exactly one of element and depthCm to be set, as ParseCourseOptions ensures; without an
// element the depth is dereferenced unchecked. Elements count from 0, so a film with 50 of them
// accepts 0 to 49. A negative result of ElementAtDepth means that no element holds the depth.
int CourseElement(const TFilmDataSource& source, const CourseJobOptions& options,
                  const QString& film) {
    if (options.element) {
        if (*options.element >= source.ElementCount)
            throw CliError(QStringLiteral("%1: element %2 does not exist (the film has %3)")
                               .arg(film)
                               .arg(*options.element)
                               .arg(source.ElementCount));
        return *options.element;
    }
    const int element = TElementCourse::ElementAtDepth(source, *options.depthCm);
    if (element < 0)
        throw CliError(QStringLiteral("%1: depth %2 cm lies outside the component (%3 to %4 cm)")
                           .arg(film, CliNumber(*options.depthCm),
                                CliNumber(source.Boundaries.front()),
                                CliNumber(source.Boundaries.back())));
    return element;
}

// `takesPeriod` must be the same here and in ParseCourseOptions, or the help and the accepted
// words disagree with what is read. --absolute-years is read there but not listed here, so a
// command that offers it has to add the entry itself.
std::vector<CliOption> CourseJobHelp(const std::vector<CliOption>& own, bool takesPeriod) {
    std::vector<CliOption> options{
        FilmsArgumentHelp(),
        {QStringLiteral("--element I"),
         QStringLiteral("the element I, counted from 0 at surface 1")},
        {QStringLiteral("--depth CM"),
         QStringLiteral("the element whose span holds the depth CM (cm from surface 1)")},
    };
    options.insert(options.end(), own.begin(), own.end());
    if (takesPeriod) {
        options.push_back({QStringLiteral("--from D"),
                           QStringLiteral("start of the period, YYYY-MM-DDThh:mm as the film shows "
                                          "it (default: the film's first step)")});
        options.push_back({QStringLiteral("--to D"),
                           QStringLiteral("end of the period (default: the film's end)")});
    }
    return options;
}

// Infinity and NaN are refused as well, since neither can be compared usefully with the boundaries
// of a component.
double ParseCourseNumber(const QString& option, const QString& text) {
    const std::optional<double> value = ParseNumber(text);
    if (!value || !std::isfinite(*value))
        throw UsageError(QStringLiteral("%1 \"%2\" is no number").arg(option, text));
    return *value;
}

// A missing option gives an empty result and no error, so the caller decides whether it was
// needed.
std::optional<double> CourseNumber(const TCliArguments& arguments, const QString& option) {
    const std::optional<QString> text = arguments.Value(option);
    if (!text)
        return std::nullopt;
    return ParseCourseNumber(option, *text);
}

CourseJobOptions ParseCourseOptions(const TCliArguments& arguments, bool takesPeriod) {
    CourseJobOptions options;
    if (const std::optional<QString> text = arguments.Value(QStringLiteral("--element"))) {
        bool ok = false;
        // Text such as "3.5" or a number too large for an int leaves `ok` false. Whether the
        // element exists is checked in CourseElement, once the film is open.
        const int element = text->toInt(&ok);
        if (!ok || element < 0)
            throw UsageError(QStringLiteral("element \"%1\" is no element number").arg(*text));
        options.element = element;
    }
    options.depthCm = CourseNumber(arguments, QStringLiteral("--depth"));
    options.absoluteYears = arguments.Has(QStringLiteral("--absolute-years"));
    if (takesPeriod) {
        for (const QString& option : {QStringLiteral("--from"), QStringLiteral("--to")})
            if (const std::optional<QString> text = arguments.Value(option))
                (option == u"--from" ? options.from : options.to) = ParseCliDate(option, *text);
    }
    // The two are equal when both options are given and when neither is, so this one test refuses
    // both cases.
    if (options.element.has_value() == options.depthCm.has_value())
        throw UsageError(QStringLiteral("give either --element or --depth"));
    // Equal dates pass and give a period of a single moment.
    if (options.from && options.to && *options.from > *options.to)
        throw UsageError(QStringLiteral("--from lies after --to"));
    return options;
}

// A null `progress` is allowed and leaves `report` empty.
TElementCourse CollectCliCourse(const CliFilm& film, const QString& path,
                                const CourseJobOptions& options, TProgressSink* progress) {
    TFilmDataSource& source = *film.source;
    const int element = CourseElement(source, options, path);
    TElementCourse::Progress report;
    if (progress)
        report = [progress](int done, int total) {
            // The total is first known inside the callback, so it is set again with each report.
            progress->ShowProgress(total, 0);
            progress->SetProgress(done);
            return true;
        };
    TElementCourse course;
    // A missing bound becomes a number far beyond any date, which leaves that side of the period
    // open.
    course.Collect(source, element, report, options.from.value_or(-1e300),
                   options.to.value_or(1e300));
    if (progress)
        progress->CloseProgress();
    // Happens for instance when --from and --to both fall between two neighbouring steps.
    if (course.Steps().empty())
        throw CliError(QStringLiteral("%1: no step of the film lies in the period").arg(path));
    return course;
}

// The film is opened into the run and returned with the course, so the caller can go on using
// both.
CliCourseRun ReadCliCourse(const TCliArguments& arguments, const QString& path,
                           const CourseJobOptions& options) {
    CliCourseRun run{OpenCliFilm(path, options.absoluteYears), {}};
    TStderrProgress progress(CliProgressLabel(arguments, path));
    run.course = CollectCliCourse(run.film, path, options, &progress);
    return run;
}

TCliRecord CourseRecord(const QString& path, const TElementCourse& course,
                        const CourseJobOptions& options) {
    TCliRecord record;
    record.Set(QStringLiteral("Film"), path).Set(QStringLiteral("Element"), course.Element());
    // The depth appears when the element was chosen by it, next to the element number it led to.
    if (options.depthCm)
        record.Set(QStringLiteral("Depth"), *options.depthCm);
    record.Set(QStringLiteral("Layer"), course.LayerName())
        .Set(QStringLiteral("Centre"), TCliValue::Single(course.CentreCm()));
    // These are the dates of the first and last steps collected, which can lie inside the period
    // asked for. An empty course has neither, so both entries are left out.
    if (!course.Steps().empty())
        record.SetDate(QStringLiteral("From"), course.Steps().front().Date)
            .SetDate(QStringLiteral("To"), course.Steps().back().Date);
    return record;
}

} // namespace kinetra
