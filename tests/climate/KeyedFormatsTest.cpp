/*
 * Checks the readers of three climate formats by writing sample hours to a file and reading them
 * back. The sample hours are both the input of the writers and the source of the expected values,
 * so a test compares the reader with the hour it has just reached. A freshly opened reader stands
 * before its first record, so Next has to run before weather values are compared, while header
 * values can be read at once. Damaged input goes through ExpectClimateError, which hands back the
 * error so that its kind and text can be checked.
 */
#include "ClimateTestSupport.h"
#include "QtPrinters.h"

#include "climate/ORNLClimate.h"
#include "climate/OpenClimateFile.h"
#include "climate/Psychrometrics.h"
#include "climate/TAClimate.h"
#include "climate/TBClimate.h"

#include <cmath>
#include <numbers>

using namespace kinetra;
using namespace kinetra::test;

namespace {

constexpr double kPi = std::numbers::pi;

QStringList names(const char* text) {
    return QString::fromLatin1(text).split(u' ');
}

// The path is part of the message, so the expected text has to be built for the file just written.
QString missingQuantity(const QString& path, const QString& name) {
    return QStringLiteral("Climate File ") + path + QStringLiteral("\nFile contains no ") + name;
}

ClimateSettings wall() {
    ClimateSettings s;
    s.Inclination = kPi / 2;
    s.RainCoefficient1 = 0.1;
    s.RainCoefficient2 = 0.2;
    s.CloudIndex = 0.3;
    s.GroundEmissivity = 0.9;
    s.ShortWaveReflectance = 0.2;
    s.LongWaveReflectance = 0.1;
    return s;
}

} // namespace

TEST(TBClimate, Version1) {
    ClimateFiles files;
    const std::vector<ClimateHour> hours = ClimateYear();
    auto reader = OpenClimateReader<TTBClimate>(
        files.write(QStringLiteral("a.tbc"), Tbc1Bytes(hours)), wall());
    EXPECT_EQ(reader->Version(), 1);
    EXPECT_TRUE(reader->HasLongWave());
    EXPECT_DOUBLE_EQ(reader->GetLongitude(), 8.5);
    EXPECT_DOUBLE_EQ(reader->GetLatitude(), 47.5);
    EXPECT_DOUBLE_EQ(reader->GetHeight(), 450);
    EXPECT_DOUBLE_EQ(reader->GetTimeZone(), 1);
    int count = 0;
    while (!reader->AtEnd()) {
        reader->Next();
        // The index is used before it is raised, so the first Next is paired with hours[0], and
        // after the loop count is the number of records read.
        const ClimateHour& h = hours[count++];
        // Both sides are narrowed to float, so digits beyond single precision do not count as a
        // difference.
        ASSERT_FLOAT_EQ(float(reader->Temperature()), float(h.temperature));
        ASSERT_FLOAT_EQ(float(reader->DirectHorizontal()), float(h.global - h.diffuse));
        ASSERT_FLOAT_EQ(float(reader->CloudIndex()), float(h.cloud));
        ASSERT_FLOAT_EQ(float(reader->GetRain()), float(h.rain));
    }
    EXPECT_EQ(count, 8760);
    EXPECT_DOUBLE_EQ(reader->GetHourStamp(), 8760);
    // Wind, rain and direction columns: the base driving rain and heat transfer.
    EXPECT_GT(reader->HeatTransferCoefficient(), 11);
}

TEST(TBClimate, Version2ScrambledColumns) {
    ClimateFiles files;
    const std::vector<ClimateHour> hours = ClimateYear(false, 48);
    // The columns stand in a mixed order, so a reader that relied on position instead of the
    // column name would return the wrong quantity.
    const QStringList columns = names("HREL TA ISGH ISD RN WD WV WS PSTA ILAH ILTH");
    const QString path =
        files.write(QStringLiteral("b.TBC"), Tbc2Bytes(hours, columns, 0x5A3C96E1u));
    ClimateSettings settings = wall();
    settings.TemperatureShift = -1;
    auto reader = OpenClimateReader<TTBClimate>(path, settings);
    EXPECT_EQ(reader->Version(), 2);
    EXPECT_TRUE(reader->HasLongWave());
    // Twelve calls put the reader on the twelfth record, which is hours[11].
    for (int i = 0; i < 12; ++i)
        reader->Next();
    const ClimateHour& h = hours[11];
    // The reader adds the shift of -1 to the file's value, so adding 1 gives the sample back.
    EXPECT_FLOAT_EQ(float(reader->Temperature() + 1), float(h.temperature));
    EXPECT_FLOAT_EQ(float(reader->RelHumidity()), float(h.relHumidity));
    // The station pressure is expected 50 below the sample's pressure and in Pa: a sample of 1000
    // gives (1000 - 50) * 100 = 95000.
    EXPECT_FLOAT_EQ(float(reader->GetPressure()), float((h.pressure - 50) * 100));
    EXPECT_FLOAT_EQ(float(reader->DirectHorizontal()), float(h.global - h.diffuse));
    EXPECT_FLOAT_EQ(float(reader->DiffuseOnSurface()), float(0.5 * h.diffuse));
    EXPECT_FLOAT_EQ(float(reader->CounterRadiation()), float(0.5 * h.counter));
    EXPECT_FLOAT_EQ(float(reader->TerrestrialRadiation()), float(0.5 * -h.terrestrial));
    // The reflectance of 0.1 applies to the counter radiation arriving by way of the ground, half
    // of the wall's view: 300 gives 0.1 * 0.5 * 300 = 15.
    EXPECT_FLOAT_EQ(float(reader->ReflectedLongWave()), float(0.1 * 0.5 * h.counter));
    // With the wind behind the wall the cosine is negative. It counts as zero then, which leaves
    // the constant part, 0.1 * rain.
    const double windward = std::max(0.0, reader->WindwardCosine());
    EXPECT_NEAR(reader->DrivingRain(), (0.1 + 0.2 * h.windSpeed * windward) * h.rain, 1e-5);
}

