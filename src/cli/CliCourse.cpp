#include "cli/CliCourse.h"

#include "cli/CliApp.h"
#include "common/FilmCalendar.h"
#include "common/NumberFormat.h"

#include <cmath>

namespace kinetra {

int CourseElement(const TFilmDataSource& source, const CourseJobOptions& options) {
    if (options.element) {
        if (*options.element >= source.ElementCount)
            throw CliError(QStringLiteral("%1: element %2 does not exist (the film has %3)")
                               .arg(options.film)
                               .arg(*options.element)
                               .arg(source.ElementCount));
        return *options.element;
    }
    const int element = TElementCourse::ElementAtDepth(source, *options.depthCm);
    if (element < 0)
        throw CliError(QStringLiteral("%1: depth %2 cm lies outside the component (%3 to %4 cm)")
                           .arg(options.film, CliNumber(*options.depthCm),
                                CliNumber(source.Boundaries.front()),
                                CliNumber(source.Boundaries.back())));
    return element;
}

std::vector<CliOption> CourseJobHelp(const std::vector<CliOption>& own) {
    std::vector<CliOption> options{
        FilmArgumentHelp(),
        {QStringLiteral("--element I"),
         QStringLiteral("the element I, counted from 0 at surface 1")},
        {QStringLiteral("--depth CM"),
         QStringLiteral("the element whose span holds the depth CM (cm from surface 1)")},
    };
    options.insert(options.end(), own.begin(), own.end());
    return options;
}

QString TakeCourseValue(const QString& command, const QStringList& arguments, qsizetype& i) {
    if (i + 1 >= arguments.size())
        throw UsageError(QStringLiteral("%1: %2 needs a value").arg(command, arguments[i]));
    return arguments[++i];
}

double ParseCourseNumber(const QString& command, const QString& option, const QString& text) {
    const std::optional<double> value = ParseNumber(text);
    if (!value || !std::isfinite(*value))
        throw UsageError(QStringLiteral("%1: %2 \"%3\" is no number").arg(command, option, text));
    return *value;
}

CourseJobOptions
ParseCourseOptions(const QString& command, const QStringList& arguments, bool takesPeriod,
                   const std::function<bool(const QStringList&, qsizetype&)>& extra) {
    CourseJobOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& word = arguments[i];
        if (word == u"--json") {
            options.json = true;
        } else if (word == u"--element") {
            const QString text = TakeCourseValue(command, arguments, i);
            bool ok = false;
            const int element = text.toInt(&ok);
            if (!ok || element < 0)
                throw UsageError(
                    QStringLiteral("%1: element \"%2\" is no element number").arg(command, text));
            options.element = element;
        } else if (word == u"--depth") {
            options.depthCm =
                ParseCourseNumber(command, word, TakeCourseValue(command, arguments, i));
        } else if (takesPeriod && (word == u"--from" || word == u"--to")) {
            const double date = ParseCliDate(word, TakeCourseValue(command, arguments, i));
            (word == u"--from" ? options.from : options.to) = date;
        } else if (extra(arguments, i)) {
            continue;
        } else if (word.startsWith(u'-') || !options.film.isEmpty()) {
            throw UsageError(QStringLiteral("%1: unexpected argument \"%2\"").arg(command, word));
        } else {
            options.film = word;
        }
    }
    if (options.film.isEmpty())
        throw UsageError(QStringLiteral("%1: no film given").arg(command));
    if (options.element.has_value() == options.depthCm.has_value())
        throw UsageError(QStringLiteral("%1: give either --element or --depth").arg(command));
    if (options.from.has_value() != options.to.has_value())
        throw UsageError(QStringLiteral("%1: a period needs --from and --to").arg(command));
    if (options.from && *options.from > *options.to)
        throw UsageError(QStringLiteral("%1: --from lies after --to").arg(command));
    return options;
}

TElementCourse CollectCliCourse(const CliFilm& film, const CourseJobOptions& options,
                                TProgressSink* progress) {
    TFilmDataSource& source = *film.source;
    const int element = CourseElement(source, options);
    TElementCourse::Progress report;
    if (progress)
        report = [progress](int done, int total) {
            progress->ShowProgress(total, 0);
            progress->SetProgress(done);
            return true;
        };
    TElementCourse course;
    course.Collect(source, element, report, options.from.value_or(-1e300),
                   options.to.value_or(1e300));
    if (progress) {
        // A period ends the reading early: the job is done all the same.
        progress->SetProgress(source.LastStep + 1);
        progress->CloseProgress();
    }
    if (course.Steps().empty())
        throw CliError(
            QStringLiteral("%1: no step of the film lies in the period").arg(options.film));
    return course;
}

} // namespace kinetra
