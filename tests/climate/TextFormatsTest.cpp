/*
 * Checks the readers of the text formats, from header and location through single records to the
 * settings that change a result. Test writers turn sample hours and an options struct into file
 * text, which a test may then damage at a chosen spot before it is stored and opened. Valid files
 * are compared with the sample hour the reader stands on. Broken ones are opened inside
 * ExpectClimateError, where it matters whether the error comes on opening or from a later Next.
 * Some tests share one file name between cases, so each case has to open its file before the next
 * one overwrites it.
 */
#include "ClimateTestSupport.h"
#include "QtPrinters.h"

#include "climate/EPWClimate.h"
#include "climate/IWECClimate.h"
#include "climate/ORBClimate.h"
#include "climate/OpenClimateFile.h"
#include "climate/Psychrometrics.h"
#include "climate/TAVOClimate.h"
#include "climate/TRY2004Climate.h"
#include "climate/TRYClimate.h"

#include <cmath>
#include <numbers>

using namespace kinetra;
using namespace kinetra::test;

namespace {

constexpr double kPi = std::numbers::pi;
// The Stefan-Boltzmann constant in W/(m²K⁴), for the heat radiation expected from a temperature in
// kelvin.
constexpr double kSigma = 5.67e-8;

QString recordError(const QString& path, int n) {
    return QStringLiteral("Error opening climate file\n") + path + QStringLiteral(",\nline ") +
           QString::number(n) + u'.';
}

QString climateFileError(const QString& path, const QString& text) {
    return QStringLiteral("Climate File ") + path + u'\n' + text;
}

// Reads records until `index` (0-based) and returns the reader standing on it.
template <class Reader> void skipTo(Reader& reader, int index) {
    // A new reader stands before the first record, so index 0 already takes one call and index 11
    // takes twelve. Calling this on a reader that has moved counts on from where it stands.
    for (int i = 0; i <= index; ++i)
        reader.Next();
}

} // namespace

// ---- EPW ----

TEST(EPWClimate, HeaderAndRecord) {
    ClimateFiles files;
    const std::vector<ClimateHour> hours = ClimateYear();
    EpwOptions options;
    options.latitude = -33.95;
    options.longitude = 151.17;
    options.timeZone = 10;
    options.elevation = 3;
    const QString path = files.write(QStringLiteral("syd.EPW"), EpwText(hours, options));
    ClimateSettings settings;
    settings.Inclination = kPi / 2;
    settings.TemperatureShift = 2;
    auto reader = OpenClimateReader<TEPWClimate>(path, settings);
    EXPECT_EQ(reader->GetFormat(), kFormatEPW);
    EXPECT_DOUBLE_EQ(reader->GetLatitude(), -33.95);
    EXPECT_DOUBLE_EQ(reader->GetLongitude(), 151.17);
    EXPECT_DOUBLE_EQ(reader->GetTimeZone(), 10);
    EXPECT_DOUBLE_EQ(reader->GetHeight(), 3);
    // Before the first record the pressure is estimated from the height alone: at 3 m it is 101300
    // * exp(-0.00036), about 101264 Pa. After a record is read, the file's own value replaces it.
    EXPECT_DOUBLE_EQ(reader->GetPressure(), 101300 * std::exp(-0.00012 * 3));
    skipTo(*reader, 4000);
    const ClimateHour& h = hours[4000];
    // The hour stamp counts from 1 at the end of the first hour, so index 4000 has the stamp 4001.
    EXPECT_DOUBLE_EQ(reader->GetHourStamp(), 4001);
    EXPECT_DOUBLE_EQ(reader->Temperature(), h.temperature + 2);
    EXPECT_DOUBLE_EQ(reader->RelHumidity(), h.relHumidity);
    EXPECT_DOUBLE_EQ(reader->GetPressure(), h.pressure * 100);
    EXPECT_DOUBLE_EQ(reader->DiffuseHorizontal(), h.diffuse);
    // The file gives global and diffuse radiation, and the direct part on the horizontal is their
    // difference.
    EXPECT_DOUBLE_EQ(reader->DirectHorizontal(), h.global - h.diffuse);
    EXPECT_NEAR(reader->GetWindDirection(), h.windDirection * kPi / 180, 1e-12);
    EXPECT_DOUBLE_EQ(reader->GetWindSpeed(), h.windSpeed);
    EXPECT_DOUBLE_EQ(reader->CounterRadiation(), h.counter * 0.5);
    // No rain is taken from this format, so both rain values stay zero whatever the sample hours
    // hold.
    EXPECT_EQ(reader->DrivingRain(), 0);
    EXPECT_EQ(reader->GetRain(), 0);
}

