/*
 * Writes the course of one element of a film to an .asc file. The arguments are split into course
 * options, read by the shared parser, and canvas options, picked out by a callback. The run then
 * opens the canvas, finds the element in its source, collects the values and exports them, in that
 * order, since each step needs the result of the one before.
 */
#include "cli/CliApp.h"
#include "cli/CliCanvas.h"
#include "cli/CliCourse.h"
#include "cli/StderrProgress.h"

#include "export/CourseExport.h"
#include "picture/CourseData.h"

namespace kinetra {

namespace {

// Must stay above the registration: objects of one source file are initialized in order of
// definition, and the registration reads this name.
const QString kCommand = QStringLiteral("course");

struct CourseRequest {
    CourseJobOptions course;
    CanvasJobOptions canvas;
};

CourseRequest parseArguments(const QStringList& arguments) {
    CourseRequest request;
    // The callback answers true for a word it has used and false for one it does not know. The
    // index is passed by reference so that taking an option's value can move it past that value.
    request.course =
        ParseCourseOptions(kCommand, arguments, false, [&](const QStringList& words, qsizetype& i) {
            const QString& word = words[i];
            if (word == u"--kfg")
                request.canvas.kfg = TakeCourseValue(kCommand, words, i);
            else if (word == u"--ip")
                request.canvas.ip = true;
            else if (word == u"-o")
                request.canvas.output = TakeCourseValue(kCommand, words, i);
            else
                return false;
            return true;
        });
    // The shared parser accepts --json, but this command writes a course file only, so the flag is
    // refused here.
    if (request.course.json)
        throw UsageError(QStringLiteral("%1: unexpected argument \"--json\"").arg(kCommand));
    if (request.canvas.output.isEmpty())
        throw UsageError(QStringLiteral("%1: no output file given (-o OUT.asc)").arg(kCommand));
    if (!request.canvas.output.endsWith(u".asc", Qt::CaseInsensitive))
        throw UsageError(
            QStringLiteral("%1: %2 is no .asc file").arg(kCommand, request.canvas.output));
    // The film is parsed as a course option, yet the canvas is what opens it, so its path is
    // copied over.
    request.canvas.film = request.course.film;
    return request;
}

int runCourse(const QStringList& arguments) {
    const CourseRequest request = parseArguments(arguments);
    // The film as the viewer shows it with these settings: the course takes its units from it.
    const std::unique_ptr<TFilmCanvas> canvas = OpenJobCanvas(request.canvas);
    const int element = CourseElement(*canvas->Source, request.course);
    TStderrProgress progress(kCommand);
    TCourseData course;
    course.Collect(*canvas, element, progress);
    // Reached only once all values are collected; an exception before this leaves the output file
    // untouched.
    ExportCourse(course, request.canvas.output);
    return 0;
}

const CliCommandRegistration registration({
    kCommand,
    QStringLiteral("FILM (--element I | --depth CM) [--kfg FILE] [--ip] -o OUT.asc"),
    runCourse,
    QStringLiteral("Writes the course of one element over every stored step as the viewer's "
                   "course window exports it: temperature, humidity, water content, dewpoint "
                   "and the layer's mean water content in the units the film shows."),
    CourseJobHelp({
        {QStringLiteral("--kfg FILE"),
         QStringLiteral("display settings file (.kfg): units, humidity as vapour pressure, "
                        "water content in mass percent, years")},
        {QStringLiteral("--ip"), QStringLiteral("IP units (°F, in, lb/ft³, psi)")},
        {QStringLiteral("-o OUT.asc"), QStringLiteral("the course file to write")},
    }),
});

} // namespace

} // namespace kinetra
