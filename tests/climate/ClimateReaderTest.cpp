/*
 * Checks the climate dates, the humid air formulas, the stepping and the errors of the reader, the
 * position of the sun and the radiation on tilted surfaces. The reader tests mostly write an EPW
 * file from a list of hours, open it, call Next() to load a record and compare the getters with
 * the hours that went in. Date values count days, with the hour as a fraction; 731460 is 1 January
 * 2004. Angles are in radians: inclination 0 is horizontal and pi faces down, orientation and
 * azimuth 0 are south.
 */
#include "ClimateTestSupport.h"
#include "QtPrinters.h"

#include "climate/ClimateDate.h"
#include "climate/ClimateReader.h"
#include "climate/EPWClimate.h"
#include "climate/OpenClimateFile.h"
#include "climate/Psychrometrics.h"

#include <QLocale>

#include <clocale>
#include <cmath>
#include <numbers>

using namespace kinetra;
using namespace kinetra::test;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180;

std::shared_ptr<TEPWClimate> openEpw(ClimateFiles& files, const std::vector<ClimateHour>& hours,
                                     ClimateSettings settings = {}, EpwOptions options = {}) {
    const QString path = files.write(QStringLiteral("w.epw"), EpwText(hours, options));
    return OpenClimateReader<TEPWClimate>(path, settings);
}

// Moves the reader to the record that ends at `hour` of month/day.
void stepTo(TClimateReader& reader, int month, int day, int hour) {
    // 9000 steps are more than the 8760 hours of a year, so the search can wrap around the end of
    // the file once. It steps before it compares, so a record the reader already stands on is
    // passed over. Midnight has to be asked for as hour 0 of the following day.
    for (int i = 0; i < 9000; ++i) {
        reader.Next();
        if (reader.Month() == month && reader.Day() == day &&
            std::lround(reader.HourOfDay()) == hour)
            return;
    }
    // FAIL() leaves just this helper; the calling test runs on with the reader wherever the search
    // ended.
    FAIL() << "hour not found";
}

} // namespace