TEST(EPWClimate, LeapYearSkipsTheTwentyNinthOfFebruary) {
    ClimateFiles files;
    const std::vector<ClimateHour> hours = ClimateYear(true);
    ASSERT_EQ(hours.size(), 8784u);
    auto reader =
        OpenClimateReader<TEPWClimate>(files.write(QStringLiteral("leap.epw"), EpwText(hours)), {});
    int count = 0;
    while (!reader->AtEnd()) {
        reader->Next();
        ++count;
        // 59 days lie before 1 March in a common year, so record 59 * 24 + 1 = 1417 is its first
        // hour. In the leap-year samples 29 February fills the indices 1416 to 1439, so the
        // matching sample is hours[1440].
        if (count == 59 * 24 + 1) {
            // The first hour after 28 February is 1 March, 1:00, with its own values.
            EXPECT_EQ(reader->Month(), 3);
            EXPECT_EQ(reader->Day(), 1);
            EXPECT_DOUBLE_EQ(reader->GetHourStamp(), 59 * 24 + 1);
            EXPECT_DOUBLE_EQ(reader->Temperature(), hours[60 * 24].temperature);
            // The skipped day must not show up in the step, which would otherwise be 25 hours.
            EXPECT_DOUBLE_EQ(reader->GetTimeStep(), 1);
        }
    }
    EXPECT_EQ(count, 8760);
    // The last hour ends at midnight, so its date is already 1 January of the following year.
    EXPECT_EQ(reader->Month(), 1);
    EXPECT_EQ(reader->Year(), 2005);
}

TEST(EPWClimate, RecordFieldsInEveryFormOfNumber) {
    ClimateFiles files;
    QByteArray text = EpwText(ClimateYear(false, 3));
    QList<QByteArray> lines = text.split('\n');
    // Record 2: blanks round the fields, an exponent, a plus sign, and nothing after the wind
    // speed. A comma never joins two fields into one decimal.
    QList<QByteArray> fields = lines[9].split(',');
    fields[3] = " 2 ";
    fields[6] = " -3.25 ";
    // The humidity is written in percent and returned as a fraction, 85 becoming 0.85.
    fields[8] = "85";
    fields[9] = "101320";
    fields[13] = "+50";
    // 2E1 is 20, and with a global radiation of 50 the direct part is 50 - 20 = 30.
    fields[15] = "2E1";
    fields[20] = "90.";
    fields[21] = "4.5";
    // Keeps fields 0 to 21, so the record ends with the wind speed, the last field needed here.
    lines[9] = fields.mid(0, 22).join(',');
    auto reader = OpenClimateReader<TEPWClimate>(
        files.write(QStringLiteral("forms.epw"), lines.join('\n')), {});
    reader->Next();
    reader->Next();
    EXPECT_DOUBLE_EQ(reader->GetHourStamp(), 2);
    EXPECT_EQ(reader->Temperature(), -3.25);
    EXPECT_EQ(reader->RelHumidity(), 0.85);
    EXPECT_EQ(reader->GetPressure(), 101320);
    EXPECT_EQ(reader->DiffuseHorizontal(), 20);
    EXPECT_EQ(reader->DirectHorizontal(), 30);
    EXPECT_NEAR(reader->GetWindDirection(), kPi / 2, 1e-15);
    EXPECT_EQ(reader->GetWindSpeed(), 4.5);
}

TEST(EPWClimate, RealFileHeaderDetails) {
    ClimateFiles files;
    // A quoted city with a comma, data period with blanks, non-ASCII comment bytes (written
    // by EpwText) and no line end after the last record.
    QByteArray text = EpwText(ClimateYear(false, 48));
    // If the comma inside the quotes were taken as a separator, each later location field would
    // move by one and the latitude would be read from the wrong place.
    text.replace("Zurich-Kloten", "\"Zurich, Kloten\"");
    // Cuts off the line end, so the last record has to be accepted at the end of the file. The 48
    // calls below reach it, and AtEnd must then be true.
    text.chop(2);
    auto reader = OpenClimateReader<TEPWClimate>(files.write(QStringLiteral("real.epw"), text), {});
    EXPECT_DOUBLE_EQ(reader->GetLatitude(), 47.5);
    EXPECT_DOUBLE_EQ(reader->GetHeight(), 450);
    for (int i = 0; i < 48; ++i)
        reader->Next();
    EXPECT_TRUE(reader->AtEnd());
}

// #21: real files write the data period's dates in several forms, with a year or without.
TEST(EPWClimate, DataPeriodDateForms) {
    ClimateFiles files;
    const auto hours = ClimateYear(false, 24);
    const std::pair<QByteArray, QByteArray> periods[] = {
        {" 1/ 1", "12/31"},           {"01/01", "12/31"},
        {"1/1/2015", "12/31/2015"},   {"2015/1/1", "2015/12/31"},
        {"2015/01/01", "12/31"},      {"1 Jan", "31 Dec"},
        {"January 1", "December 31"}, {" 1/ 1/1999", " 12/31/1999 "},
    };
    // Each pair means 1 January to 31 December, and the two dates of a pair need not share a form.
    // The file is opened without reading records, so 24 sample hours are enough.
    for (const auto& [start, end] : periods) {
        EpwOptions options;
        options.periodStart = start;
        options.periodEnd = end;
        const QString path = files.write(QStringLiteral("p.epw"), EpwText(hours, options));
        EXPECT_NO_THROW(OpenClimateFile(path, {})) << start.constData() << " " << end.constData();
    }
}

