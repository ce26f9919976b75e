#pragma once

#include "cli/CliApp.h"
#include "cli/CliFilm.h"
#include "common/ProgressSink.h"
#include "film/ElementCourse.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace kinetra {

// The words common to the jobs at one element: FILM (--element I | --depth CM) [--json], and
// for the jobs that take a period [--from D --to D] (YYYY-MM-DDThh:mm).
struct CourseJobOptions {
    QString film;
    std::optional<int> element;
    std::optional<double> depthCm;
    bool json = false;
    std::optional<double> from; // days since 1899-12-30, as shown
    std::optional<double> to;
};

// Reads the common words (the period only when `takesPeriod`); `extra` may take a word (and its
// value, through TakeCourseValue) of the job's own and returns whether it did. UsageError, naming
// `command`, for anything else, for a missing film or element and for half a period.
CourseJobOptions
ParseCourseOptions(const QString& command, const QStringList& arguments, bool takesPeriod,
                   const std::function<bool(const QStringList&, qsizetype&)>& extra);

// The help lines of FILM, --element and --depth, followed by `own`.
std::vector<CliOption> CourseJobHelp(const std::vector<CliOption>& own);

// The value after the option at `i` (which then points at it); UsageError when there is none.
QString TakeCourseValue(const QString& command, const QStringList& arguments, qsizetype& i);
// A decimal number (comma or point) of an option; UsageError naming the option otherwise.
double ParseCourseNumber(const QString& command, const QString& option, const QString& text);

// The element the options name. CliError naming the film when the element or depth is not in it.
int CourseElement(const TFilmDataSource& source, const CourseJobOptions& options);

// The course of the element the options name, over the period when one is given. CliError
// naming the film when it cannot be read, the element or depth is not in it, or the period
// holds no step. `progress`, when given, reports the steps read.
TElementCourse CollectCliCourse(const CliFilm& film, const CourseJobOptions& options,
                                TProgressSink* progress = nullptr);

} // namespace kinetra
