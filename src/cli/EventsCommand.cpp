/*
 * Lists the periods in which one quantity at one element stays above or below a threshold, as a
 * text table or as a record. runEvents parses the arguments once into an EventsRequest and then,
 * for each film, reads the element's course, lets ThresholdEvents::Find pick the periods and
 * formats them. The search rule and the output options are shared by all films of a run, so a
 * usage error shows before the first film is read.
 */
#include "cli/CliApp.h"
#include "cli/CliCourse.h"
#include "cli/CliOutput.h"

#include "assessment/ThresholdEvents.h"
#include "common/FilmDisplay.h"

namespace kinetra {

namespace {

const QString kCommand = QStringLiteral("events");

struct EventsRequest {
    CourseJobOptions course;
    ThresholdRule rule;
    CliOutputOptions output;
};

// Has to accept the same words that quantityWord gives back and eventsOptions offers, so a new
// quantity means a change in all three.
CourseQuantity parseQuantity(const QString& name) {
    if (name == u"temperature")
        return CourseQuantity::Temperature;
    if (name == u"humidity")
        return CourseQuantity::RelativeHumidity;
    if (name == u"watercontent")
        return CourseQuantity::WaterContent;
    throw UsageError(
        QStringLiteral("quantity \"%1\" is none of temperature, humidity, watercontent").arg(name));
}

EventsRequest parseArguments(const TCliArguments& arguments) {
    EventsRequest request;
    request.course = ParseCourseOptions(arguments, true);
    request.output = ParseTextOutputOptions(arguments);
    const std::optional<QString> quantity = arguments.Value(QStringLiteral("--quantity"));
    if (!quantity)
        throw UsageError(QStringLiteral("no --quantity given"));
    request.rule.Quantity = parseQuantity(*quantity);
    const std::optional<double> above = CourseNumber(arguments, QStringLiteral("--above"));
    const std::optional<double> below = CourseNumber(arguments, QStringLiteral("--below"));
    // Equal means both or neither were given, and both cases are refused. The test asks for
    // presence and not for a value, so --above 0 is a proper threshold.
    if (above.has_value() == below.has_value())
        throw UsageError(QStringLiteral("give either --above or --below"));
    request.rule.Above = above.has_value();
    // Just one of the two holds a value here, so the final 0 is never used: --below 80 gives Above
    // = false and Threshold = 80.
    request.rule.Threshold = above.value_or(below.value_or(0));
    // Without the option the minimum is 0, which keeps every period however short.
    request.rule.MinimumHours = CourseNumber(arguments, QStringLiteral("--min-hours")).value_or(0);
    if (request.rule.MinimumHours < 0)
        throw UsageError(QStringLiteral("--min-hours must not be negative"));
    return request;
}

const char* quantityWord(CourseQuantity quantity) {
    // Has no default case, so a compiler that warns about unhandled enumerators can point here
    // when one is added. The return after the switch serves values outside the enumeration.
    switch (quantity) {
    case CourseQuantity::Temperature:
        return "temperature";
    case CourseQuantity::RelativeHumidity:
        return "humidity";
    case CourseQuantity::WaterContent:
        return "watercontent";
    }
    return "";
}

TCliRecord eventsRecord(const QString& path, const TElementCourse& course,
                        const EventsRequest& request, const ThresholdEvents& found) {
    TCliList events;
    for (const ThresholdEvent& event : found.Events)
        events.push_back(TCliRecord()
                             .SetDate(QStringLiteral("Start"), event.Start)
                             .SetDate(QStringLiteral("End"), event.End)
                             .Set(QStringLiteral("Hours"), event.Hours)
                             // A film value: its shortest text as a single.
                             .Set(QStringLiteral("Extreme"), TCliValue::Single(event.Extreme)));
    // CourseRecord supplies the inputs at the front; the rule and the results are added behind
    // them.
    TCliRecord record = CourseRecord(path, course, request.course);
    // The threshold's key is itself part of the answer: the record holds either Above or Below,
    // never both.
    record.Set(QStringLiteral("Quantity"), QString::fromLatin1(quantityWord(request.rule.Quantity)))
        .Set(request.rule.Above ? QStringLiteral("Above") : QStringLiteral("Below"),
             request.rule.Threshold)
        .Set(QStringLiteral("MinimumHours"), request.rule.MinimumHours)
        .Set(QStringLiteral("Unit"), CourseQuantityUnit(request.rule.Quantity))
        .Set(QStringLiteral("TotalHours"), found.TotalHours)
        .SetRows(QStringLiteral("Events"), std::move(events));
    return record;
}

QString eventsText(const ThresholdEvents& found, const ThresholdRule& rule) {
    // The header's spacing matches the padding of the rows: dates are filled to 16 characters plus
    // two spaces, which makes 18, and hours to 11 plus one, which makes 12. The extreme is the
    // highest value for a rule above the threshold and the lowest for one below.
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

int runEvents(const TCliArguments& arguments) {
    const EventsRequest request = parseArguments(arguments);
    // The lambda holds references to locals of runEvents, so it must not be kept beyond this call.
    return RunForEachFilm(arguments, request.output, [&](const QString& path) {
        const TElementCourse course = ReadCliCourse(arguments, path, request.course).course;
        const ThresholdEvents found = ThresholdEvents::Find(course.Steps(), request.rule);
        CliFilmResult result;
        // Fills one of the two results, by the output form the user chose.
        if (request.output.Machine())
            result.record = eventsRecord(path, course, request, found);
        else
            result.text = eventsText(found, request.rule).toUtf8();
        return result;
    });
}

std::vector<CliOption> eventsOptions() {
    // The listed words for --quantity are a copy of what parseQuantity accepts.
    std::vector<CliOption> options = CourseJobHelp(
        {
            {QStringLiteral("--quantity Q"),
             QStringLiteral("temperature (°C), humidity (relative, %) or watercontent (kg/m³)"),
             {QStringLiteral("temperature"), QStringLiteral("humidity"),
              QStringLiteral("watercontent")}},
            {QStringLiteral("--above X"),
             QStringLiteral("periods with values above X; a value equal to X ends a period")},
            {QStringLiteral("--below X"),
             QStringLiteral("periods with values below X; a value equal to X ends a period")},
            {QStringLiteral("--min-hours H"),
             QStringLiteral("drop periods shorter than H hours (default 0: keep every one)")},
            AbsoluteYearsHelp(),
        },
        true);
    return WithOutputOptions(std::move(options), QStringLiteral("the file the text is written to"));
}

// Built during static initialisation, where it reads kCommand; that string must therefore stay
// defined above it.
const CliCommandRegistration registration({
    kCommand,
    QStringLiteral(
        "FILM... (--element I | --depth CM) --quantity temperature|humidity|watercontent "
        "(--above X | --below X) [--min-hours H] [--from D] [--to D] "
        "[--absolute-years] ") +
        OutputUsage(),
    runEvents,
    QStringLiteral("Lists the periods in which a quantity at one element stays above (or below) "
                   "a threshold for at least a number of hours: start, end, hours and the "
                   "extreme value, then the total hours. Each stored step lasts until the next "
                   "one; the last one a time step. The record: the inputs, TotalHours and "
                   "Events (Start, End, Hours, Extreme; one CSV line each)."),
    eventsOptions(),
});

} // namespace

} // namespace kinetra