TEST(EPWClimate, HeaderErrors) {
    ClimateFiles files;
    const auto hours = ClimateYear(false, 24);
    struct Case {
        const char* name;
        EpwOptions options;
    };
    // Each options object departs from a valid hourly year in one respect: the records per hour,
    // the start, the end, the number of years, or a date that cannot be read. The same error is
    // expected for each of them.
    EpwOptions quarterHours;
    quarterHours.recordsPerHour = "4";
    EpwOptions summer;
    summer.periodStart = "6/1";
    EpwOptions shortYear;
    shortYear.periodEnd = "12/30";
    // Both dates fit the start and end of a year, so only the years, 2015 and 2016, give away that
    // the period is too long.
    EpwOptions twoYears; // #21
    twoYears.periodStart = "1/1/2015";
    twoYears.periodEnd = "12/31/2016";
    EpwOptions shortYearWithYear;
    shortYearWithYear.periodEnd = "2015/12/30";
    EpwOptions noDate;
    noDate.periodEnd = "end";
    for (const EpwOptions& o :
         {quarterHours, summer, shortYear, twoYears, shortYearWithYear, noDate}) {
        const QString path = files.write(QStringLiteral("p.epw"), EpwText(hours, o));
        const EClimateError e = ExpectClimateError([&] { OpenClimateFile(path, {}); });
        EXPECT_EQ(e.kind(), kClimateNotHourly);
        EXPECT_EQ(
            e.message(),
            climateFileError(path, QStringLiteral("Climate File must have hourly values from Jan/1 "
                                                  "to Dec/31")));
    }
    QByteArray noLocation = EpwText(hours);
    noLocation.replace("47.50,8.50", "north,8.50");
    // 200 bytes end inside the header, before any record.
    const QByteArray truncated = EpwText(hours).left(200);
    for (const QByteArray& text : {noLocation, truncated}) {
        const QString path = files.write(QStringLiteral("h.epw"), text);
        const EClimateError e = ExpectClimateError([&] { OpenClimateFile(path, {}); });
        EXPECT_EQ(e.kind(), kClimateOpen);
        EXPECT_EQ(e.message(), QStringLiteral("Error opening climate file\n") + path);
    }
}

TEST(EPWClimate, RecordErrorsNameFileAndRecordCount) {
    ClimateFiles files;
    const QByteArray good = EpwText(ClimateYear(false, 10));
    const QList<QByteArray> lines = good.split('\n');
    // Record 6 (line 14) damaged three ways; the error comes when reading it, after 5 records.
    QByteArray shortLine = good;
    shortLine.replace(lines[13], lines[13].left(40));
    QByteArray badNumber = good;
    // The letter o in 1o13 and the x in 60x each make a field unreadable. A reader that stopped at
    // the first odd character would take 60x for 60.
    badNumber.replace(lines[13],
                      QByteArray(lines[13]).replace(",60,", ",60x,").replace(",1013", ",1o13"));
    QByteArray badMonth = good;
    badMonth.replace(lines[13], QByteArray(lines[13]).replace("1999,1,", "1999,13,"));
    for (const QByteArray& text : {shortLine, badNumber, badMonth}) {
        const QString path = files.write(QStringLiteral("r.epw"), text);
        const EClimateError e = ExpectClimateError([&] {
            auto reader = OpenClimateFile(path, {});
            // Ten calls are asked for, but the sixth one raises the error. Opening must succeed,
            // since the kind is that of a record error.
            for (int i = 0; i < 10; ++i)
                reader->Next();
        });
        EXPECT_EQ(e.kind(), kClimateRecord);
        EXPECT_EQ(e.message(), recordError(path, 5));
    }
}

// ---- IWEC ----

