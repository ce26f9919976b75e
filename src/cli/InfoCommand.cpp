#include "cli/CliApp.h"
#include "cli/CliFilm.h"
#include "cli/CliWatch.h"

#include "common/FilmDisplay.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace kinetra {

namespace {

QJsonArray floatArray(const std::vector<float>& values) {
    QJsonArray array;
    for (float v : values)
        array.append(JsonFloat(v));
    return array;
}

QJsonObject axisObject(const TAxis& axis) {
    return {{QStringLiteral("Minimum"), JsonDouble(axis.Minimum)},
            {QStringLiteral("Maximum"), JsonDouble(axis.Maximum)},
            {QStringLiteral("Increment"), JsonDouble(axis.Increment)}};
}

struct NamedAxis {
    const char* name;
    const TAxis& axis;
};

std::vector<NamedAxis> axesOf(const TFilmDataSource& film) {
    return {{"Position", film.PositionAxis},
            {"Temperature", film.TemperatureAxis},
            {"WaterContent", film.WaterContentAxis},
            {"RelativeHumidity", film.HumidityAxis},
            {"VapourPressure", film.VapourPressureAxis}};
}

QJsonObject infoJson(const TFilmDataSource& film, const QString& title, double heldHours) {
    QJsonArray layers;
    for (const TFilmLayer& layer : film.Layers)
        layers.append(QJsonObject{{QStringLiteral("Name"), layer.Name},
                                  {QStringLiteral("Thickness"), JsonDouble(layer.Thickness)},
                                  {QStringLiteral("BulkDensity"), JsonDouble(layer.BulkDensity)},
                                  {QStringLiteral("ElementCount"), layer.ElementCount},
                                  {QStringLiteral("Color"), qint64(layer.Color)}});
    QJsonObject axes;
    for (const NamedAxis& a : axesOf(film))
        axes.insert(QLatin1StringView(a.name), axisObject(a.axis));
    return {{QStringLiteral("FileName"), film.FileName},
            {QStringLiteral("Title"), title},
            {QStringLiteral("Location"), film.Location},
            {QStringLiteral("Valid"), film.Valid},
            {QStringLiteral("HasLayerData"), film.HasLayerData},
            {QStringLiteral("ElementCount"), film.ElementCount},
            {QStringLiteral("LayerCount"), film.LayerCount},
            {QStringLiteral("LastStep"), film.LastStep},
            {QStringLiteral("HeatFluxScale"), JsonDouble(film.HeatFluxScale)},
            {QStringLiteral("MoistureFluxScale"), JsonDouble(film.MoistureFluxScale)},
            {QStringLiteral("StartDate"), JsonDouble(film.StartDate)},
            {QStringLiteral("TotalHours"), JsonDouble(film.TotalHours)},
            {QStringLiteral("HeldHours"), JsonDouble(heldHours)},
            {QStringLiteral("TimeStep"), JsonFloat(film.TimeStep)},
            {QStringLiteral("Centres"), floatArray(film.Centres)},
            {QStringLiteral("Boundaries"), floatArray(film.Boundaries)},
            {QStringLiteral("ElementDensity"), floatArray(film.ElementDensity)},
            {QStringLiteral("Layers"), layers},
            {QStringLiteral("Axes"), axes}};
}

QString infoText(const TFilmDataSource& film, const QString& title, double heldHours) {
    QString text;
    const auto line = [&](const QString& label, const QString& value) {
        text += label.leftJustified(22) + value + u'\n';
    };
    line(QStringLiteral("File:"), film.FileName);
    line(QStringLiteral("Title:"), title);
    line(QStringLiteral("Location:"), film.Location);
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
    if (heldHours < film.TotalHours)
        line(QString(), QStringLiteral("holds %1 of %2 hours")
                            .arg(CliNumber(heldHours), CliNumber(film.TotalHours)));
    line(QStringLiteral("Time step:"), CliNumber(film.TimeStep) + QStringLiteral(" h"));
    line(QStringLiteral("Heat flux scale:"),
         CliNumber(film.HeatFluxScale) + QStringLiteral(" W/m²"));
    line(QStringLiteral("Moisture flux scale:"),
         CliNumber(film.MoistureFluxScale) + QStringLiteral(" kg/(m²·s)"));
    line(QStringLiteral("Layer data:"),
         film.HasLayerData ? QStringLiteral("yes") : QStringLiteral("no"));
    line(QStringLiteral("Elements:"), QString::number(film.ElementCount));
    line(QStringLiteral("Layers:"), QString::number(film.LayerCount));
    for (int k = 0; k < film.LayerCount; ++k) {
        const TFilmLayer& layer = film.Layers[k];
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
    for (int i = 0; i < film.ElementCount; ++i)
        text += QStringLiteral("  %1  %2  %3 .. %4  %5\n")
                    .arg(i)
                    .arg(CliNumber(film.Centres[i]), CliNumber(film.Boundaries[i]),
                         CliNumber(film.Boundaries[i + 1]), CliNumber(film.ElementDensity[i]));
    return text;
}

double waitSeconds(const QString& text) {
    bool ok = false;
    const double seconds = text.toDouble(&ok);
    if (!ok || seconds < 0)
        throw UsageError(QStringLiteral("info: --idle \"%1\" is no number of seconds").arg(text));
    return seconds;
}

// A film that states its end is complete when it holds it (waiting for ever unless given an idle
// time); one that states none once it stopped growing.
void waitUntilComplete(CliFilm& film, const QString& path, bool absoluteYears,
                       std::optional<double> idleSeconds) {
    const bool statesEnd = film.source->StatesItsEnd();
    const double idle = idleSeconds.value_or(statesEnd ? -1 : kDefaultIdleSeconds);
    if (WatchCliFilm(film, path, absoluteYears, idle, {}) == CliWatchEnd::Complete || !statesEnd)
        return;
    TFilmDataSource& source = *film.source;
    throw CliError(QStringLiteral("%1: not complete, no new step for %2 s (holds %3 of %4 hours)")
                       .arg(path, CliNumber(idle),
                            CliNumber(std::min(source.LastStepHours(), source.TotalHours)),
                            CliNumber(source.TotalHours)));
}

int runInfo(const QStringList& arguments) {
    QString path;
    bool json = false;
    bool absoluteYears = false;
    bool wait = false;
    std::optional<double> idleSeconds;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == u"--json")
            json = true;
        else if (argument == u"--absolute-years")
            absoluteYears = true;
        else if (argument == u"--wait")
            wait = true;
        else if (argument == u"--idle" && i + 1 < arguments.size())
            idleSeconds = waitSeconds(arguments[++i]);
        else if (argument.startsWith(u"--") || !path.isEmpty())
            throw UsageError(QStringLiteral("info: unexpected argument \"%1\"").arg(argument));
        else
            path = argument;
    }
    if (path.isEmpty())
        throw UsageError(QStringLiteral("info: no film given"));
    CliFilm film = OpenCliFilm(path, absoluteYears);
    if (wait)
        waitUntilComplete(film, path, absoluteYears, idleSeconds);
    const QString title = film.owner->Title();
    const double held = film.source->HeldHours();
    const QByteArray out =
        json ? QJsonDocument(infoJson(*film.source, title, held)).toJson(QJsonDocument::Compact) +
                   '\n'
             : infoText(*film.source, title, held).toUtf8();
    std::fwrite(out.constData(), 1, out.size(), stdout);
    return 0;
}

const CliCommandRegistration registration({
    QStringLiteral("info"),
    QStringLiteral("FILM [--absolute-years] [--json] [--wait [--idle S]]"),
    runInfo,
    QStringLiteral("Prints what a film holds: title, location, steps, dates, layers, grid "
                   "elements and the film's default scales."),
    {
        FilmArgumentHelp(),
        {QStringLiteral("--absolute-years"),
         QStringLiteral("dates in the film's own years instead of the year 2001 the viewer shows")},
        {QStringLiteral("--json"),
         QStringLiteral("one JSON object whose keys are the model's field names")},
        {QStringLiteral("--wait"),
         QStringLiteral("a film a simulation still writes: wait until it holds the hours it "
                        "states (a film that states none: until it stops growing), then print")},
        {QStringLiteral("--idle S"),
         QStringLiteral("with --wait: S seconds without a new step end the wait; a film that "
                        "states its hours and does not hold them then fails (exit code 1). "
                        "Default: no limit for such a film, 300 for the others")},
    },
});

} // namespace

} // namespace kinetra
