/*
 * Follows a film while it is being written and prints its steps as text or as JSON lines. runWatch
 * prints what the film already holds, then leaves the waiting to WatchCliFilm, whose callback
 * prints whatever has come since. StepPrinter carries the state between these calls: the last step
 * printed and the number of restarts. When the film is replaced, Restart must run before the next
 * PrintNewSteps, or the first steps of the new run would count as printed. PrintEnd writes the
 * closing line, in quiet mode too.
 */
#include "cli/CliApp.h"
#include "cli/CliCourse.h"
#include "cli/CliRecord.h"
#include "cli/CliWatch.h"

#include "common/FilmCalendar.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace kinetra {

namespace {

// At most one of element and depthCm is set. With neither, the output gives the smallest and
// largest value over the elements.
struct WatchRequest {
    QString film;
    std::optional<int> element; // none: the spread over the elements
    std::optional<double> depthCm;
    bool jsonLines = false;
    bool quiet = false;
    bool absoluteYears = false;
    double idleSeconds = kDefaultIdleSeconds;
};

WatchRequest parseArguments(const TCliArguments& arguments) {
    WatchRequest request;
    request.film = arguments.Single(QStringLiteral("film"));
    if (const std::optional<QString> text = arguments.Value(QStringLiteral("--element"))) {
        bool ok = false;
        // The value is stored before it is checked; a bad text throws just below, so a request
        // that is returned never holds it.
        request.element = text->toInt(&ok);
        if (!ok || *request.element < 0)
            throw UsageError(QStringLiteral("element \"%1\" is no element number").arg(*text));
    }
    request.depthCm = CourseNumber(arguments, QStringLiteral("--depth"));
    if (request.element && request.depthCm)
        throw UsageError(QStringLiteral("give --element or --depth, not both"));
    if (const std::optional<QString> format = arguments.Value(QStringLiteral("--format"))) {
        if (*format != u"jsonl" && *format != u"text")
            throw UsageError(QStringLiteral("format \"%1\" is none of text, jsonl").arg(*format));
        // Without --format the flag keeps its default and the output is text.
        request.jsonLines = *format == u"jsonl";
    }
    if (const std::optional<double> idle = CourseNumber(arguments, QStringLiteral("--idle"))) {
        // Zero is accepted; only a negative time is refused.
        if (*idle < 0)
            throw UsageError(QStringLiteral("--idle must not be negative"));
        request.idleSeconds = *idle;
    }
    // Quiet comes from the verbosity set for the whole program, not from an option of this
    // command.
    request.quiet = CurrentCliVerbosity() == CliVerbosity::Quiet;
    request.absoluteYears = arguments.Has(QStringLiteral("--absolute-years"));
    return request;
}

struct Spread {
    double minimum = 0;
    double maximum = 0;
};

// The spread of one of the three element quantities (offset 0 temperature, 1 water content, 2
// relative humidity) over the elements.
Spread spreadOf(const TFilmDataSource& source, int offset) {
    // The bounds start reversed so that the first value replaces both: after 3 and then 5 the
    // spread is 3 to 5. With no elements the reversed bounds are returned as they are.
    Spread spread{1e300, -1e300};
    for (int i = 0; i < source.ElementCount; ++i) {
        // Element 1 with offset 2 reads slot 16 + 3 + 2 = 21, its relative humidity.
        const double v = source.Values[kFilmHeaderSlots + 3 * i + offset];
        spread.minimum = std::min(spread.minimum, v);
        spread.maximum = std::max(spread.maximum, v);
    }
    return spread;
}

// The index in both arrays is the offset of the quantity within an element's three values, so
// their order must match that layout. The names are also the keys of the JSON output; changing one
// breaks the scripts that read it.
const char* const kQuantities[3] = {"Temperature", "WaterContent", "RelativeHumidity"};
const char* const kUnits[3] = {"°C", "kg/m³", "%"};

// The shape of the record depends on element. With one, each quantity is a plain number and
// Element is set; without, each quantity is a nested record of Minimum and Maximum.
TCliRecord stepRecord(const TFilmDataSource& source, int step, const std::optional<int>& element) {
    TCliRecord record;
    record.Set(QStringLiteral("Step"), step)
        .Set(QStringLiteral("Hours"), TCliValue::Single(source.Values[kSlotTime]))
        .SetDate(QStringLiteral("Date"), source.CurrentDate());
    if (element)
        record.Set(QStringLiteral("Element"), *element);
    for (int q = 0; q < 3; ++q) {
        const QString name = QString::fromLatin1(kQuantities[q]);
        if (element) {
            record.Set(name, TCliValue::Single(source.Values[kFilmHeaderSlots + 3 * *element + q]));
            continue;
        }
        const Spread spread = spreadOf(source, q);
        TCliRecord range;
        range.Set(QStringLiteral("Minimum"), TCliValue::Single(spread.minimum))
            .Set(QStringLiteral("Maximum"), TCliValue::Single(spread.maximum));
        record.Set(name, std::move(range));
    }
    return record;
}

QString stepText(const TFilmDataSource& source, int step, const std::optional<int>& element) {
    // The first arg call fills %1 and %2 in one pass, and the second fills the lowest marker left,
    // %3. The order of the calls therefore matters.
    QString text = QStringLiteral("%1  %2 h  step %3")
                       .arg(CliDateText(source.CurrentDate()), CliNumber(source.Values[kSlotTime]))
                       .arg(step);
    for (int q = 0; q < 3; ++q) {
        const QString name = QString::fromLatin1(kQuantities[q]);
        // The same choice as in stepRecord, so text and JSON report the same slots: one value for
        // a chosen element, otherwise the lowest and highest joined by two dots.
        if (element) {
            text += QStringLiteral("  %1 %2 %3")
                        .arg(name, CliNumber(source.Values[kFilmHeaderSlots + 3 * *element + q]),
                             QString::fromUtf8(kUnits[q]));
            continue;
        }
        const Spread spread = spreadOf(source, q);
        text += QStringLiteral("  %1 %2..%3 %4")
                    .arg(name, CliNumber(spread.minimum), CliNumber(spread.maximum),
                         QString::fromUtf8(kUnits[q]));
    }
    return text;
}

// Keeps a reference to the request, which has to outlive the printer; runWatch declares the
// request first.
class StepPrinter {
public:
    explicit StepPrinter(const WatchRequest& request)
        : m_request(request) {}