// ISM, ILM and RM hold values already measured on the surface. They are taken as they are, and the
// parts that would otherwise be calculated and added stay zero, or the same radiation would count
// twice.
TEST(TBClimate, MeasuredSurfaceColumnsReplaceTheFormulas) {
    ClimateFiles files;
    const std::vector<ClimateHour> hours = ClimateYear(false, 24);
    const QString path =
        files.write(QStringLiteral("c.tbc"), Tbc2Bytes(hours, names("TA HREL ISM ILM RM PMSL"), 7));
    auto reader = OpenClimateReader<TTBClimate>(path, wall());
    for (int i = 0; i < 12; ++i)
        reader->Next();
    const ClimateHour& h = hours[11];
    EXPECT_FLOAT_EQ(float(reader->DirectOnSurface()), float(h.global * 0.7));
    EXPECT_EQ(reader->DiffuseOnSurface(), 0);
    EXPECT_EQ(reader->ReflectedOnSurface(), 0);
    EXPECT_FLOAT_EQ(float(reader->CounterRadiation()), float(h.counter * 0.5));
    EXPECT_EQ(reader->TerrestrialRadiation(), 0);
    EXPECT_EQ(reader->ReflectedLongWave(), 0);
    // The factor 0.3 belongs to the measured column. Without wind the formula would give 0.1 *
    // rain, so the two cannot be confused.
    EXPECT_FLOAT_EQ(float(reader->DrivingRain()), float(h.rain * 0.3));
    // There is no wind column here, and -1 marks a coefficient that is not available.
    EXPECT_EQ(reader->HeatTransferCoefficient(), -1);
    // PMSL is a sea level pressure, so it is reduced to the station's height of 450 m with the
    // current humidity and temperature, then turned into Pa.
    EXPECT_NEAR(
        reader->GetPressure(),
        ReduceToStation(reader->RelHumidity(), reader->Temperature(), 450, h.pressure) * 100, 1e-3);
}

TEST(TBClimate, WithoutLongWaveColumns) {
    ClimateFiles files;
    const QString path = files.write(
        QStringLiteral("d.tbc"), Tbc2Bytes(ClimateYear(false, 24), names("TA HREL ISGH ISD"), 0));
    ClimateSettings settings;
    auto reader = OpenClimateReader<TTBClimate>(path, settings);
    EXPECT_FALSE(reader->HasLongWave());
    reader->Next();
    EXPECT_EQ(reader->DrivingRain(), 0);
    // Missing long-wave columns are accepted until the explicit balance is asked for. The
    // radiation then depends on the cloud index, and -1 is refused when the file is opened.
    settings.CloudIndex = -1;
    settings.ExplicitRadiationBalance = true;
    EXPECT_EQ(ExpectClimateError([&] { OpenClimateFile(path, settings); }).message(),
              u"Invalid input for Cloud Index");
}

