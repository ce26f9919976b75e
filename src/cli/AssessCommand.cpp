#include "cli/CliApp.h"
#include "cli/CliCourse.h"
#include "cli/StderrProgress.h"

#include "assessment/AssessmentFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace kinetra {

namespace {

const QString kCommand = QStringLiteral("assess");

struct AssessRequest {
    CourseJobOptions course;
    MouldSettings settings;
    QString output;
};

MouldSensitivity parseClass(const QString& option, const QString& name) {
    const std::optional<MouldSensitivity> sensitivity = MouldSensitivityFromName(name);
    if (!sensitivity)
        throw UsageError(QStringLiteral("%1: %2 \"%3\" is none of very-sensitive, sensitive, "
                                        "medium-resistant, resistant")
                             .arg(kCommand, option, name));
    return *sensitivity;
}

AssessRequest parseArguments(const QStringList& arguments) {
    AssessRequest request;
    std::optional<MouldSensitivity> speed, maximum;
    std::optional<double> decline;
    request.course =
        ParseCourseOptions(kCommand, arguments, true, [&](const QStringList& words, qsizetype& i) {
            const QString& word = words[i];
            if (word == u"--speed-class") {
                speed = parseClass(word, TakeCourseValue(kCommand, words, i));
            } else if (word == u"--max-class") {
                maximum = parseClass(word, TakeCourseValue(kCommand, words, i));
            } else if (word == u"--decline") {
                decline = ParseCourseNumber(kCommand, word, TakeCourseValue(kCommand, words, i));
                if (*decline < 0)
                    throw UsageError(
                        QStringLiteral("%1: --decline must not be negative").arg(kCommand));
            } else if (word == u"-o") {
                request.output = TakeCourseValue(kCommand, words, i);
            } else {
                return false;
            }
            return true;
        });
    if (request.course.json == !request.output.isEmpty())
        throw UsageError(QStringLiteral("%1: give either --json or -o OUT.asc").arg(kCommand));
    if (!request.output.isEmpty() && !request.output.endsWith(u".asc", Qt::CaseInsensitive))
        throw UsageError(QStringLiteral("%1: %2 is no .asc file").arg(kCommand, request.output));
    // Unnamed choices follow the growth-speed class: Mmax of the same class, its usual Cmat.
    request.settings.SpeedClass = speed.value_or(MouldSensitivity::Sensitive);
    request.settings.MaximumClass = maximum.value_or(request.settings.SpeedClass);
    request.settings.DeclineFactor =
        decline.value_or(DefaultDeclineFactor(request.settings.SpeedClass));
    return request;
}

QJsonObject assessmentJson(const TElementCourse& course, const MouldAssessment& result) {
    QJsonArray steps;
    for (size_t k = 0; k < course.Steps().size(); ++k) {
        const CourseStep& step = course.Steps()[k];
        steps.append(
            QJsonObject{{QStringLiteral("Date"), JsonDouble(step.Date)},
                        {QStringLiteral("Temperature"), JsonFloat(step.Temperature)},
                        {QStringLiteral("RelativeHumidity"), JsonFloat(step.RelativeHumidity)},
                        {QStringLiteral("MouldIndex"), JsonDouble(result.Index[k])}});
    }
    return {{QStringLiteral("MaximumIndex"), JsonDouble(result.MaximumIndex)},
            {QStringLiteral("MaximumDate"), JsonDouble(result.MaximumDate)},
            {QStringLiteral("Passed"), result.Passed},
            {QStringLiteral("Ashrae160Hours"), JsonDouble(result.Ashrae.Hours)},
            {QStringLiteral("Ashrae160AssessedHours"), JsonDouble(result.Ashrae.AssessedHours)},
            {QStringLiteral("Ashrae160UnassessedHours"), JsonDouble(result.Ashrae.UnassessedHours)},
            {QStringLiteral("Ashrae160Passed"), result.Ashrae.Passed},
            {QStringLiteral("Steps"), steps}};
}

int runAssess(const QStringList& arguments) {
    const AssessRequest request = parseArguments(arguments);
    if (!request.output.isEmpty())
        RequireWritableOutput(request.output);
    const CliFilm film = OpenCliFilm(request.course.film);
    TStderrProgress progress(kCommand);
    const TElementCourse course = CollectCliCourse(film, request.course, &progress);
    const MouldAssessment result = MouldAssessment::Evaluate(course.Steps(), request.settings);
    if (!request.output.isEmpty()) {
        WriteExportFile(request.output,
                        AssessmentFileBytes(course, request.settings, result, film.owner->SIUnits(),
                                            film.owner->AbsoluteYears()));
        return 0;
    }
    const QByteArray out =
        QJsonDocument(assessmentJson(course, result)).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(out.constData(), 1, out.size(), stdout);
    return 0;
}

const CliCommandRegistration registration({
    kCommand,
    QStringLiteral("FILM (--element I | --depth CM) [--speed-class CLASS] [--max-class CLASS] "
                   "[--decline C] [--from D --to D] (--json | -o OUT.asc)"),
    runAssess,
    QStringLiteral("Assesses the mould risk at one element: the VTT mould index over the film "
                   "(or a period) with its maximum and the verdict M <= 3, and the hours of the "
                   "ASHRAE 160-2009 criterion (means of the 30 days before each step: RH >= 80 % "
                   "at 5 to 40 °C) with its own verdict; progress goes to stderr."),
    CourseJobHelp({
        {QStringLiteral("--speed-class CLASS"),
         QStringLiteral("sensitivity class for the growth speed: very-sensitive, sensitive "
                        "(default), medium-resistant or resistant")},
        {QStringLiteral("--max-class CLASS"),
         QStringLiteral("sensitivity class for the highest index Mmax; default: the speed class")},
        {QStringLiteral("--decline C"),
         QStringLiteral("decline factor Cmat (1 as the original model, 0.5, 0.25, 0.1); default: "
                        "0.5, 0.25, 0.1, 0.1 by the speed class")},
        {QStringLiteral("--from D"), QStringLiteral("start of the period, YYYY-MM-DDThh:mm as the "
                                                    "film shows it")},
        {QStringLiteral("--to D"), QStringLiteral("end of the period")},
        {QStringLiteral("--json"),
         QStringLiteral("one JSON object: MaximumIndex, MaximumDate (days since 1899-12-30), "
                        "Passed (M <= 3), Ashrae160Hours (flagged), Ashrae160AssessedHours, "
                        "Ashrae160UnassessedHours (the first 30 days, which have no full window "
                        "behind them), Ashrae160Passed (no hour flagged) and Steps (Date, "
                        "Temperature, RelativeHumidity, MouldIndex at that date)")},
        {QStringLiteral("-o OUT.asc"),
         QStringLiteral("write the assessment file: per step date, T, RH, M and the 30-day means")},
    }),
});

} // namespace

} // namespace kinetra