TEST(ClimateDate, EncodeChecksInOrderAndDecodeInverts) {
    struct Case {
        int day, month, year;
        double hours;
        // The first check that fails decides the code: hours, then year, month and day. The last
        // case has a bad day and bad hours and gives 1, for the hours. 29 February is refused with
        // 7 even in 2004, because the calendar has no leap days.
        int error;
    } const cases[] = {
        {1, 1, 2004, 0, 0},  {31, 12, 2004, 24, 0}, {1, 1, 2004, 24.5, 1}, {1, 1, -1, 0, 2},
        {1, 13, 2004, 0, 3}, {32, 1, 2004, 0, 4},   {31, 4, 2004, 0, 5},   {30, 2, 2004, 0, 6},
        {29, 2, 2004, 0, 7}, {0, 1, 2004, -1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EncodeClimateDate(c.day, c.month, c.year, c.hours).error, c.error)
            << c.day << "." << c.month << "." << c.year << " " << c.hours;
    // Every year counts 365 days: 2004 × 365 = 731460. 1 March is 31 + 28 = 59 days later.
    EXPECT_DOUBLE_EQ(EncodeClimateDate(1, 1, 2004, 0).value, 731460);
    EXPECT_DOUBLE_EQ(EncodeClimateDate(1, 1, 0, 0).value, 0);
    EXPECT_DOUBLE_EQ(EncodeClimateDate(1, 3, 2004, 0).value, 731460 + 59);
    // Every day of a year round-trips, at an hour with a fraction.
    for (int n = 0; n < 365; ++n) {
        const ClimateDateParts p = DecodeClimateDate(731460 + n + 0.75);
        ASSERT_TRUE(p.valid);
        EXPECT_EQ(p.year, 2004);
        EXPECT_NEAR(p.hours, 18, 1e-6);
        EXPECT_DOUBLE_EQ(EncodeClimateDate(p.day, p.month, p.year, 0).value, 731460 + n);
    }
    // A value that is negative, not a number or far too large for a date comes back marked
    // invalid.
    EXPECT_FALSE(DecodeClimateDate(-1).valid);
    EXPECT_FALSE(DecodeClimateDate(std::nan("")).valid);
    EXPECT_FALSE(DecodeClimateDate(1e300).valid);
}

TEST(Psychrometrics, KnownValues) {
    EXPECT_NEAR(SaturationPressure(20), 2340, 3);
    EXPECT_NEAR(SaturationPressure(-10), 259.9, 1);
    // Perfectly dry air has no finite dew point; -100 is the value the function has to return for
    // it.
    EXPECT_DOUBLE_EQ(DewPoint(0, 20), -100);
    // Saturated air is at its dew point already, so the air temperature comes back.
    EXPECT_NEAR(DewPoint(1, 20), 20, 1e-9);
    EXPECT_NEAR(DewPoint(0.5, 20), 9.3, 0.1);
    EXPECT_DOUBLE_EQ(ReduceToStation(0.5, 10, 0, 1013), 1013);
    EXPECT_NEAR(ReduceToStation(0.5, 10, 450, 1013), 959, 2);
}

TEST(DesignHumidityRatio, QuantileAndNoHours) {
    // No hours: no quantile, and nothing read before the first element.
    EXPECT_FALSE(ComputeDesignHumidityRatio({}, {}, 0).has_value());
    std::vector<double> t;
    std::vector<double> phi;
    // 101 temperatures from 0 to 10 °C in steps of 0.1: 99 % of the 100 intervals ends at index
    // 99, which is 9.9 °C.
    for (int i = 0; i < 101; ++i) {
        t.push_back(i * 0.1);
        phi.push_back(0.5);
    }
    // q = 99 exactly: T99 = 9.9 °C; humidity 0.5 of the hours near it.
    const double pv = SaturationPressure(9.9) * 0.5;
    // The ratio is 0.62187 × pv / (p - pv), with p = 101300 Pa at height 0.
    EXPECT_NEAR(*ComputeDesignHumidityRatio(t, phi, 0), 0.6218716820870620355 * pv / (101300 - pv),
                1e-12);
    // At 1000 m the air pressure is lower, so the same vapour pressure gives a larger ratio.
    EXPECT_GT(*ComputeDesignHumidityRatio(t, phi, 1000), *ComputeDesignHumidityRatio(t, phi, 0));
}

TEST(ClimateReader, StartOfYearStandsBeforeTheFirstRecord) {
    ClimateFiles files;
    auto reader = openEpw(files, ClimateYear());
    EXPECT_EQ(reader->RecordNumber(), 0);
    EXPECT_EQ(reader->RewindCount(), 0);
    ASSERT_TRUE(reader->Next());
    // A record is stamped with the end of its hour, so the first one stands at 1:00, a 24th of a
    // day after the start of the year.
    EXPECT_DOUBLE_EQ(reader->GetCurrentDate(), 731460 + 1.0 / 24);
    EXPECT_DOUBLE_EQ(reader->GetTimeStep(), 1);
    EXPECT_EQ(reader->Day(), 1);
    EXPECT_EQ(reader->Month(), 1);
    EXPECT_EQ(reader->Year(), 2004);
}

TEST(ClimateReader, StartInsideTheYearStandsOnThePreviousRecord) {
    ClimateFiles files;
    ClimateSettings settings;
    settings.CalculationStart = StartDate(2004, 3, 1, 6);
    auto reader = openEpw(files, ClimateYear(), settings);
    // The record ending at the start time, 6:00, is already current after opening. The first
    // Next() therefore loads the hour ending at 7:00, the first one to calculate.
    EXPECT_DOUBLE_EQ(reader->GetCurrentDate(), 731460 + 59 + 6.0 / 24);
    reader->Next();
    EXPECT_EQ(reader->Month(), 3);
    EXPECT_NEAR(reader->HourOfDay(), 7, 1e-6);
    // The date does not drift from the hour stamps over a year.
    for (int i = 0; i < 306 * 24 - 7; ++i)
        reader->Next();
    EXPECT_EQ(reader->Month(), 1);
    EXPECT_EQ(reader->Year(), 2005);
    EXPECT_DOUBLE_EQ(reader->HourOfDay(), 0);
}

TEST(ClimateReader, StartErrors) {
    ClimateFiles files;
    const QString path = files.write(QStringLiteral("w.epw"), EpwText(ClimateYear(false, 48)));
    ClimateSettings leapDay;
    // This date also lies beyond the 48 hours in the file; the message shows that the date itself
    // is checked first.
    leapDay.CalculationStart = StartDate(2004, 2, 29);
    EXPECT_EQ(ExpectClimateError([&] { OpenClimateFile(path, leapDay); }).message(),
              u"Unable to read Startdate.");
    ClimateSettings late;
    // 48 hours cover 1 and 2 January, so a valid date on the 5th finds no record.
    late.CalculationStart = StartDate(2004, 1, 5);
    const EClimateError e = ExpectClimateError([&] { OpenClimateFile(path, late); });
    EXPECT_EQ(e.message(), u"Can not start calcuation beyond end of Climate File");
    EXPECT_EQ(e.fileName(), path);
}

TEST(ClimateReader, NextAfterTheLastRecordStartsOverInTheNextYear) {
    ClimateFiles files;
    auto reader = openEpw(files, ClimateYear(false, 48));
    for (int i = 0; i < 48; ++i)
        reader->Next();
    // AtEnd() is already true while the last record is current, not just after a further Next().
    EXPECT_TRUE(reader->AtEnd());
    EXPECT_EQ(reader->Year(), 2004);
    reader->Next();
    // The date value falls back to the first hour of the file's year, while Year() goes on to
    // 2005. Code that needs rising time across the wrap cannot rely on GetCurrentDate() alone.
    EXPECT_DOUBLE_EQ(reader->GetCurrentDate(), 731460 + 1.0 / 24);
    EXPECT_EQ(reader->Year(), 2005);
    EXPECT_EQ(reader->RecordNumber(), 1);
    EXPECT_TRUE(reader->GetDateText().contains(u"05")) << reader->GetDateText().toStdString();
}

TEST(ClimateReader, RepeatedHourFailsWithTheRecordCount) {
    ClimateFiles files;
    std::vector<ClimateHour> hours = ClimateYear(false, 5);
    hours[3].hour = 3;
    const QString path = files.write(QStringLiteral("w.epw"), EpwText(hours));
    ClimateSettings settings;
    auto reader = OpenClimateReader<TEPWClimate>(path, settings);
    const EClimateError e = ExpectClimateError([&] {
        for (int i = 0; i < 5; ++i)
            reader->Next();
    });
    EXPECT_EQ(e.kind(), kClimateTimeOrder);
    EXPECT_EQ(e.message(), QStringLiteral("Climate File ") + path +
                               QStringLiteral("\nTime not in ascending order in line 4"));
}

TEST(ClimateReader, OpenErrors) {
    ClimateFiles files;
    EXPECT_EQ(ExpectClimateError([&] { OpenClimateFile(QString(), {}); }).message(),
              u"No Climate File selected");
    const QString missing = files.path(QStringLiteral("none.epw"));
    const EClimateError notFound = ExpectClimateError([&] { OpenClimateFile(missing, {}); });
    EXPECT_EQ(notFound.kind(), kClimateNotFound);
    EXPECT_EQ(notFound.message(),
              QStringLiteral("Climate File: ") + missing + QStringLiteral("\n not found."));
    // This file exists, so the error can only come from its type.
    const QString other = files.write(QStringLiteral("w.csv"), "1,2,3\n");
    EXPECT_EQ(ExpectClimateError([&] { OpenClimateFile(other, {}); }).message(),
              u"The type of the selected climate file is not supported");
}

TEST(ClimateReader, FormatCodeFromUpperCasedExtension) {
    // The case of the extension does not matter. 8 stands for anything not recognised, including
    // "epw", which has no dot and so no extension.
    const std::pair<const char*, int> cases[] = {
        {"a.try", 0}, {"a.WET", 1}, {"a.Tbc", 2}, {"a.kli", 3}, {"a.tac", 4},
        {"a.iwc", 5}, {"a.dat", 6}, {"a.epw", 7}, {"a.csv", 8}, {"epw", 8},
    };
    for (const auto& [name, code] : cases)
        EXPECT_EQ(ClimateFormatOf(QString::fromLatin1(name)), code) << name;
}

TEST(ClimateReader, OpeningLeavesTheProcessLocaleAlone) {
    ClimateFiles files;
    const QLocale before;
    // A null pointer only asks for the locale. The name is copied into a string because a later
    // setlocale call may overwrite the buffer it points to.
    const std::string numeric = std::setlocale(LC_NUMERIC, nullptr);
    // German writes the decimal point as a comma, so a reader that parsed with the default locale
    // would misread values such as 47.5.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto reader = openEpw(files, ClimateYear(false, 24));
    reader->Next();
    EXPECT_DOUBLE_EQ(reader->GetLatitude(), 47.5);
    EXPECT_DOUBLE_EQ(reader->Temperature(), ClimateYear(false, 1)[0].temperature);
    EXPECT_EQ(QLocale().decimalPoint(), u",");
    EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), numeric);
    // The default locale belongs to the whole process; left German, it would carry over into the
    // tests that run afterwards.
    QLocale::setDefault(before);
}