    // Prints the steps after the last one printed, up to the last whole step the film holds.
    void PrintNewSteps(TFilmDataSource& source, const std::optional<int>& element) {
        // Starts behind the last step printed: after steps 0 to 4, a film whose LastStep has grown
        // to 7 goes on with 5, 6 and 7. If nothing was added the loop does not run.
        for (int step = m_printed + 1; step <= source.LastStep; ++step) {
            if (step == m_printed + 1) {
                // GoToStep returns the step it reached. On any other number the printing stops
                // with m_printed unchanged, so the next call tries the same step again.
                if (source.GoToStep(step) != step)
                    return; // forward play ends before: past the film's stated end
            } else if (source.AtLimit(false)) {
                return;
            } else {
                source.Next();
            }
            // Advanced in quiet mode as well, because PrintEnd derives the number of steps from
            // it.
            m_printed = step;
            if (!m_request.quiet)
                line(m_request.jsonLines ? stepRecord(source, step, element).Json()
                                         : stepText(source, step, element).toUtf8());
        }
    }

    // A new run: its steps are printed from its first one on.
    void Restart() {
        // -1 makes the next PrintNewSteps begin at step 0. Both members change before the test for
        // quiet, so the closing record counts a restart that was not announced.
        m_printed = -1;
        ++m_restarts;
        if (m_request.quiet)
            return;
        line(m_request.jsonLines ? QByteArrayLiteral("{\"Restarted\":true}")
                                 : QByteArrayLiteral("restarted: the film was written anew"));
    }

