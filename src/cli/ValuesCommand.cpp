#include "cli/CliApp.h"
#include "cli/CliFilm.h"

#include "common/FilmCalendar.h"
#include "common/FilmDisplay.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <optional>

namespace kinetra {

namespace {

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

struct ValuesRequest {
    QString path;
    std::optional<int> step;
    std::optional<double> date; // days since 1899-12-30, as shown
    bool absoluteYears = false;
    bool json = false;
    QString minus; // film B: the values of FILM − B
    TDepthAlignment align = TDepthAlignment::Inside;
};

ValuesRequest parseArguments(const QStringList& arguments) {
    ValuesRequest request;
    for (qsizetype k = 0; k < arguments.size(); ++k) {
        const QString& argument = arguments[k];
        const auto value = [&]() -> QString {
            if (k + 1 >= arguments.size())
                throw UsageError(QStringLiteral("values: %1 needs a value").arg(argument));
            return arguments[++k];
        };
        if (argument == u"--json") {
            request.json = true;
        } else if (argument == u"--absolute-years") {
            request.absoluteYears = true;
        } else if (argument == u"--step") {
            bool ok = false;
            const QString text = value();
            const int step = text.toInt(&ok);
            if (!ok || step < 0)
                throw UsageError(QStringLiteral("values: step \"%1\" is no step number").arg(text));
            request.step = step;
        } else if (argument == u"--date") {
            request.date = ParseCliDate(QStringLiteral("--date"), value());
        } else if (argument == u"--minus") {
            request.minus = value();
        } else if (argument == u"--align") {
            request.align = ParseCliAlignment(value());
        } else if (argument.startsWith(u"--") || !request.path.isEmpty()) {
            throw UsageError(QStringLiteral("values: unexpected argument \"%1\"").arg(argument));
        } else {
            request.path = argument;
        }
    }
    if (request.path.isEmpty())
        throw UsageError(QStringLiteral("values: no film given"));
    if (request.step.has_value() == request.date.has_value())
        throw UsageError(QStringLiteral("values: give either --step or --date"));
    return request;
}

// What a film of differences adds: the differences of the derived quantities.
QString differenceText(const TFilmDifference& film) {
    QString text = QStringLiteral("Differences %1; temperatures in K\n"
                                  "Element  Dewpoint (K)  Vapour pressure (hPa)  Mass percent\n")
                       .arg(film.Caption());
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
        const int slot = kFilmHeaderSlots + 3 * i;
        text += QStringLiteral("  %1 %2 %3 %4 %5\n")
                    .arg(QString::number(i).leftJustified(6),
                         CliNumber(film.Centres[i]).leftJustified(12),
                         CliNumber(film.Values[slot]).leftJustified(17),
                         CliNumber(film.Values[slot + 1]).leftJustified(22),
                         CliNumber(film.Values[slot + 2]));
    }
    if (const auto* difference = dynamic_cast<const TFilmDifference*>(&film))
        text += differenceText(*difference);
    text += QStringLiteral("Interface  Heat flux (W/m²)  Moisture flux (kg/(m²·s))\n");
    for (int k = 0; k <= film.LayerCount; ++k) {
        const int slot = film.InterfaceSlot(k);
        text += QStringLiteral("  %1 %2 %3\n")
                    .arg(QString::number(k).leftJustified(8),
                         CliNumber(film.Values[slot]).leftJustified(17),
                         CliNumber(film.Values[slot + 1]));
    }
    return text;
}

int runValues(const QStringList& arguments) {
    const ValuesRequest request = parseArguments(arguments);
    const CliFilm film = request.minus.isEmpty()
                             ? OpenCliFilm(request.path, request.absoluteYears)
                             : OpenCliDifference(request.path, request.minus,
                                                 {request.align, request.absoluteYears});
    TFilmDataSource& source = *film.source;
    int step = 0;
    if (request.step) {
        step = source.GoToStep(*request.step);
    } else {
        SeekCliDate(source, *request.date, request.path);
        step = CliFilmStep(source);
    }
    QByteArray out;
    if (request.json) {
        QJsonArray values;
        for (float v : source.Values)
            values.append(JsonFloat(v));
        const QJsonObject object{
            {QStringLiteral("Step"), step >= 0 ? QJsonValue(step) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("CurrentDate"), JsonDouble(source.CurrentDate())},
            {QStringLiteral("Values"), values}};
        out = QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
    } else {
        out = valuesText(source, step, request.absoluteYears).toUtf8();
    }
    std::fwrite(out.constData(), 1, out.size(), stdout);
    return 0;
}

const CliCommandRegistration registration({
    QStringLiteral("values"),
    QStringLiteral("FILM [--minus B [--align inside|outside]] (--step K | --date "
                   "YYYY-MM-DDThh:mm) [--absolute-years] [--json]"),
    runValues,
    QStringLiteral("Prints the values of one time step: the step's climate and solver figures, "
                   "temperature, water content and humidity of every element, heat and moisture "
                   "flux at every layer interface."),
    {
        FilmArgumentHelp(),
        {QStringLiteral("--minus B"),
         QStringLiteral("the values of FILM minus film B, paired by date and depth (see diff); "
                        "after the usual layout Values hold the differences of dewpoint and "
                        "vapour pressure per element and of the air's vapour pressure on both "
                        "sides")},
        {QStringLiteral("--align inside|outside"),
         QStringLiteral("with --minus: depths counted from the interior surface (default) or "
                        "the exterior one")},
        {QStringLiteral("--step K"), QStringLiteral("the step K steps after the first")},
        {QStringLiteral("--date YYYY-MM-DDThh:mm"),
         QStringLiteral("the step shown at that date and time")},
        {QStringLiteral("--absolute-years"),
         QStringLiteral("dates in the film's own years; without it a film's dates are shown "
                        "from the year 2001 on, as the viewer shows them")},
        {QStringLiteral("--json"),
         QStringLiteral("one JSON object: Step, CurrentDate (days since 1899-12-30) and Values")},
    },
});

} // namespace

} // namespace kinetra