TEST(TBClimate, HeaderErrors) {
    ClimateFiles files;
    const auto hours = ClimateYear(false, 24);
    // For a missing quantity, missing is the name expected in the message; nullptr means that this
    // text is not compared. The value -1e11f in a header field marks it as not given.
    struct Case {
        QByteArray bytes;
        int kind;
        const char* missing;
    } const cases[] = {
        {Tbc2Bytes(hours, names("TA ISGH"), 0), kClimateMissingQuantity, "Air Humidity"},
        {Tbc2Bytes(hours, names("HREL"), 0), kClimateMissingQuantity, "Air Temperature"},
        {Tbc2Bytes(hours, names("TA HREL ISDH"), 0, 1, -1e11f), kClimateMissingQuantity,
         "Geographic Latitude:"},
        {Tbc2Bytes(hours, names("TA HREL ISGH ISD"), 0, -1e11f), kClimateMissingQuantity,
         "Time Zone [hours from UTC]:"},
        {Tbc2Bytes(hours, names("TA HREL ISGH ISD"), 0, 1, 47, -1e11f), kClimateMissingQuantity,
         "Geographic Longitude"},
        {QByteArray("TAVO\xAE_TBC_03").append(200, '\0'), kClimateFormatUnknown, nullptr},
        {QByteArray("TAVO"), kClimateFormatUnknown, nullptr},
        {Tbc1Bytes(hours).left(120), kClimateOpen, nullptr},
    };
    for (const Case& c : cases) {
        const QString path = files.write(QStringLiteral("e.tbc"), c.bytes);
        const EClimateError e = ExpectClimateError([&] { OpenClimateFile(path, {}); });
        EXPECT_EQ(e.kind(), c.kind) << (c.missing ? c.missing : "");
        if (c.missing) {
            EXPECT_EQ(e.message(), missingQuantity(path, QString::fromLatin1(c.missing)));
        } else if (c.kind == kClimateFormatUnknown) {
            EXPECT_EQ(e.message(), QStringLiteral("Fileformat unknown\n") + path);
        }
    }
    // The sun is not needed with measured surface radiation: no location required.
    const QString path =
        files.write(QStringLiteral("f.tbc"),
                    Tbc2Bytes(hours, names("TA HREL ISM"), 0, -1e11f, -1e11f, -1e11f, -1e11f));
    auto reader = OpenClimateFile(path, {});
    EXPECT_DOUBLE_EQ(reader->GetPressure(), 101300);
}

TEST(TBClimate, DamagedFilesFailCleanly) {
    ClimateFiles files;
    const auto hours = ClimateYear(false, 24);
    // A record cut short at the end: the reader fails on it, naming the record count.
    QByteArray cut = Tbc2Bytes(hours, names("TA HREL WS"), 3);
    // Removing five bytes damages the last of the 24 records, so 23 are read and the error names
    // 23. The loop asks for 30 to be sure of reaching the damaged one.
    cut.chop(5);
    QString path = files.write(QStringLiteral("cut.tbc"), cut);
    EClimateError e = ExpectClimateError([&] {
        auto reader = OpenClimateFile(path, {});
        for (int i = 0; i < 30; ++i)
            reader->Next();
    });
    EXPECT_EQ(e.kind(), kClimateRecord);
    EXPECT_EQ(e.message(), QStringLiteral("Error opening climate file\n") + path +
                               QStringLiteral(",\nline 23."));
    // Absurd column counts and table positions are header errors, not allocations.
    for (std::uint32_t count : {0x7fffffffu, 0xffffffffu, 0u, 1000u}) {
        QByteArray bytes = Tbc2Bytes(hours, names("TA HREL"), 0);
        // Overwrites the 32-bit column count at offset 144, lowest byte first: 1000 is 0x3e8 and
        // is stored as e8 03 00 00.
        for (int i = 0; i < 4; ++i)
            bytes[144 + i] = char(count >> (8 * i) & 0xff);
        path = files.write(QStringLiteral("count.tbc"), bytes);
        EXPECT_EQ(ExpectClimateError([&] { OpenClimateFile(path, {}); }).kind(), kClimateOpen)
            << count;
    }
    // The table position is the 32-bit number at offset 12. 0x80000000 turns negative when taken
    // as a signed number, so a check against the upper end alone would let it through.
    for (std::uint32_t position : {0x7fffffffu, 0x80000000u, 100000u}) {
        QByteArray bytes = Tbc2Bytes(hours, names("TA HREL"), 0);
        for (int i = 0; i < 4; ++i)
            bytes[12 + i] = char(position >> (8 * i) & 0xff);
        path = files.write(QStringLiteral("table.tbc"), bytes);
        EXPECT_EQ(ExpectClimateError([&] { OpenClimateFile(path, {}); }).kind(), kClimateOpen)
            << position;
    }
    // A header without records.
    path = files.write(QStringLiteral("empty.tbc"), Tbc1Bytes({}));
    // There is no call of Next here: opening a file without records is already an error.
    EXPECT_EQ(ExpectClimateError([&] { OpenClimateFile(path, {}); }).kind(), kClimateRecord);
}

