// kinetra-cli climate FILE [--records N] [--orientation DEG] [--inclination DEG] [--csv]
// Prints the hourly climate on one building surface: by default a south-facing vertical wall
// (orientation 0°, inclination 90°), every record of the file from 1 January.

#include "cli/CliApp.h"
#include "cli/CliRecord.h"

#include "climate/ClimateReader.h"
#include "climate/OpenClimateFile.h"
#include "common/NumberFormat.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace kinetra {

namespace {

// Angles stay in degrees as typed; runClimate turns them into radians for the climate source.
struct ClimateOptions {
    QString file;
    long long records = -1; // -1: up to the end of the file
    double orientation = 0; // degrees, 0 south, positive west
    double inclination = 90;
    bool csv = false;
    bool json = false;
};

// A missing option gives the fallback, while text that does not parse, or parses to infinity or
// NaN, is a usage error and never falls back silently.
double numberArgument(const TCliArguments& arguments, const QString& option, double fallback) {
    const std::optional<QString> text = arguments.Value(option);
    if (!text)
        return fallback;
    const std::optional<double> value = ParseNumber(*text);
    if (!value || !std::isfinite(*value))
        throw UsageError(QStringLiteral("%1: \"%2\" is not a number").arg(option, *text));
    return *value;
}

ClimateOptions parseArguments(const TCliArguments& arguments) {
    ClimateOptions o;
    o.file = arguments.Single(QStringLiteral("climate file"));
    if (const std::optional<QString> records = arguments.Value(QStringLiteral("--records"))) {
        bool ok = false;
        o.records = records->toLongLong(&ok);
        // A typed negative count is refused, so -1 can only be the default that means up to the
        // end. Zero is accepted and gives the header alone, or an empty Hours list as JSON.
        if (!ok || o.records < 0)
            throw UsageError(QStringLiteral("--records: \"%1\" is not a count").arg(*records));
    }
    o.orientation = numberArgument(arguments, QStringLiteral("--orientation"), 0);
    o.inclination = numberArgument(arguments, QStringLiteral("--inclination"), 90);
    o.csv = arguments.Has(QStringLiteral("--csv"));
    o.json = arguments.Has(QStringLiteral("--json"));
    if (o.csv && o.json)
        throw UsageError(QStringLiteral("give either --csv or --json"));
    return o;
}

// The end of the record's hour as "yyyy-MM-dd hh:mm", the year counted on after a wrap.
QString dateText(const IClimateSource& source) {
    // The date counts days, so 1440 makes it minutes. Rounding to a whole minute before decoding
    // keeps an hour that lies a fraction below its mark, such as 59.9999 minutes, from falling
    // into the minute or the day before.
    const double minutes = std::round(source.GetCurrentDate() * 1440);
    const ClimateDateParts parts = DecodeClimateDate(minutes / 1440);
    // A reader that has started the file over yields the same dates again. Adding its rewinds
    // keeps the years rising: a decoded year 2001 after one rewind prints as 2002. Other sources
    // keep the decoded year.
    int year = parts.year;
    if (const auto* reader = dynamic_cast<const TClimateReader*>(&source))
        year += reader->RewindCount();
    // The hours are a fraction of the day: 13.5 gives 810 minutes, printed as 13:30. Rounding once
    // here keeps hour and minute consistent with each other.
    const int minuteOfDay = int(std::lround(parts.hours * 60));
    return QString::asprintf("%04d-%02d-%02d %02d:%02d", year, parts.month, parts.day,
                             minuteOfDay / 60, minuteOfDay % 60);
}

// The order is shared with the fields built in runClimate: the text output lines them up by
// position and the JSON pairs name and value by index, so a column must be added or moved in both
// places.
const char* const kColumns[] = {"Date",        "HourStamp",   "Temperature", "RelHumidity",
                                "Pressure",    "Rain",        "WindSpeed",   "WindDirection",
                                "Direct",      "Diffuse",     "Reflected",   "Counter",
                                "Terrestrial", "DrivingRain", "HeatTransfer"};

// Joins the fields without quoting, which holds as long as no name, date or number contains a
// comma; the numbers are therefore formatted with a point as decimal sign.
QString row(const QStringList& fields, bool csv) {
    if (csv)
        return fields.join(u',') + u'\n';
    // The date takes 16 characters of its 17. The other columns are 13 wide, the length of the
    // longest name, WindDirection, plus a space between them. A longer field is not cut but pushes
    // the rest of its line to the right.
    QString line = fields[0].leftJustified(17);
    for (qsizetype i = 1; i < fields.size(); ++i)
        line += u' ' + fields[i].rightJustified(13);
    return line + u'\n';
}

int runClimate(const TCliArguments& arguments) {
    const ClimateOptions o = parseArguments(arguments);
    constexpr double kDeg = std::numbers::pi / 180;
    // Typical surroundings of a wall: grass-like ground and an average sky.
    ClimateSettings settings;
    // The default inclination of 90 degrees becomes about 1.5708 radians.
    settings.Orientation = o.orientation * kDeg;
    settings.Inclination = o.inclination * kDeg;
    settings.ShortWaveReflectance = 0.2;
    settings.LongWaveReflectance = 0.1;
    settings.GroundEmissivity = 0.9;
    settings.CloudIndex = 0.5;
    settings.RainCoefficient1 = 0;
    settings.RainCoefficient2 = 0.2;
    QString out;
    TCliList hours;
    try {
        // Opened before the header is printed, so a file that fails to open leaves nothing on
        // standard output.
        const std::shared_ptr<IClimateSource> source = OpenClimateFile(o.file, settings);
        QStringList header;
        for (const char* name : kColumns)
            header << QString::fromLatin1(name);
        if (!o.json)
            std::fputs(row(header, o.csv).toUtf8().constData(), stdout);
        auto number = [](double v) { return FormatGeneral(v, 6, u'.'); };
        // With a count, the end of the file is not asked for: the loop calls Next exactly that
        // many times unless it throws. Without one it stops as soon as the source reports its end.
        for (long long n = 0; o.records < 0 ? !source->AtEnd() : n < o.records; ++n) {
            // Moves to the next record before anything is read, so the first line shows the first
            // record; all the values below belong to this one step.
            source->Next();
            const QStringList fields = {dateText(*source),
                                        number(source->GetHourStamp()),
                                        number(source->Temperature()),
                                        number(source->RelHumidity()),
                                        number(source->GetPressure()),
                                        number(source->GetRain()),
                                        number(source->GetWindSpeed()),
                                        number(source->GetWindDirection() / kDeg),
                                        number(source->DirectOnSurface()),
                                        number(source->DiffuseOnSurface()),
                                        number(source->ReflectedOnSurface()),
                                        number(source->CounterRadiation()),
                                        number(source->TerrestrialRadiation()),
                                        number(source->DrivingRain()),
                                        number(source->HeatTransferCoefficient())};
            if (o.json) {
                TCliRecord hour;
                hour.Set(header[0], fields[0]);
                // The JSON value is read back from the six-digit text rather than taken from the
                // source, so both forms of output show the same digits. The date at index 0 is set
                // apart because it stays text.
                for (qsizetype k = 1; k < fields.size(); ++k)
                    hour.Set(header[k], TCliValue::Single(fields[k].toDouble()));
                hours.push_back(std::move(hour));
                continue;
            }
            out += row(fields, o.csv);
            // Rows gather to a little over 65,536 characters before they are written, which bounds
            // the memory of a long text output. JSON hours stay in memory until the end instead.
            if (out.size() > 1 << 16) {
                std::fputs(out.toUtf8().constData(), stdout);
                out.clear();
            }
        }
    } catch (const EClimateError& e) {
        // The rows finished before the error still go out, ahead of the message. With JSON the
        // buffer is empty here, so a failed run prints no partial object.
        std::fputs(out.toUtf8().constData(), stdout);
        std::fflush(stdout);
        // One line that names the file and the reason.
        QString text = e.message();
        text.replace(u'\n', u' ');
        // The file is put in front only when the message does not name it already, so it does not
        // appear twice.
        if (!text.contains(o.file))
            text = o.file + QStringLiteral(": ") + text;
        throw CliError(text.simplified());
    }
    // For text output this step is skipped and the buffer still holds the last rows, which the
    // final write sends out.
    if (o.json)
        out = QString::fromUtf8(TCliRecord()
                                    .Set(QStringLiteral("File"), o.file)
                                    .Set(QStringLiteral("Orientation"), o.orientation)
                                    .Set(QStringLiteral("Inclination"), o.inclination)
                                    .Set(QStringLiteral("Hours"), std::move(hours))
                                    .Json() +
                                '\n');
    std::fputs(out.toUtf8().constData(), stdout);
    return 0;
}

// Constructed during static initialization; this object is what ties the command name, usage and
// help to runClimate, which nothing else here calls.
const CliCommandRegistration kRegistration({
    QStringLiteral("climate"),
    QStringLiteral("FILE [--records N] [--orientation DEG] [--inclination DEG] [--csv | --json]"),
    runClimate,
    QStringLiteral("Prints every hour of a climate file on one building surface, from 1 January: "
                   "the outdoor climate and the radiation, driving rain and heat transfer on the "
                   "surface."),
    {
        {QStringLiteral("FILE"), QStringLiteral("the climate file: .TRY, .DAT, .WET, .KLI, .IWC, "
                                                ".EPW, .TBC or .TAC")},
        {QStringLiteral("--records N"),
         QStringLiteral("only the first N hours (default: every hour to the end of the file)")},
        {QStringLiteral("--orientation DEG"),
         QStringLiteral("the direction the surface faces, in degrees from south, positive "
                        "towards west (default 0: south)")},
        {QStringLiteral("--inclination DEG"),
         QStringLiteral("the surface's tilt in degrees from horizontal (default 90: a wall)")},
        {QStringLiteral("--csv"),
         QStringLiteral("comma-separated columns instead of aligned ones")},
        {QStringLiteral("--json"),
         QStringLiteral("one JSON object: File, Orientation, Inclination and Hours (each with the "
                        "columns' names)")},
    },
});

} // namespace

} // namespace kinetra