TEST(ClimateReader, LocationCallbackValuesAreTakenUnlessTheHeaderHasThem) {
    ClimateFiles files;
    ClimateSettings settings;
    int calls = 0;
    settings.OnLocation = [&](IClimateSource&, const QString&, double& ratio, double& zone,
                              double& lon, double& lat, double& height) {
        ++calls;
        // The ratio arrives as -1, and the 0.008 set here is kept. Zone, latitude and height are
        // set to values unlike those in the header, so the checks below can tell which side won.
        EXPECT_EQ(ratio, -1);
        ratio = 0.008;
        zone = 5;
        lon = 1;
        lat = 2;
        height = 1000;
    };
    auto reader = openEpw(files, ClimateYear(false, 24), settings);
    EXPECT_EQ(calls, 1);
    EXPECT_DOUBLE_EQ(reader->GetDesignHumidityRatio(), 0.008);
    EXPECT_DOUBLE_EQ(reader->GetLatitude(), 47.5);
    EXPECT_DOUBLE_EQ(reader->GetTimeZone(), 1);
    EXPECT_DOUBLE_EQ(reader->GetHeight(), 450);
}

TEST(ClimateReader, DesignHumidityRatioReadsTheWholeFileOnce) {
    ClimateFiles files;
    auto reader = openEpw(files, ClimateYear());
    const double ratio = reader->GetDesignHumidityRatio();
    EXPECT_GT(ratio, 0.001);
    EXPECT_LT(ratio, 0.03);
    // Asking for the ratio moves the reader to the end of the file. A caller that steps through
    // the hours has to allow for that, as the next Next() starts over in the following year.
    EXPECT_TRUE(reader->AtEnd());
    EXPECT_DOUBLE_EQ(reader->GetDesignHumidityRatio(), ratio);
}