TEST(IWECClimate, HeaderAndRecord) {
    ClimateFiles files;
    const auto hours = ClimateYear();
    IwecOptions options;
    // The small s must count as south just as a capital would, giving a negative latitude.
    options.northSouth = 's';
    options.latitudeDegrees = 33;
    options.latitudeMinutes = 57;
    options.eastWest = 'W';
    options.longitudeDegrees = 151;
    options.longitudeMinutes = 10;
    options.zoneHours = -3;
    options.zoneMinutes = 30;
    options.height = 3;
    const QString path = files.write(QStringLiteral("a.IWC"), IwecText(hours, options));
    auto reader = OpenClimateReader<TIWECClimate>(path, {});
    // Degrees and minutes are joined before the sign is applied: 33° 57' south is -(33 + 57 / 60)
    // = -33.95.
    EXPECT_DOUBLE_EQ(reader->GetLatitude(), -(33 + 57 / 60.0));
    EXPECT_DOUBLE_EQ(reader->GetLongitude(), -(151 + 10 / 60.0));
    // Newfoundland time, 3:30 west of Greenwich.
    EXPECT_DOUBLE_EQ(reader->GetTimeZone(), -3.5);
    EXPECT_DOUBLE_EQ(reader->GetHeight(), 3);
    EXPECT_DOUBLE_EQ(reader->GetPressure(), 101300 * std::exp(-0.00012 * 3));
    skipTo(*reader, 5000);
    const ClimateHour& h = hours[5000];
    EXPECT_DOUBLE_EQ(reader->GetHourStamp(), 5001);
    // A small tolerance is allowed here and for the wind speed, where converting the file's number
    // can leave a rounding error.
    EXPECT_NEAR(reader->Temperature(), h.temperature, 1e-9);
    EXPECT_DOUBLE_EQ(reader->RelHumidity(), h.relHumidity);
    EXPECT_DOUBLE_EQ(reader->GetPressure(), h.pressure * 100);
    EXPECT_DOUBLE_EQ(reader->DirectHorizontal(), h.global - h.diffuse);
    EXPECT_DOUBLE_EQ(reader->CloudIndex(), h.cloud);
    EXPECT_NEAR(reader->GetWindSpeed(), h.windSpeed, 1e-9);
    EXPECT_EQ(reader->DrivingRain(), 0);
}

TEST(IWECClimate, LeapYearAndErrors) {
    ClimateFiles files;
    auto leap = OpenClimateReader<TIWECClimate>(
        files.write(QStringLiteral("leap.iwc"), IwecText(ClimateYear(true))), {});
    int count = 0;
    while (!leap->AtEnd()) {
        leap->Next();
        ++count;
    }
    // The leap-year samples hold 366 * 24 = 8784 hours, and the reader leaves out the 24 of 29
    // February.
    EXPECT_EQ(count, 8760);

    const auto hours = ClimateYear(false, 24);
    IwecOptions wrongId;
    wrongId.identifier = "TMY2";
    QString path = files.write(QStringLiteral("id.iwc"), IwecText(hours, wrongId));
    EClimateError e = ExpectClimateError([&] { OpenClimateFile(path, {}); });
    EXPECT_EQ(e.kind(), kClimateFormatUnknown);
    EXPECT_EQ(e.message(), QStringLiteral("Fileformat unknown\n") + path);

    QByteArray noHeight = IwecText(hours);
    // Four characters replace four, so the fields behind the height keep their fixed positions and
    // the height is the one that fails.
    noHeight.replace(72, 4, "  ??");
    path = files.write(QStringLiteral("loc.iwc"), noHeight);
    e = ExpectClimateError([&] { OpenClimateFile(path, {}); });
    EXPECT_EQ(e.kind(), kClimateLocation);
    EXPECT_EQ(e.message(),
              climateFileError(path, QStringLiteral("Geogr.Latitude/Longitude and AMSL could not "
                                                    "be read from file.")));

    path = files.write(QStringLiteral("empty.iwc"), QByteArray());
    EXPECT_EQ(ExpectClimateError([&] { OpenClimateFile(path, {}); }).kind(), kClimateOpen);

    QByteArray shortRecord = IwecText(hours);
    // The end of the second line. The 29 characters cut out below stop one short of it, so the
    // line break stays and the record is too short instead of running into the next one.
    const qsizetype second = shortRecord.indexOf('\n', shortRecord.indexOf('\n') + 1);
    shortRecord.replace(second - 30, 29, "");
    path = files.write(QStringLiteral("short.iwc"), shortRecord);
    // No record is asked for, yet the error has the record kind: the damage is already noticed
    // while the file is opened.
    e = ExpectClimateError([&] { OpenClimateFile(path, {}); });
    EXPECT_EQ(e.kind(), kClimateRecord);
}

// ---- TRY ----

TEST(TRYClimate, LocationInBothLayouts) {
    // The expected values are signed: south and west are negative.
    struct Case {
        TryOptions options;
        double latitude, longitude, height;
    };
    TryOptions older;
    TryOptions newer;
    newer.newerLayout = true;
    TryOptions southWest;
    southWest.newerLayout = true;
    // Mixes a decimal point with a decimal comma and small with capital letters, all of which must
    // be read: 58,25 Grad West becomes -58.25.
    southWest.location = "LAGE 33.5 grad Sued 58,25 Grad West 12 METER";
    TryOptions olderPoint;
    olderPoint.location = "BREITE: 52.4 LAENGE: 13.1";
    olderPoint.heightLine = "STATIONSHOEHE 34";
    const Case cases[] = {{older, 47.5, 8.5, 450},
                          {newer, 47.5, 8.5, 450},
                          {southWest, -33.5, -58.25, 12},
                          {olderPoint, 52.4, 13.1, 34}};
    for (const Case& c : cases) {
        ClimateFiles files;
        auto reader = OpenClimateReader<TTRYClimate>(
            files.write(QStringLiteral("a.try"), TryText(ClimateYear(false, 48), c.options)), {});
        EXPECT_EQ(reader->NewerLayout(), c.options.newerLayout);
        EXPECT_DOUBLE_EQ(reader->GetLatitude(), c.latitude);
        EXPECT_DOUBLE_EQ(reader->GetLongitude(), c.longitude);
        EXPECT_DOUBLE_EQ(reader->GetHeight(), c.height);
        // The estimate follows the height read from the header: 450 m gives 101300 * exp(-0.054),
        // about 95975 Pa.
        EXPECT_DOUBLE_EQ(reader->GetPressure(), 101300 * std::exp(-0.00012 * c.height));
    }
    ClimateFiles files;
    TryOptions missing;
    missing.newerLayout = true;
    // The height has no number in front of METER. The location is then incomplete, which is an
    // error and not a height of zero.
    missing.location = "LAGE 47,5 GRAD N 8,5 GRAD O ohne Hoehe METER";
    const QString path =
        files.write(QStringLiteral("b.try"), TryText(ClimateYear(false, 24), missing));
    EXPECT_EQ(ExpectClimateError([&] { OpenClimateFile(path, {}); }).kind(), kClimateLocation);
}

