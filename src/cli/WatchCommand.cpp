#include "cli/CliApp.h"
#include "cli/CliCourse.h"
#include "cli/CliWatch.h"

#include "common/FilmCalendar.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace kinetra {

namespace {

const QString kCommand = QStringLiteral("watch");

struct WatchRequest {
    CourseJobOptions course; // without element and depth: the spread over the elements
    bool jsonLines = false;
    bool quiet = false;
    bool absoluteYears = false;
    double idleSeconds = kDefaultIdleSeconds;
};

WatchRequest parseArguments(const QStringList& arguments) {
    WatchRequest request;
    CourseJobOptions& course = request.course;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& word = arguments[i];
        if (word == u"--element") {
            const QString text = TakeCourseValue(kCommand, arguments, i);
            bool ok = false;
            course.element = text.toInt(&ok);
            if (!ok || *course.element < 0)
                throw UsageError(
                    QStringLiteral("%1: element \"%2\" is no element number").arg(kCommand, text));
        } else if (word == u"--depth") {
            course.depthCm =
                ParseCourseNumber(kCommand, word, TakeCourseValue(kCommand, arguments, i));
        } else if (word == u"--format") {
            const QString format = TakeCourseValue(kCommand, arguments, i);
            if (format != u"jsonl" && format != u"text")
                throw UsageError(QStringLiteral("%1: format \"%2\" is none of text, jsonl")
                                     .arg(kCommand, format));
            request.jsonLines = format == u"jsonl";
        } else if (word == u"--idle") {
            request.idleSeconds =
                ParseCourseNumber(kCommand, word, TakeCourseValue(kCommand, arguments, i));
            if (request.idleSeconds < 0)
                throw UsageError(QStringLiteral("%1: --idle must not be negative").arg(kCommand));
        } else if (word == u"-q") {
            request.quiet = true;
        } else if (word == u"--absolute-years") {
            request.absoluteYears = true;
        } else if (word.startsWith(u'-') || !course.film.isEmpty()) {
            throw UsageError(QStringLiteral("%1: unexpected argument \"%2\"").arg(kCommand, word));
        } else {
            course.film = word;
        }
    }
    if (course.film.isEmpty())
        throw UsageError(QStringLiteral("%1: no film given").arg(kCommand));
    if (course.element && course.depthCm)
        throw UsageError(QStringLiteral("%1: give --element or --depth, not both").arg(kCommand));
    return request;
}

struct Spread {
    double minimum = 0;
    double maximum = 0;
};

// The spread of one of the three element quantities (offset 0 temperature, 1 water content, 2
// relative humidity) over the elements.
Spread spreadOf(const TFilmDataSource& source, int offset) {
    Spread spread{1e300, -1e300};
    for (int i = 0; i < source.ElementCount; ++i) {
        const double v = source.Values[kFilmHeaderSlots + 3 * i + offset];
        spread.minimum = std::min(spread.minimum, v);
        spread.maximum = std::max(spread.maximum, v);
    }
    return spread;
}

const char* const kQuantities[3] = {"Temperature", "WaterContent", "RelativeHumidity"};
const char* const kUnits[3] = {"°C", "kg/m³", "%"};

QJsonObject stepJson(const TFilmDataSource& source, int step, const std::optional<int>& element) {
    const double date = source.CurrentDate();
    QJsonObject record{{QStringLiteral("Step"), step},
                       {QStringLiteral("Hours"), JsonFloat(source.Values[kSlotTime])},
                       {QStringLiteral("Date"), CliDateText(date)},
                       {QStringLiteral("DateValue"), JsonDouble(date)}};
    for (int q = 0; q < 3; ++q) {
        const QLatin1StringView name(kQuantities[q]);
        if (element) {
            record.insert(name, JsonFloat(source.Values[kFilmHeaderSlots + 3 * *element + q]));
            continue;
        }
        const Spread spread = spreadOf(source, q);
        record.insert(name,
                      QJsonObject{{QStringLiteral("Minimum"), JsonFloat(float(spread.minimum))},
                                  {QStringLiteral("Maximum"), JsonFloat(float(spread.maximum))}});
    }
    if (element)
        record.insert(QStringLiteral("Element"), *element);
    return record;
}