// Known positions of the sun: at solar noon of the equinoxes the altitude is 90° minus the
// latitude, at the June solstice 23.44° more; the sun is in the south at noon in the north, in
// the north in the south, rises in the east and sets in the west.
TEST(SolarGeometry, KnownPositions) {
    // equationOfTime: published values in minutes (apparent minus mean solar time).
    struct Case {
        double latitude;
        int month, day;
        double equationOfTime;
        // Degrees: 90 minus the latitude plus the sun's declination, for example 90 - 50 + 23.44 =
        // 63.44 in June and 90 - 50 - 23.44 = 16.56 in December.
        double noonAltitude;
    } const cases[] = {
        {50, 3, 20, -7.5, 40},    {50, 9, 23, 7.5, 40},   {50, 6, 21, -1.8, 63.44},
        {50, 12, 21, 2.0, 16.56}, {-30, 3, 20, -7.5, 60}, {0, 3, 20, -7.5, 90},
    };
    for (const Case& c : cases) {
        ClimateFiles files;
        EpwOptions options;
        // A longitude that puts solar noon at 12:30, the middle of the hour ending at 13:00.
        options.latitude = c.latitude;
        // The zone's meridian is 15° east and the sun takes 4 minutes per degree. For -7.5 minutes
        // the longitude is 15 - 22.5 / 4 = 9.375°: at 12:30 the sun is 22.5 minutes behind for the
        // longitude and 7.5 for the equation of time, which makes solar noon.
        options.longitude = 15 - (30 + c.equationOfTime) / 4;
        options.timeZone = 1;
        auto reader = openEpw(files, ClimateYear(), {}, options);
        // Starting at the record that ends at 1:00 keeps h equal to the hour at which the current
        // record ends.
        stepTo(*reader, c.month, c.day, 1);
        // Below any sine, so the first hour always sets the highest altitude and its azimuth.
        double best = -2;
        double bestAzimuth = 0;
        double morningAzimuth = 0;
        double eveningAzimuth = 0;
        for (int h = 1; h <= 24; ++h) {
            const double sinAlpha = reader->SinAltitude();
            if (sinAlpha > best) {
                best = sinAlpha;
                bestAzimuth = reader->Azimuth();
            }
            if (h == 8)
                morningAzimuth = reader->Azimuth();
            if (h == 17)
                eveningAzimuth = reader->Azimuth();
            reader->Next();
        }
        EXPECT_NEAR(std::asin(best) / kDeg, c.noonAltitude, 0.5) << c.latitude << " " << c.month;
        if (c.latitude > 0) {
            EXPECT_NEAR(bestAzimuth / kDeg, 0, 2) << c.month;
        } else if (c.latitude < 0) {
            // North is 180° or -180°, and rounding decides the sign, hence the absolute value.
            EXPECT_GT(std::fabs(bestAzimuth / kDeg), 178);
        }
        // The equator case is left out of the direction checks: with the sun overhead at noon its
        // azimuth means nothing.
        if (c.latitude != 0) {
            EXPECT_LT(morningAzimuth, 0);
            EXPECT_GT(eveningAzimuth, 0);
        }
    }
}