TEST(TAClimate, HeaderRecordsAndErrors) {
    ClimateFiles files;
    const std::vector<ClimateHour> hours = ClimateYear(false, 48);
    const QString path = files.write(QStringLiteral("a.tac"),
                                     TacText(hours, names("TA HREL ISGH ISD WD WS RN CI"), 12));
    auto reader = OpenClimateReader<TTAClimate>(path, wall());
    EXPECT_EQ(reader->GetFormat(), kFormatTAC);
    EXPECT_DOUBLE_EQ(reader->GetLatitude(), 47.5);
    EXPECT_DOUBLE_EQ(reader->GetLongitude(), 8.5);
    EXPECT_TRUE(reader->HasLongWave());
    int count = 0;
    // These values are compared as double, since the text file is not limited to single precision
    // as the float comparisons above are.
    while (!reader->AtEnd()) {
        reader->Next();
        const ClimateHour& h = hours[count++];
        ASSERT_DOUBLE_EQ(reader->Temperature(), h.temperature);
        ASSERT_DOUBLE_EQ(reader->DiffuseHorizontal(), h.diffuse);
        ASSERT_DOUBLE_EQ(reader->CloudIndex(), h.cloud);
    }
    EXPECT_EQ(count, 48);

    const QString noHumidity =
        files.write(QStringLiteral("b.tac"), TacText(hours, names("TA ISGH ISD")));
    EClimateError e = ExpectClimateError([&] { OpenClimateFile(noHumidity, {}); });
    EXPECT_EQ(e.kind(), kClimateMissingQuantity);
    EXPECT_EQ(e.message(), missingQuantity(noHumidity, QStringLiteral("Air Humidity")));

    // Every case below edits its own copy, because replace changes the array in place. A pattern
    // that is not found leaves the file valid, and the test then fails for want of an error.
    QByteArray text = TacText(hours, names("TA HREL"));
    struct Case {
        QByteArray text;
        int kind;
    } const cases[] = {
        {QByteArray(text).replace("TAVO climate text 02", "TAVO climate text 01"),
         kClimateFormatUnknown},
        {QByteArray(text).replace("\n10\n", "\n2000000000\n"), kClimateOpen},
        {QByteArray(text).replace("\n10\n", "\n-5\n"), kClimateOpen},
        {QByteArray(text).replace("\n2\nTA\tHREL", "\n2000000000\nTA\tHREL"), kClimateOpen},
        {QByteArray(text).replace("\n47,5\n", "\nnorth\n"), kClimateOpen},
        {QByteArray(text).replace("\n0\n48\n", "\n0\n1e300\n"), kClimateOpen},
    };
    for (const Case& c : cases) {
        const QString p = files.write(QStringLiteral("c.tac"), c.text);
        EXPECT_EQ(ExpectClimateError([&] { OpenClimateFile(p, {}); }).kind(), c.kind);
    }
    // A record with fewer fields than columns, and one with a field that is no number.
    const qsizetype lastTab = text.lastIndexOf('\t');
    // Removing the last tab joins two fields into one, and the x makes the last field unreadable.
    // Both hit the final record, so 47 records come before the error.
    for (const QByteArray& broken :
         {QByteArray(text).remove(lastTab, 1), QByteArray(text).insert(lastTab + 1, "x")}) {
        const QString p = files.write(QStringLiteral("d.tac"), broken);
        e = ExpectClimateError([&] {
            auto r = OpenClimateFile(p, {});
            for (int i = 0; i < 48; ++i)
                r->Next();
        });
        EXPECT_EQ(e.kind(), kClimateRecord);
        EXPECT_EQ(e.message(), QStringLiteral("Error opening climate file\n") + p +
                                   QStringLiteral(",\nline 47."));
    }
}

TEST(ORNLClimate, HeaderAndRecords) {
    ClimateFiles files;
    const std::vector<ClimateHour> hours = ClimateYear();
    const QByteArray bytes = OrnlBytes(hours);
    // The fixed size catches a change in the writer's layout before the reader is blamed for it.
    EXPECT_EQ(bytes.size(), 280340);
    auto reader =
        OpenClimateReader<TORNLClimate>(files.write(QStringLiteral("a.bin"), bytes), wall());
    EXPECT_DOUBLE_EQ(reader->GetTimeZone(), 1);
    EXPECT_DOUBLE_EQ(reader->GetLatitude(), 47.5);
    // The sign is the reverse of the 8.5 the other formats return for the same place.
    EXPECT_DOUBLE_EQ(reader->GetLongitude(), -8.5);
    EXPECT_DOUBLE_EQ(reader->GetHeight(), 450);
    int count = 0;
    while (!reader->AtEnd()) {
        reader->Next();
        ++count;
    }
    EXPECT_EQ(count, 8760);
    // The loop has stopped on the last record, so the reader is compared with the last sample
    // hour. The direction is given in degrees and returned in radians.
    const ClimateHour& h = hours.back();
    EXPECT_FLOAT_EQ(float(reader->Temperature()), float(h.temperature));
    EXPECT_FLOAT_EQ(float(reader->GetWindSpeed()), float(h.windSpeed));
    EXPECT_NEAR(reader->GetWindDirection(), h.windDirection * kPi / 180, 1e-6);
}
