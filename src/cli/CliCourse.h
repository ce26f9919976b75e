#pragma once

#include "cli/CliApp.h"
#include "cli/CliFilm.h"
#include "cli/CliRecord.h"
#include "common/ProgressSink.h"
#include "film/ElementCourse.h"

#include <QStringList>

#include <optional>

namespace kinetra {

// The words common to the jobs at one element: (--element I | --depth CM), and for the jobs that
// take a period [--from D --to D] (YYYY-MM-DDThh:mm; without them the whole film).
struct CourseJobOptions {
    std::optional<int> element;
    std::optional<double> depthCm;
    std::optional<double> from; // days since 1899-12-30, as shown
    std::optional<double> to;
    bool absoluteYears = false;
};

// Reads the common words. UsageError for a missing or doubled element, for half a period and for
// words that are no numbers or dates.
CourseJobOptions ParseCourseOptions(const TCliArguments& arguments, bool takesPeriod);

// The help lines of FILM..., --element and --depth, followed by `own`; with `takesPeriod`, those
// of --from and --to after them.
std::vector<CliOption> CourseJobHelp(const std::vector<CliOption>& own, bool takesPeriod = false);

// A decimal number (comma or point) of an option; UsageError naming the option otherwise.
double ParseCourseNumber(const QString& option, const QString& text);
// The value of `option` as a number, when given.
std::optional<double> CourseNumber(const TCliArguments& arguments, const QString& option);

// The element the options name. CliError naming the film when the element or depth is not in it.
int CourseElement(const TFilmDataSource& source, const CourseJobOptions& options,
                  const QString& film);

// The course of the element the options name, over the period when one is given. CliError
// naming the film when it cannot be read, the element or depth is not in it, or the period
// holds no step. `progress`, when given, reports the steps read.
TElementCourse CollectCliCourse(const CliFilm& film, const QString& path,
                                const CourseJobOptions& options, TProgressSink* progress = nullptr);

// A film opened and the course the options name collected, with progress named after the
// command and the film. The errors of OpenCliFilm and CollectCliCourse.
struct CliCourseRun {
    CliFilm film;
    TElementCourse course;
};
CliCourseRun ReadCliCourse(const TCliArguments& arguments, const QString& path,
                           const CourseJobOptions& options);

// The inputs a record of a job at one element echoes: Film, Element, Depth (when asked for),
// Layer, Centre (cm) and the period of the steps read (From, To).
TCliRecord CourseRecord(const QString& path, const TElementCourse& course,
                        const CourseJobOptions& options);

} // namespace kinetra