TEST(TRYClimate, RecordsAndReplacedOperations) {
    for (bool newer : {false, true}) {
        ClimateFiles files;
        std::vector<ClimateHour> hours = ClimateYear(false, 48);
        // Prepares the record after the one compared first, for the case without diffuse radiation
        // at the end of the loop.
        hours[12].diffuse = 0;
        TryOptions options;
        options.newerLayout = newer;
        ClimateSettings settings;
        settings.Inclination = kPi / 2;
        settings.GroundEmissivity = 0.9;
        auto reader = OpenClimateReader<TTRYClimate>(
            files.write(QStringLiteral("a.try"), TryText(hours, options)), settings);
        skipTo(*reader, 11);
        const ClimateHour& h = hours[11];
        EXPECT_DOUBLE_EQ(reader->GetHourStamp(), 12);
        EXPECT_DOUBLE_EQ(reader->CloudIndex(), h.cloud);
        EXPECT_DOUBLE_EQ(reader->GetWindSpeed(), h.windSpeed);
        EXPECT_DOUBLE_EQ(reader->GetRain(), h.rain);
        EXPECT_DOUBLE_EQ(reader->GetPressure(), h.pressure * 100);
        EXPECT_DOUBLE_EQ(reader->Temperature(), h.temperature);
        EXPECT_DOUBLE_EQ(reader->RelHumidity(), h.relHumidity);
        EXPECT_DOUBLE_EQ(reader->DirectHorizontal(), h.global - h.diffuse);
        EXPECT_DOUBLE_EQ(reader->DiffuseOnSurface(), 0.5 * h.diffuse);
        EXPECT_DOUBLE_EQ(reader->CounterRadiation(), h.counter * 0.5);
        // The sign is turned round, the result is scaled by the ground emissivity of 0.9, and a
        // vertical wall sees half of the ground.
        EXPECT_DOUBLE_EQ(reader->TerrestrialRadiation(), -0.9 * h.terrestrial * 0.5);
        // Without diffuse radiation the direct radiation is the long-wave balance of the sky.
        reader->Next();
        const ClimateHour& n = hours[12];
        EXPECT_EQ(reader->DiffuseOnSurface(), 0);
        // The difference between the sky's radiation and that of a black body at air temperature,
        // halved for the wall. It can be negative: at 10 °C the black body gives about 364 W/m²,
        // so a counter radiation of 300 leads to about -32.
        EXPECT_NEAR(reader->DirectOnSurface(),
                    (n.counter - kSigma * std::pow(n.temperature + 273.15, 4)) * 0.5, 1e-9);
    }
}

// With the explicit balance the long-wave part is handled separately, so it must not also replace
// the direct radiation. The record has no diffuse radiation, the case in which the replacement
// would otherwise take place and could turn the value negative.
TEST(TRYClimate, ExplicitBalanceKeepsTheSolarDirectRadiation) {
    ClimateFiles files;
    std::vector<ClimateHour> hours = ClimateYear(false, 24);
    hours[12].diffuse = 0;
    ClimateSettings settings;
    settings.ExplicitRadiationBalance = true;
    auto reader = OpenClimateReader<TTRYClimate>(
        files.write(QStringLiteral("a.try"), TryText(hours)), settings);
    skipTo(*reader, 12);
    EXPECT_GE(reader->DirectOnSurface(), 0);
}

// ---- TRY 2004 ----