TEST(SurfaceValues, VerticalSouthWallWithWindFromTheSouth) {
    ClimateFiles files;
    std::vector<ClimateHour> hours = ClimateYear(false, 24);
    for (ClimateHour& h : hours) {
        h.windDirection = 180;
        h.windSpeed = 5;
        h.rain = 2;
    }
    ClimateSettings settings;
    settings.Inclination = kPi / 2;
    settings.RainCoefficient1 = 0.1;
    settings.RainCoefficient2 = 0.2;
    auto reader = openEpw(files, hours, settings);
    reader->Next();
    // A tilted surface sees (1 + cos inclination) / 2 of the sky, half of it for a vertical wall.
    EXPECT_NEAR(reader->SkyViewFactor(), 0.5, 1e-12);
    // The wall faces south and the wind blows straight onto it, so the cosine is 1 and the
    // windward factor 1.6 applies: 11 + 1.6 × 5 = 19.
    EXPECT_NEAR(reader->WindwardCosine(), 1, 1e-12);
    EXPECT_NEAR(reader->HeatTransferCoefficient(), 11 + 1.6 * 5, 1e-9);
    // EPW files give no driving rain; the base formula through another surface's totals.
    EXPECT_EQ(reader->DrivingRain(), 0);

    // Wind from the north onto a south wall: leeward, c = 0.33.
    const SurfaceComponentsResult north = reader->SurfaceComponents(0.2, 0.1, kPi / 2, kPi);
    // Orientation pi turns the wall to the north, away from the south wind: the cosine is -1 and
    // the coefficient 11 + 0.33 × 5 = 12.65.
    EXPECT_NEAR(north.windwardCosine, -1, 1e-12);
    EXPECT_NEAR(north.heatTransferCoefficient, 11 + 0.33 * 5, 1e-9);
    // The reader's own surface is restored.
    EXPECT_NEAR(reader->Orientation(), 0, 1e-12);
    EXPECT_NEAR(reader->SkyViewFactor(), 0.5, 1e-12);
    EXPECT_NEAR(reader->WindwardCosine(), 1, 1e-12);
}