QString stepText(const TFilmDataSource& source, int step, const std::optional<int>& element) {
    QString text = QStringLiteral("%1  %2 h  step %3")
                       .arg(CliDateText(source.CurrentDate()), CliNumber(source.Values[kSlotTime]))
                       .arg(step);
    for (int q = 0; q < 3; ++q) {
        const QString name = QString::fromLatin1(kQuantities[q]);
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

class StepPrinter {
public:
    explicit StepPrinter(const WatchRequest& request)
        : m_request(request) {}

    // Prints the steps after the last one printed, up to the last whole step the film holds.
    void PrintNewSteps(TFilmDataSource& source, const std::optional<int>& element) {
        for (int step = m_printed + 1; step <= source.LastStep; ++step) {
            if (step == m_printed + 1) {
                if (source.GoToStep(step) != step)
                    return; // forward play ends before: past the film's stated end
            } else if (source.AtLimit(false)) {
                return;
            } else {
                source.Next();
            }
            m_printed = step;
            if (!m_request.quiet)
                line(m_request.jsonLines ? QJsonDocument(stepJson(source, step, element))
                                               .toJson(QJsonDocument::Compact)
                                         : stepText(source, step, element).toUtf8());
        }
    }

    // A new run: its steps are printed from its first one on.
    void Restart() {
        m_printed = -1;
        ++m_restarts;
        if (m_request.quiet)
            return;
        line(m_request.jsonLines ? QByteArrayLiteral("{\"Restarted\":true}")
                                 : QByteArrayLiteral("restarted: the film was written anew"));
    }

    void PrintEnd(TFilmDataSource& source, CliWatchEnd end) {
        const double held = std::min(source.LastStepHours(), source.TotalHours);
        const bool complete = end == CliWatchEnd::Complete;
        if (m_request.jsonLines) {
            line(QJsonDocument(
                     QJsonObject{{QStringLiteral("End"),
                                  complete ? QStringLiteral("complete") : QStringLiteral("idle")},
                                 {QStringLiteral("Steps"), m_printed + 1},
                                 {QStringLiteral("HeldHours"), JsonDouble(held)},
                                 {QStringLiteral("TotalHours"), JsonDouble(source.TotalHours)},
                                 {QStringLiteral("Restarts"), m_restarts}})
                     .toJson(QJsonDocument::Compact));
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
        std::fwrite(text.constData(), 1, text.size(), stdout);
        std::fputc('\n', stdout);
        // A script reads every step as it comes.
        std::fflush(stdout);
    }

    const WatchRequest& m_request;
    int m_printed = -1;
    int m_restarts = 0;
};

int runWatch(const QStringList& arguments) {
    const WatchRequest request = parseArguments(arguments);
    const QString& path = request.course.film;
    CliFilm film = OpenCliFilm(path, request.absoluteYears);
    const auto elementOf = [&request](const TFilmDataSource& source) -> std::optional<int> {
        if (!request.course.element && !request.course.depthCm)
            return std::nullopt;
        return CourseElement(source, request.course);
    };
    StepPrinter printer(request);
    printer.PrintNewSteps(*film.source, elementOf(*film.source));
    const CliWatchEnd end = WatchCliFilm(
        film, path, request.absoluteYears, request.idleSeconds, [&](TFilmGrowth growth) {
            if (growth == TFilmGrowth::Replaced)
                printer.Restart();
            printer.PrintNewSteps(*film.source, elementOf(*film.source));
        });
    printer.PrintEnd(*film.source, end);
    return 0;
}

const CliCommandRegistration registration({
    kCommand,
    QStringLiteral("FILM [--element I | --depth CM] [--format text|jsonl] [--idle S] [-q] "
                   "[--absolute-years]"),
    runWatch,
    QStringLiteral("Prints every whole step of a film that a simulation is writing, from its "
                   "first one, each new one as it arrives: the element's values, or the spread "
                   "of each quantity over the elements. Ends when the film holds the hours it "
                   "states, or has not grown for the idle time. A film written anew (a new run) "
                   "is announced and printed again from its start."),
    CourseJobHelp({
        {QStringLiteral("--format text|jsonl"),
         QStringLiteral("one line of text per step (default), or one JSON object per line")},
        {QStringLiteral("--idle S"),
         QStringLiteral("end after S seconds without a new step (default 300)")},
        {QStringLiteral("-q"), QStringLiteral("print only the final line")},
        {QStringLiteral("--absolute-years"),
         QStringLiteral("dates in the film's own years instead of the year 2001 the viewer shows")},
    }),
});

} // namespace

} // namespace kinetra
