/*
 * Registers the "values" command, which reports a single time step of one or more films, as text
 * or as a record. runValues parses the arguments once and gives RunForEachFilm a callback to
 * valuesOf, so a usage error in them ends the command before a film is opened. valuesOf opens the
 * film or the difference of two, moves its source to the wanted step and only then reads Values
 * and CurrentDate, since both belong to the step the source stands on. Text and record draw on the
 * same Values: header slots first, then three values per element, then two per interface.
 */
#include "cli/CliApp.h"
#include "cli/CliFilm.h"
#include "cli/CliOutput.h"

#include "common/FilmCalendar.h"
#include "common/FilmDisplay.h"

#include <cstdio>
#include <optional>

namespace kinetra {

namespace {

// Entry i labels film.Values[i], so the order here must follow the header slots. A name too many
// does not compile, but a name too few would leave a null pointer at the end and print an empty
// label.
const char* const kHeaderSlotNames[kFilmHeaderSlots] = {
    "Time (h)",
    "Convergence indicator",
    "TKrit",
    "TNorm",
    "FKrit",
    "FNorm",
    "RAng",
    "RIst",
    "Radiation side 1 (W/m²)",
    "Radiation side 2 (W/m²)",
    "Rain side 1 (mm/h)",
    "Rain side 2 (mm/h)",
    "Air temperature side 1 (°C)",
    "Air temperature side 2 (°C)",
    "Relative humidity side 1 (%)",
    "Relative humidity side 2 (%)",
};

// Once parseArguments has returned, exactly one of step and date is set. valuesOf relies on this
// when it reads date without a check.
struct ValuesRequest {
    std::optional<int> step;
    std::optional<double> date; // days since 1899-12-30, as shown
    bool absoluteYears = false;
    CliOutputOptions output;
    // Empty when no second film is given; valuesOf chooses between the two ways of opening by
    // that.
    QString minus; // film B: the values of FILM − B
    // Read only together with minus.
    TDepthAlignment align = TDepthAlignment::Inside;
};

ValuesRequest parseArguments(const TCliArguments& arguments) {
    ValuesRequest request;
    request.absoluteYears = arguments.Has(QStringLiteral("--absolute-years"));
    if (const std::optional<QString> text = arguments.Value(QStringLiteral("--step"))) {
        bool ok = false;
        const int step = text->toInt(&ok);
        // toInt also clears ok for a number too large for an int, so an overflowing step is
        // refused like a word.
        if (!ok || step < 0)
            throw UsageError(QStringLiteral("step \"%1\" is no step number").arg(*text));
        request.step = step;
    }
    if (const std::optional<QString> text = arguments.Value(QStringLiteral("--date")))
        request.date = ParseCliDate(QStringLiteral("--date"), *text);
    // The two sides are equal when both options are given and when neither is, so this one
    // comparison refuses both cases.
    if (request.step.has_value() == request.date.has_value())
        throw UsageError(QStringLiteral("give either --step or --date"));
    request.minus = arguments.Value(QStringLiteral("--minus")).value_or(QString());
    if (const std::optional<QString> align = arguments.Value(QStringLiteral("--align")))
        request.align = ParseCliAlignment(*align);
    request.output = ParseTextOutputOptions(arguments);
    return request;
}

// What a film of differences adds: the differences of the derived quantities.
QString differenceText(const TFilmDifference& film) {
    QString text = QStringLiteral("Differences %1; temperatures in K\n"
                                  "Element  Dewpoint (K)  Vapour pressure (hPa)  Mass percent\n")
                       .arg(film.Caption());
    // Water content is the second of an element's three values, hence the + 1. Over the density
    // and times 100 it becomes mass percent: a difference of 5 in an element of density 500 gives
    // 1. Without mass percent a dash keeps the column filled.
    for (int i = 0; i < film.ElementCount; ++i)
        text +=
            QStringLiteral("  %1 %2 %3 %4\n")
                .arg(QString::number(i).leftJustified(6),
                     CliNumber(film.Values[film.DewpointSlot(i)]).leftJustified(13),
                     CliNumber(film.Values[film.VapourPressureSlot(i)]).leftJustified(22),
                     film.HasMassPercent() ? CliNumber(film.Values[kFilmHeaderSlots + 3 * i + 1] *
                                                       100.0 / film.ElementDensity[i])
                                           : QStringLiteral("-"));
    return text;
}

QString valuesText(const TFilmDataSource& film, int step, bool absoluteYears) {
    // A negative step stands for an unknown number and prints as "?". The date comes from the
    // source and is shown in either case.
    QString text = QStringLiteral("Step %1, %2\n")
                       .arg(step >= 0 ? QString::number(step) : QStringLiteral("?"),
                            FormatFilmDateTime(film.CurrentDate(), absoluteYears));
    for (int slot = 0; slot < kFilmHeaderSlots; ++slot)
        text += QStringLiteral("  %1 %2\n")
                    .arg(QString::fromUtf8(kHeaderSlotNames[slot]).leftJustified(30),
                         CliNumber(film.Values[slot]));
    text += QStringLiteral(
        "Element  Centre (cm)  Temperature (°C)  Water content (kg/m³)  Humidity (%)\n");
    for (int i = 0; i < film.ElementCount; ++i) {
        // The three values of an element lie side by side behind the 16 header slots: element 2
        // has its temperature in slot 22, water content in 23 and humidity in 24.
        const int slot = kFilmHeaderSlots + 3 * i;
        text += QStringLiteral("  %1 %2 %3 %4 %5\n")
                    .arg(QString::number(i).leftJustified(6),
                         CliNumber(film.Centres[i]).leftJustified(12),
                         CliNumber(film.Values[slot]).leftJustified(17),
                         CliNumber(film.Values[slot + 1]).leftJustified(22),
                         CliNumber(film.Values[slot + 2]));
    }
    // The source arrives as the common base type, so the cast decides whether the table of
    // differences is added; for a plain film it gives null.
    if (const auto* difference = dynamic_cast<const TFilmDifference*>(&film))
        text += differenceText(*difference);
    text += QStringLiteral("Interface  Heat flux (W/m²)  Moisture flux (kg/(m²·s))\n");
    // The loop includes LayerCount because n layers have n + 1 interfaces, both surfaces counted:
    // three layers give rows 0 to 3.
    for (int k = 0; k <= film.LayerCount; ++k) {
        const int slot = film.InterfaceSlot(k);
        text += QStringLiteral("  %1 %2 %3\n")
                    .arg(QString::number(k).leftJustified(8),
                         CliNumber(film.Values[slot]).leftJustified(17),
                         CliNumber(film.Values[slot + 1]));
    }
    return text;
}

CliFilmResult valuesOf(const QString& path, const ValuesRequest& request) {
    const CliFilm film =
        request.minus.isEmpty()
            ? OpenCliFilm(path, request.absoluteYears)
            : OpenCliDifference(path, request.minus, {request.align, request.absoluteYears});
    // A reference into film, which therefore has to live until the result is filled.
    TFilmDataSource& source = *film.source;
    int step = 0;
    // With --step the number is known beforehand. With --date it must be read back from the
    // source, and only after the seek has moved it.
    if (request.step) {
        GoToCliStep(source, *request.step, path);
        step = *request.step;
    } else {
        SeekCliDate(source, *request.date, path);
        step = CliFilmStep(source);
    }
    CliFilmResult result;
    // Only one half of the result is filled: the text here, or the record below.
    if (!request.output.Machine()) {
        result.text = valuesText(source, step, request.absoluteYears).toUtf8();
        return result;
    }
    // All slots go out in the order of the source, so a reader of the record finds them by the
    // same slot arithmetic as valuesText.
    TCliList values;
    for (float v : source.Values)
        values.push_back(TCliValue::Single(v));
    // An unknown step is set as an empty value, so that no reader takes a negative number for a
    // step.
    result.record.Set(QStringLiteral("Film"), path)
        .Set(QStringLiteral("Step"), step >= 0 ? TCliValue(step) : TCliValue())
        .SetDate(QStringLiteral("CurrentDate"), source.CurrentDate())
        .Set(QStringLiteral("Hours"), TCliValue::Single(source.Values[kSlotTime]))
        .Set(QStringLiteral("Values"), std::move(values));
    return result;
}

int runValues(const TCliArguments& arguments) {
    const ValuesRequest request = parseArguments(arguments);
    return RunForEachFilm(arguments, request.output,
                          [&](const QString& path) { return valuesOf(path, request); });
}

// The third field of --align lists its permitted words; the shell completion is built from it as
// well.
std::vector<CliOption> valuesOptions() {
    std::vector<CliOption> options{
        FilmsArgumentHelp(),
        {QStringLiteral("--minus B"),
         QStringLiteral("the values of FILM minus film B, paired by date and depth (see diff); "
                        "after the usual layout Values hold the differences of dewpoint and "
                        "vapour pressure per element and of the air's vapour pressure on both "
                        "sides")},
        {QStringLiteral("--align inside|outside"),
         QStringLiteral("with --minus: depths counted from the interior surface (default) or "
                        "the exterior one"),
         {QStringLiteral("inside"), QStringLiteral("outside")}},
        {QStringLiteral("--step K"), QStringLiteral("the step K steps after the first")},
        {QStringLiteral("--date YYYY-MM-DDThh:mm"),
         QStringLiteral("the step shown at that date and time")},
        AbsoluteYearsHelp(),
    };
    return WithOutputOptions(std::move(options), QStringLiteral("the file the text is written to"));
}

// The object's constructor registers the command when the module is loaded, so nothing has to call
// into it. The summary describes the layout of the record and has to change together with
// valuesOf.
const CliCommandRegistration registration({
    QStringLiteral("values"),
    QStringLiteral("FILM... [--minus B [--align inside|outside]] (--step K | --date "
                   "YYYY-MM-DDThh:mm) [--absolute-years] ") +
        OutputUsage(),
    runValues,
    QStringLiteral("Prints the values of one time step: the step's climate and solver figures, "
                   "temperature, water content and humidity of every element, heat and moisture "
                   "flux at every layer interface. The record: Film, Step, CurrentDate, Hours "
                   "and Values (16 header slots, then temperature, water content and humidity "
                   "per element, then heat and moisture flux per interface)."),
    valuesOptions(),
});

} // namespace

} // namespace kinetra