TEST(SurfaceValues, DirectRadiationFollowsTheSun) {
    ClimateFiles files;
    std::vector<ClimateHour> hours = ClimateYear();
    ClimateSettings horizontal;
    auto reader = openEpw(files, hours, horizontal);
    bool sawLowSun = false;
    bool sawHighSun = false;
    // 200 days from 1 January reach past the June solstice, so both low winter sun and the highest
    // sun of the year occur.
    for (int i = 0; i < 24 * 200; ++i) {
        reader->Next();
        const double direct = reader->DirectOnSurface();
        const double sinAlpha = reader->SinAltitude();
        // Dividing the horizontal value by the sine of the altitude gives the radiation square to
        // the beam. Hours where that reaches 1200 are not compared.
        if (sinAlpha <= 0.1) {
            // Less than about 5.7° above the horizon: no direct radiation.
            EXPECT_EQ(direct, 0);
            sawLowSun = sawLowSun || reader->DirectHorizontal() > 0;
        } else if (reader->DirectHorizontal() / sinAlpha < 1200) {
            // On a horizontal area the direct radiation is the horizontal one.
            EXPECT_NEAR(direct, reader->DirectHorizontal(), 1e-6);
            sawHighSun = true;
        }
        // A surface facing straight down sees no sky but gets the ground's reflection.
        const SurfaceComponentsResult down = reader->SurfaceComponents(0, 0, kPi, 0);
        EXPECT_NEAR(down.diffuse, 0, 1e-9);
        EXPECT_NEAR(down.direct, 0, 1e-9);
    }
    // Without this the test would also pass if no hour had ever reached the comparison for high
    // sun.
    EXPECT_TRUE(sawHighSun);
    (void)sawLowSun;
}

TEST(SurfaceValues, BaseLongWaveAndReflection) {
    // The base counter radiation is used where a file gives no infrared (here a ".TBC" would);
    // check the base formulas on the EPW reader's other values instead.
    ClimateFiles files;
    std::vector<ClimateHour> hours = ClimateYear(false, 24);
    ClimateSettings settings;
    settings.Inclination = kPi / 2;
    settings.ShortWaveReflectance = 0.2;
    settings.LongWaveReflectance = 0.1;
    settings.GroundEmissivity = 0.9;
    auto reader = openEpw(files, hours, settings);
    stepTo(*reader, 1, 1, 12);
    // Index 11 is the record ending at 12:00, the one stepTo stopped at.
    const ClimateHour& h = hours[11];
    // The Stefan-Boltzmann constant in W/(m²K⁴); the temperature has to be in kelvin, hence the
    // 273.15 below.
    const double sigma = 5.67e-8;
    const double t4 = std::pow(h.temperature + 273.15, 4);
    // The wall sees half sky and half ground, so the factor 0.5 appears in both the sky terms and
    // the ground terms.
    EXPECT_NEAR(reader->DiffuseOnSurface(), 0.5 * h.diffuse, 1e-9);
    EXPECT_NEAR(reader->ReflectedOnSurface(), h.global * 0.2 * 0.5, 1e-9);
    EXPECT_NEAR(reader->TerrestrialRadiation(), sigma * t4 * 0.9 * 0.5, 1e-9);
    EXPECT_NEAR(reader->CounterRadiation(), h.counter * 0.5, 1e-9);
    EXPECT_NEAR(reader->ReflectedLongWave(), h.counter * 0.1 * 0.5, 1e-9);
    // The same inclination and orientation as in the settings, so the total can be compared with
    // the reader's own three parts.
    const SurfaceTotalsResult totals = reader->SurfaceTotals(0, 0, kPi / 2, 0);
    EXPECT_NEAR(totals.shortWave,
                reader->DirectOnSurface() + reader->DiffuseOnSurface() +
                    reader->ReflectedOnSurface(),
                1e-9);
    // Facing down: all of the horizontal counter radiation is reflected from the ground.
    const SurfaceComponentsResult down = reader->SurfaceComponents(0, 0, kPi, 0);
    EXPECT_NEAR(down.counter, 0, 1e-9);
    // The ground now fills the whole view, so the factor is 1 instead of the wall's 0.5, and just
    // the reflectance of 0.1 remains.
    EXPECT_NEAR(down.reflectedLongWave, h.counter * 0.1, 1e-9);
}