TEST(TRY2004Climate, RecordAndReplacedOperations) {
    ClimateFiles files;
    std::vector<ClimateHour> hours = ClimateYear(false, 48);
    hours[1].diffuse = 0;     // written as six blanks
    hours[2].cloud = 9.0 / 8; // sky not visible: code 9
    hours[3].windDirection = 999;
    ClimateSettings settings;
    settings.Inclination = kPi / 2;
    settings.GroundEmissivity = 0.93;
    auto reader = OpenClimateReader<TTRY2004Climate>(
        files.write(QStringLiteral("TRY2004_01_Jahr.dat"), Try2004Text(hours)), settings);
    EXPECT_EQ(reader->GetFormat(), kFormatDAT);
    reader->Next();
    const ClimateHour& h = hours[0];
    EXPECT_DOUBLE_EQ(reader->GetHourStamp(), 1);
    EXPECT_DOUBLE_EQ(reader->CloudIndex(), 0.5);
    EXPECT_DOUBLE_EQ(reader->Temperature(), h.temperature);
    EXPECT_DOUBLE_EQ(reader->GetPressure(), h.pressure * 100);
    EXPECT_DOUBLE_EQ(reader->RelHumidity(), h.relHumidity);
    EXPECT_DOUBLE_EQ(reader->CounterRadiation(), h.counter * 0.5);
    // The share 1 - 0.93 = 0.07 of the counter radiation is what the ground reflects, and it is
    // taken out of the terrestrial value. The rest is scaled by the emissivity set over 0.93,
    // which cancels here. For a terrestrial value of -370 and a counter radiation of 300 this
    // gives (370 - 21) * 0.5 = 174.5.
    EXPECT_DOUBLE_EQ(reader->TerrestrialRadiation(),
                     (-h.terrestrial - 0.07 * h.counter) * 0.93 / 0.93 * 0.5);
    EXPECT_DOUBLE_EQ(reader->GetRain(), 0);
    reader->Next();
    EXPECT_EQ(reader->DiffuseHorizontal(), 0);
    reader->Next();
    // Code 9 would give 9 / 8 = 1.125, but the index must not exceed 1, a fully covered sky.
    EXPECT_EQ(reader->CloudIndex(), 1);
    reader->Next();
    // The direction 999 does not tell whether the wall faces the wind, so the wind factor is the
    // mean of the windward and leeward ones: (1.6 + 0.33) / 2 = 0.965.
    EXPECT_DOUBLE_EQ(reader->HeatTransferCoefficient(), 11 + 0.965 * hours[3].windSpeed);
}

// ---- WET ----

TEST(ORBClimate, SettingChecks) {
    ClimateFiles files;
    const QString path = files.write(QStringLiteral("a.wet"), WetText(ClimateYear(false, 24)));
    // The cloud index is checked when the file is opened, because the explicit balance needs it.
    ClimateSettings cloud;
    cloud.CloudIndex = -1;
    cloud.ExplicitRadiationBalance = true;
    EXPECT_EQ(ExpectClimateError([&] { OpenClimateFile(path, cloud); }).message(),
              u"Invalid input for Cloud Index");
    ClimateSettings humidity;
    humidity.ConstantRelHumidity = QStringLiteral("abc");
    EXPECT_EQ(ExpectClimateError([&] { OpenClimateFile(path, humidity); }).message(),
              u"Unable to read Relative Humidity \"abc\"");
    // A number is not enough: it has to be a possible humidity in percent, and 120 is out of
    // range.
    humidity.ConstantRelHumidity = QStringLiteral("120");
    EXPECT_EQ(ExpectClimateError([&] { OpenClimateFile(path, humidity); }).message(),
              u"Unable to read Relative Humidity \"120\"");
    ClimateSettings radiation;
    // Mode 2 leaves out the radiation, so there is nothing an explicit balance could work with.
    radiation.RadiationMode = 2;
    radiation.ExplicitRadiationBalance = true;
    const EClimateError e = ExpectClimateError([&] { OpenClimateFile(path, radiation); });
    EXPECT_EQ(e.kind(), kClimateNoRadiationBalance);
    EXPECT_EQ(e.message(),
              climateFileError(path, QStringLiteral("Explicit Radiation Balance is not allowed "
                                                    "with a WET-File without Radiation")));
}

