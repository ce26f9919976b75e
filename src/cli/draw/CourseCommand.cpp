/*
 * Collects the course of one element over a film's steps and gives it out as an .asc file or, when
 * a format is asked for, as one record per film. runCourse checks the words once, then
 * RunForEachFilm calls its lambda for each film, which opens a canvas, finds the element and
 * collects the data. The canvas carries the display settings, so it has to be opened with them
 * before the data are collected from it.
 */
#include "cli/CliApp.h"
#include "cli/CliCourse.h"
#include "cli/CliOutput.h"
#include "cli/CliTable.h"
#include "cli/StderrProgress.h"
#include "cli/draw/CliCanvas.h"

#include "export/CourseExport.h"
#include "picture/CourseData.h"

namespace kinetra {

namespace {

const QString kCommand = QStringLiteral("course");

// Builds the record of one film: what was asked for, where the element lies, the units and a table
// with one column per quantity.
TCliRecord courseRecord(const QString& film, const TCourseData& course,
                        const CourseJobOptions& options) {
    // The unit of the humidity curve decides the key: "%" gives RelativeHumidity, another unit
    // gives VapourPressure. The same key names the column in Steps and the entry in Units, so a
    // reader can match the two.
    const QString humidityKey = course.HumidityCurve.Unit == u"%"
                                    ? QStringLiteral("RelativeHumidity")
                                    : QStringLiteral("VapourPressure");
    TCliTable steps;
    steps.AddDates(QStringLiteral("Date"), course.Times)
        .AddSingles(QStringLiteral("Temperature"), course.Temperature)
        .AddSingles(humidityKey, course.Humidity)
        .AddSingles(QStringLiteral("WaterContent"), course.WaterContent)
        .AddSingles(QStringLiteral("Dewpoint"), course.Dewpoint)
        .AddSingles(QStringLiteral("LayerMeanWaterContent"), course.LayerMeanWaterContent);
    TCliRecord record;
    record.Set(QStringLiteral("Film"), film).Set(QStringLiteral("Element"), course.Element);
    // Depth appears only when the element was chosen by depth; Element is set in either case.
    if (options.depthCm)
        record.Set(QStringLiteral("Depth"), *options.depthCm);
    record.Set(QStringLiteral("Layer"), course.LayerName)
        .Set(QStringLiteral("Position"), course.PositionText)
        .Set(QStringLiteral("Units"),
             TCliRecord()
                 .Set(QStringLiteral("Temperature"), course.TemperatureCurve.Unit)
                 .Set(humidityKey, course.HumidityCurve.Unit)
                 .Set(QStringLiteral("WaterContent"), course.WaterContentCurve.Unit)
                 .Set(QStringLiteral("Dewpoint"), course.DewpointCurve.Unit))
        .SetRows(QStringLiteral("Steps"), std::move(steps));
    return record;
}

// Settles everything that holds for all films first, so that a wrong word is reported before a
// film is opened.
int runCourse(const TCliArguments& arguments) {
    const CourseJobOptions course = ParseCourseOptions(arguments, false);
    const CliOutputOptions output = ParseOutputOptions(arguments);
    CanvasJobOptions canvasOptions;
    canvasOptions.kfg = arguments.Value(QStringLiteral("--kfg")).value_or(QString());
    canvasOptions.ip = arguments.Has(QStringLiteral("--ip"));
    canvasOptions.absoluteYears = course.absoluteYears;
    // Stays empty when a format was given; the lambda below reads that as "no .asc file to write".
    QString ascFile;
    if (!output.Machine()) {
        ascFile = arguments.Value(QStringLiteral("-o")).value_or(QString());
        if (ascFile.isEmpty())
            throw UsageError(QStringLiteral("no output file given (-o OUT.asc, or a format)"));
        if (!ascFile.endsWith(u".asc", Qt::CaseInsensitive))
            throw UsageError(QStringLiteral("%1 is no .asc file").arg(ascFile));
        // Each film would be written to the same OUT.asc, so several are refused here.
        if (CliFilms(arguments).size() > 1)
            throw UsageError(
                QStringLiteral("-o OUT.asc takes one film; give --format for several"));
    }
    AscBytes(arguments, {}); // a wrong --encoding is said before any work
    return RunForEachFilm(arguments, output, [&](const QString& film) {
        // Each film starts from a fresh copy of the common settings; only the film and the output
        // are filled in here.
        CanvasJobOptions job = canvasOptions;
        job.film = film;
        job.output = ascFile.isEmpty() ? QStringLiteral("-") : ascFile;
        // The film as the viewer shows it with these settings: the course takes its units from it.
        const std::unique_ptr<TFilmCanvas> canvas = OpenJobCanvas(job);
        // The element is looked up anew in each film's own source, as the option may give a depth
        // and not an index.
        const int element = CourseElement(*canvas->Source, course, film);
        TStderrProgress progress(CliProgressLabel(arguments, film));
        TCourseData data;
        data.Collect(*canvas, element, progress);
        // With an .asc file the result goes back without a record, since the file has been written
        // here.
        CliFilmResult result;
        if (output.Machine())
            result.record = courseRecord(film, data, course);
        else
            WriteCliOutput(ascFile, AscBytes(arguments, CourseFileBytes(data)));
        return result;
    });
}

std::vector<CliOption> courseOptions() {
    std::vector<CliOption> options = CourseJobHelp({
        AbsoluteYearsHelp(),
        {QStringLiteral("--kfg FILE"),
         QStringLiteral("display settings file (.kfg): units, humidity as vapour pressure, "
                        "water content in mass percent, years")},
        {QStringLiteral("--ip"), QStringLiteral("IP units (°F, in, lb/ft³, psi)")},
        EncodingHelp(),
    });
    return WithOutputOptions(std::move(options),
                             QStringLiteral("the course file OUT.asc of one film"));
}

// A constant at namespace scope, constructed during static initialisation: it hands over the
// command's name, its usage, runCourse and the options without a call from elsewhere in the file.
const CliCommandRegistration registration({
    QStringLiteral("course"),
    QStringLiteral("FILM... (--element I | --depth CM) [--absolute-years] [--kfg FILE] [--ip] "
                   "[--encoding windows-1252|utf-8] ") +
        OutputUsage(),
    runCourse,
    QStringLiteral("Writes the course of one element over every stored step as the viewer's "
                   "course window exports it: temperature, humidity, water content, dewpoint "
                   "and the layer's mean water content in the units the film shows; with a "
                   "format, the same as a record per film (Film, Element, Layer, Position, "
                   "Units and Steps, one CSV line each)."),
    courseOptions(),
});

} // namespace

} // namespace kinetra
