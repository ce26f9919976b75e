/*
 * Prints what a film holds, such as its dates, layers, axes and grid, as aligned text or as a
 * record, and can first wait for a film that is still being written. runInfo opens each film,
 * calls waitUntilComplete when --wait is given, and only then reads the title and the held hours,
 * so the output describes the film as it stands after the wait. infoRecord and infoText present
 * the same film in two forms; both draw the axes from axesOf, so an axis added there appears in
 * each.
 */
#include "cli/CliApp.h"
#include "cli/CliFilm.h"
#include "cli/CliOutput.h"
#include "cli/CliWatch.h"

#include "common/FilmDisplay.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace kinetra {

namespace {

// Wraps the values as singles so that they print with the digits a float needs: 0.1f comes out as
// 0.1 and not as 0.10000000149011612.
TCliList singles(const std::vector<float>& values) {
    TCliList list;
    for (float v : values)
        list.push_back(TCliValue::Single(v));
    return list;
}

TCliRecord axisRecord(const TAxis& axis) {
    return TCliRecord()
        .Set(QStringLiteral("Minimum"), axis.Minimum)
        .Set(QStringLiteral("Maximum"), axis.Maximum)
        .Set(QStringLiteral("Increment"), axis.Increment);
}

// Holds a reference into the film and no copy, so a list of these must not outlive the film it was
// made from.
struct NamedAxis {
    const char* name;
    const TAxis& axis;
    const char16_t* unit;
};

// Also the source of the units in unitsRecord, so a name here becomes a key under both Axes and
// Units.
std::vector<NamedAxis> axesOf(const TFilmDataSource& film) {
    return {{"Position", film.PositionAxis, u"cm"},
            {"Temperature", film.TemperatureAxis, u"°C"},
            {"WaterContent", film.WaterContentAxis, u"kg/m³"},
            {"RelativeHumidity", film.HumidityAxis, u"%"},
            {"VapourPressure", film.VapourPressureAxis, u"hPa"}};
}

TCliRecord unitsRecord(const TFilmDataSource& film) {
    TCliRecord units;
    // The axes' units come first; the calls after the loop add those of values that have no axis.
    for (const NamedAxis& a : axesOf(film))
        units.Set(QLatin1StringView(a.name), QString::fromUtf16(a.unit));
    return units.Set(QStringLiteral("Hours"), QStringLiteral("h"))
        .Set(QStringLiteral("BulkDensity"), QStringLiteral("kg/m³"))
        .Set(QStringLiteral("HeatFlux"), QStringLiteral("W/m²"))
        .Set(QStringLiteral("MoistureFlux"), QStringLiteral("kg/(m²·s)"));
}

TCliRecord infoRecord(const QString& path, const TFilmDataSource& film, const QString& title,
                      double heldHours) {
    TCliList layers;
    for (const TFilmLayer& layer : film.Layers)
        layers.push_back(
            TCliRecord()
                .Set(QStringLiteral("Name"), layer.Name)
                .Set(QStringLiteral("Thickness"), TCliValue::Single(layer.Thickness))
                .Set(QStringLiteral("BulkDensity"), TCliValue::Single(layer.BulkDensity))
                .Set(QStringLiteral("ElementCount"), layer.ElementCount)
                .Set(QStringLiteral("Color"), qint64(layer.Color)));
    TCliRecord axes;
    for (const NamedAxis& a : axesOf(film))
        axes.Set(QLatin1StringView(a.name), axisRecord(a.axis));
    // These are the dates that --date takes, which follow --absolute-years, while StartDate is the
    // film's own field; the record gives both.
    const auto [first, last] = film.DateRange();
    TCliRecord record;
    // title and heldHours come in from runInfo, because the title belongs to the film's owner and
    // the hours may have been measured again after a wait.
    record.Set(QStringLiteral("Film"), path)
        .Set(QStringLiteral("FileName"), film.FileName)
        .Set(QStringLiteral("Title"), title)
        .Set(QStringLiteral("Location"), film.Location)
        .Set(QStringLiteral("Valid"), film.Valid)
        .Set(QStringLiteral("HasLayerData"), film.HasLayerData)
        .Set(QStringLiteral("ElementCount"), film.ElementCount)
        .Set(QStringLiteral("LayerCount"), film.LayerCount)
        .Set(QStringLiteral("LastStep"), film.LastStep)
        .Set(QStringLiteral("HeatFluxScale"), film.HeatFluxScale)
        .Set(QStringLiteral("MoistureFluxScale"), film.MoistureFluxScale)
        .SetDate(QStringLiteral("StartDate"), film.StartDate)
        .SetDate(QStringLiteral("FirstDate"), first)
        .SetDate(QStringLiteral("LastDate"), last)
        .Set(QStringLiteral("TotalHours"), film.TotalHours)
        .Set(QStringLiteral("HeldHours"), heldHours)
        .Set(QStringLiteral("TimeStep"), TCliValue::Single(film.TimeStep))
        .Set(QStringLiteral("Centres"), singles(film.Centres))
        .Set(QStringLiteral("Boundaries"), singles(film.Boundaries))
        .Set(QStringLiteral("ElementDensity"), singles(film.ElementDensity))
        .Set(QStringLiteral("Layers"), std::move(layers))
        .Set(QStringLiteral("Axes"), std::move(axes))
        .Set(QStringLiteral("Units"), unitsRecord(film));
    return record;
}

QString infoText(const TFilmDataSource& film, const QString& title, double heldHours) {
    QString text;
    // Pads labels to 22 characters so that the values line up. An empty label, as used for the
    // warning on held hours, puts the value under the one above.
    const auto line = [&](const QString& label, const QString& value) {
        text += label.leftJustified(22) + value + u'\n';
    };
    line(QStringLiteral("File:"), film.FileName);
    line(QStringLiteral("Title:"), title);
    line(QStringLiteral("Location:"), film.Location);
    // Steps count from 0, so a last step of 8759 means 8760 steps.
    line(QStringLiteral("Steps:"),
         QStringLiteral("%1 (last step %2)").arg(film.LastStep + 1).arg(film.LastStep));
    line(QStringLiteral("Start:"),
         QStringLiteral("%1 (%2 days since 1899-12-30)")
             .arg(FormatFilmDateTime(film.StartDate, true), CliNumber(film.StartDate)));
    // The dates the other commands' --date takes, with the same --absolute-years.
    const auto [first, last] = film.DateRange();
    line(QStringLiteral("Dates (--date):"),
         QStringLiteral("%1 to %2").arg(CliDateText(first), CliDateText(last)));
    line(QStringLiteral("Total hours:"), CliNumber(film.TotalHours));
    // A film still being written (or a cut copy) ends early; it opens all the same.
    if (const QString held = HeldHoursWarning(film, heldHours); !held.isEmpty())
        line(QString(), held);
    line(QStringLiteral("Time step:"), CliNumber(film.TimeStep) + QStringLiteral(" h"));
    line(QStringLiteral("Heat flux scale:"),
         CliNumber(film.HeatFluxScale) + QStringLiteral(" W/m²"));
    line(QStringLiteral("Moisture flux scale:"),
         CliNumber(film.MoistureFluxScale) + QStringLiteral(" kg/(m²·s)"));
    line(QStringLiteral("Layer data:"),
         film.HasLayerData ? QStringLiteral("yes") : QStringLiteral("no"));
    line(QStringLiteral("Elements:"), QString::number(film.ElementCount));
    line(QStringLiteral("Layers:"), QString::number(film.LayerCount));
    // Goes by LayerCount and indexes Layers with it, so the film must hold at least that many
    // layers.
    for (int k = 0; k < film.LayerCount; ++k) {
        const TFilmLayer& layer = film.Layers[k];
        // The layer number shown starts at 1. The colour is padded to eight hexadecimal digits, so
        // 255 prints as 0x000000ff.
        text += QStringLiteral("  %1  %2  %3 cm  %4 kg/m³  %5 elements  colour 0x%6\n")
                    .arg(k + 1)
                    .arg(layer.Name, CliNumber(layer.Thickness), CliNumber(layer.BulkDensity))
                    .arg(layer.ElementCount)
                    .arg(layer.Color, 8, 16, QChar(u'0'));
    }
    text += QStringLiteral("Axes (minimum, maximum, increment):\n");
    for (const NamedAxis& a : axesOf(film))
        text += QStringLiteral("  %1 %2 %3 %4\n")
                    .arg(QString::fromLatin1(a.name).leftJustified(17), CliNumber(a.axis.Minimum),
                         CliNumber(a.axis.Maximum), CliNumber(a.axis.Increment));
    text += QStringLiteral("Elements (centre cm, boundaries cm, bulk density kg/m³):\n");
    // Element i lies between boundaries i and i + 1, so Boundaries needs one entry more than there
    // are elements: 3 elements have 4 boundaries.
    for (int i = 0; i < film.ElementCount; ++i)
        text += QStringLiteral("  %1  %2  %3 .. %4  %5\n")
                    .arg(i)
                    .arg(CliNumber(film.Centres[i]), CliNumber(film.Boundaries[i]),
                         CliNumber(film.Boundaries[i + 1]), CliNumber(film.ElementDensity[i]));
    return text;
}

// Accepts 0 but no negative number, since waitUntilComplete uses -1 to mean that there is no
// limit.
double waitSeconds(const QString& text) {
    bool ok = false;
    const double seconds = text.toDouble(&ok);
    if (!ok || seconds < 0)
        throw UsageError(QStringLiteral("--idle \"%1\" is no number of seconds").arg(text));
    return seconds;
}

// A film that states its end is complete when it holds it (waiting for ever unless given an idle
// time); one that states none once it stopped growing.
void waitUntilComplete(CliFilm& film, const QString& path, bool absoluteYears,
                       std::optional<double> idleSeconds) {
    const bool statesEnd = film.source->StatesItsEnd();
    // A time given by the user wins for both kinds of film. Otherwise -1 leaves the wait without
    // limit for a film that states its end, and the default ends it for one that does not.
    const double idle = idleSeconds.value_or(statesEnd ? -1 : kDefaultIdleSeconds);
    // For a film without a stated end, growth that stops is the normal finish, so whatever ended
    // the watch counts as success. A film that states its end passes only when the watch reports
    // it complete.
    if (WatchCliFilm(film, path, absoluteYears, idle, {}) == CliWatchEnd::Complete || !statesEnd)
        return;
    // Taken after WatchCliFilm, which gets film as a non-const reference, so the message describes
    // the film as the wait left it.
    TFilmDataSource& source = *film.source;
    // The smaller of the two figures is shown, so the text cannot claim more hours than the film
    // states: a last step at 8761 of 8760 hours reads as 8760.
    throw CliError(QStringLiteral("%1: not complete, no new step for %2 s (holds %3 of %4 hours)")
                       .arg(path, CliNumber(idle),
                            CliNumber(std::min(source.LastStepHours(), source.TotalHours)),
                            CliNumber(source.TotalHours)));
}

int runInfo(const TCliArguments& arguments) {
    const CliOutputOptions output = ParseTextOutputOptions(arguments);
    const bool absoluteYears = arguments.Has(QStringLiteral("--absolute-years"));
    const bool wait = arguments.Has(QStringLiteral("--wait"));
    // Stays empty unless --idle is given, which keeps "not given" apart from 0 seconds.
    std::optional<double> idleSeconds;
    if (const std::optional<QString> idle = arguments.Value(QStringLiteral("--idle")))
        idleSeconds = waitSeconds(*idle);
    // Checked before a film is opened, so a misplaced --idle fails at once.
    if (idleSeconds && !wait)
        throw UsageError(QStringLiteral("--idle goes with --wait"));
    return RunForEachFilm(arguments, output, [&](const QString& path) {
        // With --wait a film that ends early is the expected case at this point, so the warning is
        // held back.
        CliFilm film =
            OpenCliFilm(path, absoluteYears, wait ? CliHeldWarning::Quiet : CliHeldWarning::Say);
        if (wait)
            waitUntilComplete(film, path, absoluteYears, idleSeconds);
        const QString title = film.owner->Title();
        // Measured again after waiting: the film has grown since it was opened.
        const double held = wait ? film.source->HeldHours() : film.heldHours;
        CliFilmResult result;
        if (output.Machine())
            result.record = infoRecord(path, *film.source, title, held);
        else
            result.text = infoText(*film.source, title, held).toUtf8();
        return result;
    });
}

std::vector<CliOption> infoOptions() {
    // The default of 300 seconds in the help repeats kDefaultIdleSeconds by hand; the two have to
    // change together.
    std::vector<CliOption> options{
        FilmsArgumentHelp(),
        AbsoluteYearsHelp(),
        {QStringLiteral("--wait"),
         QStringLiteral("a film a simulation still writes: wait until it holds the hours it "
                        "states (a film that states none: until it stops growing), then print")},
        {QStringLiteral("--idle S"),
         QStringLiteral("with --wait: S seconds without a new step end the wait; a film that "
                        "states its hours and does not hold them then fails (exit code 1). "
                        "Default: no limit for such a film, 300 for the others")},
    };
    return WithOutputOptions(std::move(options), QStringLiteral("the file the text is written to"));
}

// OutputUsage and infoOptions run while this object is initialised, before main, so they must not
// depend on anything that main sets up.
const CliCommandRegistration registration({
    QStringLiteral("info"),
    QStringLiteral("FILM... [--absolute-years] [--wait [--idle S]] ") + OutputUsage(),
    runInfo,
    QStringLiteral("Prints what a film holds: title, location, steps, dates, layers, grid "
                   "elements and the film's default scales. The record's keys are the model's "
                   "field names, with FirstDate and LastDate as --date takes them."),
    infoOptions(),
});

} // namespace

} // namespace kinetra