    void PrintEnd(TFilmDataSource& source, CliWatchEnd end) {
        // The smaller of the two, so that the hours held never exceed the total: a last step at
        // 101 h in a film of 100 h is reported as 100.
        const double held = std::min(source.LastStepHours(), source.TotalHours);
        const bool complete = end == CliWatchEnd::Complete;
        if (m_request.jsonLines) {
            TCliRecord record;
            // Steps count from 0, so a last step of 9 makes 10 steps; with nothing printed, -1 + 1
            // gives 0. After a restart the count covers the new run alone, while Restarts covers
            // the whole watch.
            record
                .Set(QStringLiteral("End"),
                     complete ? QStringLiteral("complete") : QStringLiteral("idle"))
                .Set(QStringLiteral("Steps"), m_printed + 1)
                .Set(QStringLiteral("HeldHours"), held)
                .Set(QStringLiteral("TotalHours"), source.TotalHours)
                .Set(QStringLiteral("Restarts"), m_restarts);
            line(record.Json());
            return;
        }
        line((complete ? QStringLiteral("complete: %1 steps, %2 of %3 hours")
                       : QStringLiteral("no new step for %4 s: %1 steps, %2 of %3 hours"))
                 .arg(m_printed + 1)
                 .arg(CliNumber(held), CliNumber(source.TotalHours),
                      CliNumber(m_request.idleSeconds))
                 .toUtf8());
    }

private:
    static void line(const QByteArray& text) {
        // Text and line end are flushed together. Towards a pipe stdout is normally buffered in
        // blocks, and without the flush a reader would wait until a block is full.
        std::fwrite(text.constData(), 1, text.size(), stdout);
        std::fputc('\n', stdout);
        // A script reads every step as it comes.
        std::fflush(stdout);
    }

    const WatchRequest& m_request;
    // The last step printed in the current run, or -1 for none.
    int m_printed = -1;
    int m_restarts = 0;
};

int runWatch(const TCliArguments& arguments) {
    const WatchRequest request = parseArguments(arguments);
    const QString& path = request.film;
    // A film still being written normally holds fewer hours than it states, hence the quiet
    // setting for the warning about them.
    CliFilm film = OpenCliFilm(path, request.absoluteYears, CliHeldWarning::Quiet);
    // Called anew before each round of printing: a film that was replaced may have other elements,
    // and the same depth may then fall into another one.
    const auto elementOf = [&](const TFilmDataSource& source) -> std::optional<int> {
        if (!request.element && !request.depthCm)
            return std::nullopt;
        CourseJobOptions position;
        position.element = request.element;
        position.depthCm = request.depthCm;
        return CourseElement(source, position, path);
    };
    StepPrinter printer(request);
    // Prints the steps already there before the waiting starts; the callback only sees later
    // growth.
    printer.PrintNewSteps(*film.source, elementOf(*film.source));
    const CliWatchEnd end = WatchCliFilm(
        film, path, request.absoluteYears, request.idleSeconds, [&](TFilmGrowth growth) {
            // Suppose ten steps were printed and the new film holds three: without the reset the
            // loop in PrintNewSteps would start at 10 and print none of them.
            if (growth == TFilmGrowth::Replaced)
                printer.Restart();
            printer.PrintNewSteps(*film.source, elementOf(*film.source));
        });
    printer.PrintEnd(*film.source, end);
    // The status is 0 for both ends, complete and idle. A script tells them apart by the last
    // line.
    return 0;
}

// The 300 seconds in the help of --idle are written out there, while the value in use is
// kDefaultIdleSeconds; the two have to change together.
const CliCommandRegistration registration({
    QStringLiteral("watch"),
    QStringLiteral("FILM [--element I | --depth CM] [--format text|jsonl] [--idle S] "
                   "[--absolute-years]"),
    runWatch,
    QStringLiteral("Prints every whole step of a film that a simulation is writing, from its "
                   "first one, each new one as it arrives: the element's values, or the spread "
                   "of each quantity over the elements. Ends when the film holds the hours it "
                   "states, or has not grown for the idle time. A film written anew (a new run) "
                   "is announced and printed again from its start. -q prints only the last line."),
    {
        FilmArgumentHelp(),
        {QStringLiteral("--element I"),
         QStringLiteral("the element I, counted from 0 at surface 1")},
        {QStringLiteral("--depth CM"),
         QStringLiteral("the element whose span holds the depth CM (cm from surface 1)")},
        {QStringLiteral("--format text|jsonl"),
         QStringLiteral("one line of text per step (default), or one JSON object per line"),
         {QStringLiteral("text"), QStringLiteral("jsonl")}},
        {QStringLiteral("--idle S"),
         QStringLiteral("end after S seconds without a new step (default 300)")},
        AbsoluteYearsHelp(),
    },
});

} // namespace

} // namespace kinetra
