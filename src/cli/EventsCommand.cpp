#include "cli/CliApp.h"
#include "cli/CliCourse.h"

#include "assessment/ThresholdEvents.h"
#include "common/FilmDisplay.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace kinetra {

namespace {

const QString kCommand = QStringLiteral("events");

struct EventsRequest {
    CourseJobOptions course;
    ThresholdRule rule;
};

CourseQuantity parseQuantity(const QString& name) {
    if (name == u"temperature")
        return CourseQuantity::Temperature;
    if (name == u"humidity")
        return CourseQuantity::RelativeHumidity;
    if (name == u"watercontent")
        return CourseQuantity::WaterContent;
    throw UsageError(
        QStringLiteral("%1: quantity \"%2\" is none of temperature, humidity, watercontent")
            .arg(kCommand, name));
}

EventsRequest parseArguments(const QStringList& arguments) {
    EventsRequest request;
    bool hasQuantity = false;
    int thresholds = 0;
    request.course =
        ParseCourseOptions(kCommand, arguments, false, [&](const QStringList& words, qsizetype& i) {
            const QString& word = words[i];
            if (word == u"--quantity") {
                request.rule.Quantity = parseQuantity(TakeCourseValue(kCommand, words, i));
                hasQuantity = true;
            } else if (word == u"--above" || word == u"--below") {
                request.rule.Above = word == u"--above";
                request.rule.Threshold =
                    ParseCourseNumber(kCommand, word, TakeCourseValue(kCommand, words, i));
                ++thresholds;
            } else if (word == u"--min-hours") {
                request.rule.MinimumHours =
                    ParseCourseNumber(kCommand, word, TakeCourseValue(kCommand, words, i));
                if (request.rule.MinimumHours < 0)
                    throw UsageError(
                        QStringLiteral("%1: --min-hours must not be negative").arg(kCommand));
            } else {
                return false;
            }
            return true;
        });
    if (!hasQuantity)
        throw UsageError(QStringLiteral("%1: no --quantity given").arg(kCommand));
    if (thresholds != 1)
        throw UsageError(QStringLiteral("%1: give either --above or --below").arg(kCommand));
    return request;
}

QJsonObject eventsJson(const ThresholdEvents& found) {
    QJsonArray events;
    for (const ThresholdEvent& event : found.Events)
        events.append(QJsonObject{{QStringLiteral("Start"), JsonDouble(event.Start)},
                                  {QStringLiteral("End"), JsonDouble(event.End)},
                                  {QStringLiteral("Hours"), JsonDouble(event.Hours)},
                                  // A film value: its shortest text as a single.
                                  {QStringLiteral("Extreme"), JsonFloat(float(event.Extreme))}});
    return {{QStringLiteral("Events"), events},
            {QStringLiteral("TotalHours"), JsonDouble(found.TotalHours)}};
}

QString eventsText(const ThresholdEvents& found, const ThresholdRule& rule) {
    QString text = QStringLiteral("Start             End               Hours       %1 (%2)\n")
                       .arg(rule.Above ? QStringLiteral("Maximum") : QStringLiteral("Minimum"),
                            CourseQuantityUnit(rule.Quantity));
    for (const ThresholdEvent& event : found.Events)
        text += QStringLiteral("%1  %2  %3 %4\n")
                    .arg(FormatFilmDateTime(event.Start, false).leftJustified(16),
                         FormatFilmDateTime(event.End, false).leftJustified(16),
                         CliNumber(event.Hours).leftJustified(11), CliNumber(event.Extreme));
    text += QStringLiteral("Total hours: %1\n").arg(CliNumber(found.TotalHours));
    return text;
}

int runEvents(const QStringList& arguments) {
    const EventsRequest request = parseArguments(arguments);
    const CliFilm film = OpenCliFilm(request.course.film);
    const TElementCourse course = CollectCliCourse(film, request.course);
    const ThresholdEvents found = ThresholdEvents::Find(course.Steps(), request.rule);
    const QByteArray out =
        request.course.json ? QJsonDocument(eventsJson(found)).toJson(QJsonDocument::Compact) + '\n'
                            : eventsText(found, request.rule).toUtf8();
    std::fwrite(out.constData(), 1, out.size(), stdout);
    return 0;
}

const CliCommandRegistration registration({
    kCommand,
    QStringLiteral("FILM (--element I | --depth CM) --quantity temperature|humidity|watercontent "
                   "(--above X | --below X) [--min-hours H] [--json]"),
    runEvents,
    QStringLiteral("Lists the periods in which a quantity at one element stays above (or below) "
                   "a threshold for at least a number of hours: start, end, hours and the "
                   "extreme value, then the total hours. Each stored step lasts until the next "
                   "one; the last one a time step."),
    CourseJobHelp({
        {QStringLiteral("--quantity Q"),
         QStringLiteral("temperature (°C), humidity (relative, %) or watercontent (kg/m³)")},
        {QStringLiteral("--above X"),
         QStringLiteral("periods with values above X; a value equal to X ends a period")},
        {QStringLiteral("--below X"),
         QStringLiteral("periods with values below X; a value equal to X ends a period")},
        {QStringLiteral("--min-hours H"),
         QStringLiteral("drop periods shorter than H hours (default 0: keep every one)")},
        {QStringLiteral("--json"),
         QStringLiteral("one JSON object: Events (each Start, End in days since 1899-12-30, "
                        "Hours, Extreme) and TotalHours")},
    }),
});

} // namespace

} // namespace kinetra