TEST(ORBClimate, ColumnsAndModes) {
    ClimateFiles files;
    const std::vector<ClimateHour> hours = ClimateYear(false, 24);
    const QString path = files.write(QStringLiteral("a.WET"), WetText(hours, 20, 1));
    const ClimateHour& h = hours[11];
    // Opens the file with common settings and returns the reader on hours[11]. The change is
    // applied last, so a case can override any of them and names just what it varies.
    auto open = [&](auto change) {
        ClimateSettings s;
        s.Inclination = kPi / 2;
        s.TemperatureShift = 1;
        s.RainCoefficient1 = 0.1;
        s.RainCoefficient2 = 0.2;
        // Written with a decimal comma and in percent. It has an effect only where the humidity is
        // taken from the setting, as in the case of column 5 below.
        s.ConstantRelHumidity = QStringLiteral("55,5");
        change(s);
        auto reader = OpenClimateReader<TORBClimate>(path, s);
        skipTo(*reader, 11);
        return reader;
    };
    auto air = open([](ClimateSettings&) {});
    EXPECT_DOUBLE_EQ(air->Temperature(), h.temperature + 1);
    EXPECT_DOUBLE_EQ(air->RelHumidity(), h.relHumidity);
    EXPECT_FALSE(air->HasLongWave());
    // The pressure is reduced with a station height of 0 and with the shifted temperature, the one
    // the reader returns.
    EXPECT_NEAR(air->GetPressure(),
                ReduceToStation(h.relHumidity, h.temperature + 1, 0, h.pressure) * 100, 1e-6);
    // Rain mode 0: south wall, sector 8 (south, 180°) at 20 of 30, the other windward sectors
    // (windward cosines -cos(k * 22.5°) > 0 for k = 5..11) at 1 each. The sectors along the
    // wall (90°, 270°) are not windward, whatever the rounding of their cosine.
    double s = 20;
    for (int k = 5; k <= 11; ++k)
        if (k != 8)
            s += -std::cos(k * kPi / 8);
    // The cosines of the three sectors on either side of south add up to about 2.01, so s = (20 +
    // 2 * 2.01) / 30, about 0.80.
    s /= 30;
    EXPECT_NEAR(air->DrivingRain(), (0.2 * h.windSpeed * s + 0.1) * h.rain, 1e-9);
    EXPECT_NEAR(air->WindwardCosine(), s, 1e-12);
    const double w = 26; // 20 + six sectors of 1
    // The wind-dependent coefficient is weighted by time: 26 of 30 parts blow against the wall and
    // 4 do not. At a wind speed of 3 this is 15.8 * 26 / 30 + 11.99 * 4 / 30, about 15.29.
    EXPECT_NEAR(air->HeatTransferCoefficient(),
                (1.6 * h.windSpeed + 11) * w / 30 + (30 - w) * (0.33 * h.windSpeed + 11) / 30,
                1e-9);

    auto column2 = open([](ClimateSettings& c) { c.TemperatureColumn = 2; });
    // One degree comes from the second column and one from the shift.
    EXPECT_DOUBLE_EQ(column2->Temperature(), h.temperature + 2);
    EXPECT_DOUBLE_EQ(column2->RelHumidity(), h.relHumidity);
    auto converted = open([](ClimateSettings& c) {
        c.TemperatureColumn = 2;
        c.HumidityConversion = true;
    });
    // Conversion keeps the water vapour content of the air and relates it to the warmer column, so
    // the relative humidity falls. From 10 to 12 °C the saturation pressure rises from about 1230
    // to 1400 Pa, and 0.80 becomes about 0.70. Without conversion, as in the case before, the
    // humidity is passed on unchanged.
    EXPECT_NEAR(converted->RelHumidity(),
                SaturationPressure(h.temperature) * h.relHumidity /
                    SaturationPressure(h.temperature + 2),
                1e-9);
    auto constant = open([](ClimateSettings& c) { c.TemperatureColumn = 5; });
    EXPECT_DOUBLE_EQ(constant->RelHumidity(), 0.555);

    auto measured = open([](ClimateSettings& c) {
        c.RadiationMode = 1;
        c.RainMode = 1;
    });
    // Measured surface radiation is returned as the direct part, and the diffuse and reflected
    // parts are zero because the measurement already includes them. The factors 1/2 here and 2 for
    // the rain show that the measured columns are read and not the global radiation or the normal
    // rain.
    EXPECT_DOUBLE_EQ(measured->DirectOnSurface(), h.global / 2);
    EXPECT_EQ(measured->DiffuseOnSurface(), 0);
    EXPECT_EQ(measured->ReflectedOnSurface(), 0);
    // The counter radiation is still calculated in this mode, since the file has no long-wave
    // values.
    EXPECT_GT(measured->CounterRadiation(), 0);
    EXPECT_DOUBLE_EQ(measured->DrivingRain(), h.rain * 2);
    auto none = open([](ClimateSettings& c) {
        c.RadiationMode = 2;
        c.RainMode = 2;
    });
    for (double v : {none->DirectOnSurface(), none->DiffuseOnSurface(), none->ReflectedOnSurface(),
                     none->CounterRadiation(), none->TerrestrialRadiation(),
                     none->ReflectedLongWave(), none->DrivingRain()})
        EXPECT_EQ(v, 0);
}

// ---- KLI ----

TEST(TAVOClimate, SidesAndPeriod) {
    ClimateFiles files;
    const std::vector<ClimateHour> hours = ClimateYear();
    const QString path =
        files.write(QStringLiteral("a.kli"), KliText(hours, "01.01.2001 00:00 - 31.12.2001 24:00"));
    ClimateSettings first;
    first.TemperatureShift = 1;
    // The start lies in another year than the file's period. The period is moved to the year of
    // the start, so the file begins on 1 January 2007.
    first.CalculationStart = StartDate(2007, 3, 1);
    auto reader = OpenClimateReader<TTAVOClimate>(path, first);
    EXPECT_EQ(reader->LocationName(), u"Zuerich Kloten");
    EXPECT_DOUBLE_EQ(reader->GetLatitude(), 47.5);
    EXPECT_DOUBLE_EQ(reader->GetHeight(), 450);
    EXPECT_DOUBLE_EQ(reader->GetPressure(), 96000);
    EXPECT_DOUBLE_EQ(reader->FileStart(), EncodeClimateDate(1, 1, 2007, 0).value);
    reader->Next();
    // From 1 March of the start's year.
    EXPECT_EQ(reader->Year(), 2007);
    EXPECT_EQ(reader->Month(), 3);
    EXPECT_EQ(reader->Day(), 1);
    EXPECT_NEAR(reader->HourOfDay(), 1, 1e-9);
    // 31 + 28 = 59 days lie before 1 March, so the first record read is sample 59 * 24 = 1416, the
    // hour that ends at 1:00.
    const ClimateHour& h = hours[59 * 24];
    EXPECT_DOUBLE_EQ(reader->Temperature(), h.temperature + 1);
    EXPECT_DOUBLE_EQ(reader->DirectOnSurface(), h.global);
    EXPECT_DOUBLE_EQ(reader->HeatTransferCoefficient(), -1);

    ClimateSettings second = first;
    // Side 1 is the other face of the component, for which the file has its own temperature and
    // humidity but no sun or rain.
    second.SurfaceSide = 1;
    std::vector<ClimateHour> rainy = ClimateYear(false, 48);
    // Strong sun and rain in each hour make sure that the zeros below come from the chosen side
    // and not from a dry night hour in the samples.
    for (ClimateHour& r : rainy) {
        r.rain = 3;
        r.global = 500;
    }
    second.CalculationStart = StartDate(2004, 1, 1);
    auto back = OpenClimateReader<TTAVOClimate>(
        files.write(QStringLiteral("b.kli"), KliText(rainy, "1.1.2004 0:00 3.1.2004 0:00")),
        second);
    back->Next();
    // The 11 degrees are 10 for the second side's temperature and 1 for the shift carried over
    // from the first settings.
    EXPECT_DOUBLE_EQ(back->Temperature(), rainy[0].temperature + 11);
    EXPECT_DOUBLE_EQ(back->RelHumidity(), 0.5);
    for (double v : {back->DirectOnSurface(), back->DiffuseOnSurface(), back->ReflectedOnSurface(),
                     back->CounterRadiation(), back->TerrestrialRadiation(),
                     back->ReflectedLongWave(), back->DrivingRain()})
        EXPECT_EQ(v, 0);
}

TEST(TAVOClimate, StartInsideAnHourShortensTheFirstStep) {
    ClimateFiles files;
    // Two-hour records; a start at 5:00 lies inside the record of 4:00 to 6:00.
    const QString path = files.write(
        QStringLiteral("a.kli"), KliText(ClimateYear(false, 24), "1.1.2004 0:00 3.1.2004 0:00", 2));
    ClimateSettings settings;
    settings.CalculationStart = StartDate(2004, 1, 1, 5);
    auto reader = OpenClimateReader<TTAVOClimate>(path, settings);
    reader->Next();
    // The record keeps its end at 6:00, and its step is cut to the 6 - 5 = 1 hour that is left
    // after the start. From the next record on the full two hours apply.
    EXPECT_NEAR(reader->HourOfDay(), 6, 1e-9);
    EXPECT_NEAR(reader->GetTimeStep(), 1, 1e-6);
    reader->Next();
    EXPECT_DOUBLE_EQ(reader->GetTimeStep(), 2);
}

TEST(TAVOClimate, HeaderErrors) {
    ClimateFiles files;
    const auto hours = ClimateYear(false, 24);
    struct Case {
        QByteArray text;
        int kind;
    } const cases[] = {
        {KliText(hours, "1.1.2004 0:00 2.1.2004 0:00").replace("$TAVO$", "$TAVX$"), kClimateOpen},
        {KliText(hours, "29.2.2004 0:00 2.3.2004 0:00"), kClimateInvalidDate},
        {KliText(hours, "2.1.2004 0:00 1.1.2004 0:00"), kClimateInvalidDate},
        {KliText(hours, "1.1.2004"), kClimateInvalidDate},
        {KliText(hours, "1.1.2004 0:00 2.1.2004 0:00").left(60), kClimateOpen},
    };
    for (const Case& c : cases) {
        const QString path = files.write(QStringLiteral("a.kli"), c.text);
        EXPECT_EQ(ExpectClimateError([&] { OpenClimateFile(path, {}); }).kind(), c.kind)
            << c.text.left(60).toStdString();
    }
    // The period is moved to 2005 like the start and then begins on 2 January, a day after the
    // calculation. There is no data for that day, so opening fails.
    ClimateSettings early;
    early.CalculationStart = StartDate(2005, 1, 1);
    const QString path =
        files.write(QStringLiteral("b.kli"), KliText(hours, "2.1.2004 0:00 3.1.2004 0:00"));
    const EClimateError e = ExpectClimateError([&] { OpenClimateFile(path, early); });
    EXPECT_EQ(e.kind(), kClimateStartBeforeFile);
}
