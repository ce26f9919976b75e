/*
 * Writes small FEX films, with and without a companion FED file, and checks what the reader makes
 * of them: geometry, axes, layers, stepping, date seeks and the refusal of damaged bytes. Reading
 * needs the parameter library, a plugin loaded once and shared by the whole process, so the
 * fixture checks it before each test. Most expectations are worked out by hand from the film's
 * layers and step times. The last test watches the memory of the process while it opens the same
 * damaged films over and over.
 */
#include "QtPrinters.h"
#include "TestFilmOwner.h"
#include "writers/FEXWriter.h"
#include "writers/FileBytes.h"

#include "common/FilmCalendar.h"
#include "common/NumberFormat.h"
#include "film/ExtDataLibrary.h"
#include "film/FEXFile.h"
#include "film/FilmDataSourceFactory.h"
#include "film/FilmParameterLibrary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <stdexcept>

#include <unistd.h>

using namespace kinetra;

namespace {

using Owner = kinetra::test::TestFilmOwner;

// Loads the plugin on the first call and again on later calls only if that failed. The instance is
// process-wide, so the tests share one loaded library.
TFilmParameterLibrary& library() {
    auto& lib = TFilmParameterLibrary::Instance();
    if (!lib.IsLoaded())
        lib.Load(TFilmParameterLibrary::FileNameIn(QStringLiteral(KINETRA_PLUGIN_DIR)));
    return lib;
}

class FEXFileTest : public ::testing::Test {
protected:
    // A fatal failure here skips the test body, so a plugin that cannot be loaded shows up as this
    // one message and not as exceptions from each film.
    void SetUp() override { ASSERT_TRUE(library().IsLoaded()); }
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QString write(const char* name, const FEXFilm& film) const {
        WriteFEXFilm(path(name), film);
        return path(name);
    }
    QTemporaryDir m_dir;
};

// 2 cm plaster of 3 elements, then 6 cm brick of 4 elements.
FEXFilm twoLayerFilm() {
    FEXFilm film;
    film.title = QStringLiteral("Wall ä");
    film.layers = {{QStringLiteral("Plaster"), 2, 3, 1400, 0x000000FF},
                   {QStringLiteral("Brick"), 6, 4, 1800, 0x0000FF00}};
    return film;
}

} // namespace

TEST_F(FEXFileTest, HeaderRecordsAndRainPerHour) {
    FEXFilm film = twoLayerFilm();
    for (int s = 0; s < 3; ++s) {
        FEXFilm::Step& step = film.addStep(0.5f * s, 10 + s, 50, 70);
        step.radiation1 = 300;
        // The reader shows rain per hour, so 0.5 mm in a step of half an hour must appear as 1.0
        // in the rain slot.
        step.rain1 = 0.5f; // mm during a 30-minute step
        step.airTemperature1 = -3;
        step.airTemperature2 = 21;
        step.humidity1 = 90;
        step.humidity2 = 45;
        step.elements[3 * 6] = 99; // temperature of the last element
        step.fluxes = {1, 2, 3, 4, 5, 6};
    }
    Owner owner;
    owner.absolute = true;
    TFEXFile fex(&owner, write("wall.fex", film));
    ASSERT_TRUE(fex.Valid);
    EXPECT_EQ(owner.title, QStringLiteral("Wall ä"));
    EXPECT_EQ(fex.ElementCount, 7);
    EXPECT_EQ(fex.LayerCount, 2);
    // A record holds 34 floats, 136 bytes. Values is longer, 43 slots, because its first 16 slots
    // also cover quantities this format does not store; those stay 0.
    EXPECT_EQ(fex.RecordSize(), (3 * 7 + 7 + 2 * 3) * 4);
    EXPECT_EQ(fex.LastStep, 2);
    EXPECT_EQ(fex.TotalHours, 1.0);
    EXPECT_FLOAT_EQ(fex.TimeStep, 0.5f);
    EXPECT_EQ(fex.StartDate, 36892);
    EXPECT_EQ(fex.HeatFluxScale, 100);
    EXPECT_EQ(fex.MoistureFluxScale, 1e-5);
    EXPECT_FALSE(fex.HasLayerData);

    // Step 0 after opening.
    const std::vector<float>& v = fex.Values;
    // v refers to the reader's own vector, so the checks after each Next and Previous below see
    // the newly loaded step without fetching it again.
    ASSERT_EQ(v.size(), 16u + 3 * 7 + 2 * 3);
    EXPECT_EQ(v[kSlotTime], 0);
    EXPECT_EQ(v[kSlotRadiation1], 300);
    EXPECT_EQ(v[kSlotRadiation2], 0);
    EXPECT_FLOAT_EQ(v[kSlotRain1], 1.0f);
    EXPECT_EQ(v[kSlotRain2], 0);
    EXPECT_EQ(v[kSlotAirTemperature1], -3);
    EXPECT_EQ(v[kSlotAirTemperature2], 21);
    EXPECT_EQ(v[kSlotHumidity1], 90);
    EXPECT_EQ(v[kSlotHumidity2], 45);
    for (int slot = 1; slot <= 7; ++slot)
        EXPECT_EQ(v[slot], 0) << slot;
    EXPECT_EQ(v[16], 10);
    EXPECT_EQ(v[17], 50);
    EXPECT_EQ(v[18], 70);
    EXPECT_EQ(v[16 + 3 * 6], 99);
    // Two layers have three interfaces with two fluxes each, stored behind the elements: the first
    // flux is in slot 37 and the last, 6, in slot 42.
    EXPECT_EQ(v[fex.InterfaceSlot(0)], 1);
    EXPECT_EQ(v[fex.InterfaceSlot(2) + 1], 6);

    fex.Next();
    fex.Next();
    EXPECT_EQ(v[16], 12);
    EXPECT_TRUE(fex.AtLimit(false));
    fex.Next(); // stays on the last step
    EXPECT_EQ(v[kSlotTime], 1.0f);
    fex.Previous();
    EXPECT_EQ(v[kSlotTime], 0.5f);
    fex.Previous();
    EXPECT_TRUE(fex.AtLimit(true));
    EXPECT_EQ(v[kSlotTime], 0);

    // Without a companion file: alternating silver and grey, density 1.
    EXPECT_EQ(fex.Layers[0].Name, QStringLiteral("Plaster"));
    EXPECT_EQ(fex.Layers[1].Thickness, 6);
    EXPECT_EQ(fex.Layers[1].ElementCount, 4);
    EXPECT_EQ(fex.Layers[0].Color, 0x00C0C0C0u);
    EXPECT_EQ(fex.Layers[1].Color, 0x00808080u);
    EXPECT_EQ(fex.ElementDensity[6], 1.0f);

    // Evenly spaced centres give the boundaries midway, halves at both surfaces.
    const float h = 8.0f / 6;
    // The first and last centres lie on the surfaces, so seven centres share 8 cm in six gaps of
    // 1.333 cm. The outer elements are half as wide: boundary 1 is at 0.667 cm and boundary 4 at
    // 4.667 cm.
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR(fex.Centres[i], i * h, 1e-5) << i;
    EXPECT_EQ(fex.Boundaries[0], 0);
    EXPECT_NEAR(fex.Boundaries[1], h / 2, 1e-5);
    EXPECT_NEAR(fex.Boundaries[4], 3.5 * h, 1e-5);
    EXPECT_NEAR(fex.Boundaries[7], 8, 1e-5);

    EXPECT_EQ(fex.PositionAxis.Maximum, fex.Centres[6]);
    EXPECT_EQ(fex.PositionAxis.Increment, 5);
    EXPECT_EQ(fex.TemperatureAxis.Minimum, -20);
    EXPECT_EQ(fex.WaterContentAxis.Maximum, 200);
    EXPECT_EQ(fex.VapourPressureAxis.Maximum, 40); // kPa texts, hPa axis
}

TEST_F(FEXFileTest, BoundariesFollowAGradedGrid) {
    FEXFilm film = twoLayerFilm();
    film.layers = {{QStringLiteral("A"), 4, 4}};
    film.centres = {0, 1, 2.5f, 4};
    film.addStep(0);
    TFEXFile fex(nullptr, write("graded.fex", film));
    // Ratio 1.5: first width 0.8, then each element centred on its centre.
    const float expected[] = {0, 0.4f, 1.6f, 3.4f, 4};
    // The ratio is (2.5 - 1) / (1 - 0) = 1.5 and the first width 2 * 1 / (1 + 1.5) = 0.8, of which
    // half lies inside the wall, hence 0.4. Mirroring at the centres gives 2 * 1 - 0.4 = 1.6 and 2
    // * 2.5 - 1.6 = 3.4. The last boundary is the last centre, 4.
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(fex.Boundaries[i], expected[i], 1e-5) << i;
}

TEST_F(FEXFileTest, IPScaleTextsAreConvertedToSI) {
    FEXFilm film = twoLayerFilm();
    film.ipUnits = true;
    // The texts are minimum, maximum and step for temperature, water content, humidity and vapour
    // pressure, then the position step alone. A decimal comma is read like a point, so "2,5" means
    // 2.5.
    film.scaleTexts = {QStringLiteral("14"), QStringLiteral("104"), QStringLiteral("18"),
                       QStringLiteral("0"),  QStringLiteral("10"),  QStringLiteral("2,5"),
                       QStringLiteral("0"),  QStringLiteral("100"), QStringLiteral("25"),
                       QStringLiteral("0"),  QStringLiteral("1"),   QStringLiteral("0.2"),
                       QStringLiteral("2")};
    film.addStep(0);
    TFEXFile fex(nullptr, write("ip.fex", film));
    // Limits lose the offset of 32 before scaling, (14 - 32) * 5 / 9 = -10, but a step is only
    // scaled: 18 * 5 / 9 = 10. Treating the step like a limit would give a negative increment.
    EXPECT_NEAR(fex.TemperatureAxis.Minimum, -10, 1e-9);
    EXPECT_NEAR(fex.TemperatureAxis.Maximum, 40, 1e-9);
    EXPECT_NEAR(fex.TemperatureAxis.Increment, 10, 1e-9);
    EXPECT_NEAR(fex.WaterContentAxis.Maximum, 160.1846, 1e-9);
    EXPECT_NEAR(fex.WaterContentAxis.Increment, 2.5 * 16.01846, 1e-9);
    EXPECT_EQ(fex.HumidityAxis.Increment, 25);
    EXPECT_NEAR(fex.VapourPressureAxis.Maximum, 68.947, 1e-9);
    EXPECT_NEAR(fex.PositionAxis.Increment, 5.08, 1e-9);
}

TEST_F(FEXFileTest, UnreadableScaleTextKeepsTheAxis) {
    FEXFilm film = twoLayerFilm();
    film.scaleTexts[0] = QStringLiteral("cold");
    film.scaleTexts[5] = QStringLiteral("0"); // water content step 0
    film.scaleTexts[12] = QStringLiteral("?");
    film.addStep(0);
    TFEXFile fex(nullptr, write("texts.fex", film));
    // One unreadable text, or a step of 0, leaves the whole axis unset, even though the maximum
    // next to it could be read. The humidity axis, whose texts are intact, is not affected.
    EXPECT_EQ(fex.TemperatureAxis.Maximum, 0);
    EXPECT_EQ(fex.WaterContentAxis.Maximum, 0);
    EXPECT_EQ(fex.HumidityAxis.Maximum, 100);
    EXPECT_EQ(fex.PositionAxis.Increment, 5); // the default step
    film.ipUnits = true;
    TFEXFile ip(nullptr, write("texts-ip.fex", film));
    EXPECT_NEAR(ip.PositionAxis.Increment, 12.7, 1e-9); // #21: 5 in, not 5 cm
}

TEST_F(FEXFileTest, CompanionLinesAreUsedCyclically) {
    FEXFilm film;
    for (int k = 0; k < 6; ++k)
        film.layers.push_back({QStringLiteral("L%1").arg(k), 1, 1, 500, 0x00FF0000});
    film.addStep(0);
    // The companion is named by the file name up to its first "." and found in any case.
    const QString filmPath = write("wall.v2.fex", film);
    // The third line has a density that is not a whole number and the fourth has no number at all.
    // They show that colour and density fall back separately, each to its own default.
    WriteFEDFile(path("WALL.FED"), QStringLiteral("Holzkirchen"),
                 {QStringLiteral("255 1200"), QStringLiteral("  65280   800  "),
                  QStringLiteral("16711680 1200.5"), QStringLiteral("blue")});
    TFEXFile fex(nullptr, filmPath);
    EXPECT_TRUE(fex.HasLayerData);
    EXPECT_EQ(fex.Location, QStringLiteral("Holzkirchen"));
    struct Expected {
        std::uint32_t color;
        double density;
    };
    const Expected expected[] = {{255, 1200},     {65280, 800}, {16711680, 1.0},
                                 {0xC0C0C0, 1.0}, {255, 1200},  {65280, 800}};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(fex.Layers[k].Color, expected[k].color) << k;
        EXPECT_EQ(fex.Layers[k].BulkDensity, expected[k].density) << k;
        // Each layer has one element here, so element k carries the density of layer k.
        EXPECT_EQ(fex.ElementDensity[k], float(expected[k].density)) << k;
    }

    // Without the "//" marker the lines are not used.
    WriteBytes(path("WALL.FED"), "Location\r\nThere\r\n\r\n255 1200\r\n");
    TFEXFile unmarked(nullptr, filmPath);
    // Without the marker the file counts as absent: its location is dropped too, and the layers
    // get the alternating colours and density 1 instead of the values stored in the film.
    EXPECT_FALSE(unmarked.HasLayerData);
    EXPECT_TRUE(unmarked.Location.isEmpty());
    EXPECT_EQ(unmarked.Layers[0].Color, 0x00C0C0C0u);
    EXPECT_EQ(unmarked.Layers[1].Color, 0x00808080u);
    EXPECT_EQ(unmarked.Layers[0].BulkDensity, 1.0);

    // Marked but without layer lines: the library's layers stay.
    WriteBytes(path("WALL.FED"), "//\r\nHere");
    TFEXFile noLines(nullptr, filmPath);
    EXPECT_TRUE(noLines.HasLayerData);
    EXPECT_EQ(noLines.Location, QStringLiteral("Here"));
    EXPECT_EQ(noLines.Layers[0].Color, 0x00FF0000u);
    EXPECT_EQ(noLines.Layers[0].BulkDensity, 500);
}

TEST_F(FEXFileTest, SeekDateWalksIrregularSteps) {
    FEXFilm film = twoLayerFilm();
    const float times[] = {0, 1, 1.5f, 1.75f, 2, 3, 6, 10};
    for (float t : times)
        film.addStep(t);
    Owner owner; // absolute years: dates as stored
    owner.absolute = true;
    TFEXFile fex(&owner, write("irregular.fex", film));
    // The estimates noted in the cases are the hours divided by this step and rounded to a record
    // number, so another time step would change where each walk begins.
    ASSERT_EQ(fex.TimeStep, 1);
    struct Case {
        double hours;
        float reached;
        bool found;
    };
    // The direction of the walk decides between two neighbours. For 6.5 the estimate is the record
    // at 6 h, which is too early, so it walks on to 10. For 7 it is the record at 10 h, which is
    // too late, so it walks back to 6. A later target can thus reach an earlier step.
    const Case cases[] = {
        {0, 0, true},    {1.5, 1.5, true}, // estimate 2 (half to even) holds 1.5
        {2.5, 3, true},                    // estimate 2 (1.5) walks forward to 3
        {4, 6, true},                      // estimate 4 (2) walks forward to 6
        {8, 6, true},                      // estimate beyond the end (10) walks back to 6
        {5, 6, true},                      // estimate 5 (3) walks forward to 6
        {6.5, 10, true},                   // estimate 6 (6) walks forward to 10
        {7, 6, true},                      // estimate 7 (10) walks back to 6
        {10, 10, true},  {-5, 0, true},    {20, 10, true},
    };
    for (const Case& c : cases) {
        const bool found = fex.SeekDate(AddFilmHours(c.hours, fex.StartDate));
        EXPECT_EQ(found, c.found) << c.hours;
        EXPECT_EQ(fex.Values[kSlotTime], c.reached) << c.hours;
    }
    EXPECT_EQ(owner.seeks, int(std::size(cases))); // #21: the commands refresh after each
}

// Going to step k directly lands where First and k times Next land, and stepping on from there
// reads the neighbours.
TEST_F(FEXFileTest, GoToStepLandsWhereSteppingLands) {
    FEXFilm film = twoLayerFilm();
    for (int k = 0; k < 5; ++k)
        film.addStep(float(k), float(10 + k));
    const QString path = write("steps.fex", film);
    TFEXFile direct(nullptr, path);
    TFEXFile stepped(nullptr, path);
    ASSERT_TRUE(direct.Valid);
    // The film ends at step 4, so k = 5 to 7 ask for steps beyond it. GoToStep must then stop at
    // the last one and return 4, the number of moves stepping manages.
    for (int k = 0; k <= 7; ++k) {
        stepped.First();
        int moves = 0;
        for (; moves < k && !stepped.AtLimit(false); ++moves)
            stepped.Next();
        EXPECT_EQ(direct.GoToStep(k), moves) << k;
        EXPECT_EQ(direct.Values, stepped.Values) << k;
        EXPECT_EQ(direct.AtLimit(false), stepped.AtLimit(false)) << k;
        EXPECT_EQ(direct.AtLimit(true), stepped.AtLimit(true)) << k;
    }
    direct.GoToStep(2);
    direct.Previous();
    EXPECT_EQ(direct.Values[16], 11);
    direct.Next();
    direct.Next();
    EXPECT_EQ(direct.Values[16], 13);
}

TEST_F(FEXFileTest, TmpFilesWithTheIdentificationAreFEXFilms) {
    FEXFilm film = twoLayerFilm();
    film.addStep(0);
    film.addStep(1);
    Owner owner;
    owner.absolute = true;
    // The ending .tmp does not tell the format, so the factory has to look at the content. The
    // film written as run.FEX shows that the ending is matched in any case.
    const auto source = CreateFilmDataSource(&owner, write("run.tmp", film));
    ASSERT_NE(dynamic_cast<TFEXFile*>(source.get()), nullptr);
    EXPECT_TRUE(source->Valid);
    EXPECT_EQ(source->LastStep, 1);
    EXPECT_NE(dynamic_cast<TFEXFile*>(CreateFilmDataSource(&owner, write("run.FEX", film)).get()),
              nullptr);
}

TEST_F(FEXFileTest, ClosedFilmReopens) {
    FEXFilm film = twoLayerFilm();
    film.addStep(0, 5);
    film.addStep(1, 6);
    TFEXFile fex(nullptr, write("closed.fex", film));
    fex.CloseFile();
    EXPECT_FALSE(fex.Valid);
    fex.Next(); // nothing on a closed film
    EXPECT_FALSE(fex.SeekDate(fex.StartDate));
    fex.OpenFile();
    fex.First();
    fex.Next();
    EXPECT_EQ(fex.Values[16], 6);
}

TEST_F(FEXFileTest, WithoutTheLibraryAFilmDoesNotOpen) {
    FEXFilm film = twoLayerFilm();
    film.addStep(0);
    const QString filmPath = write("nolib.fex", film);
    // A library object of its own, never loaded, is passed in, so the shared instance loaded by
    // the fixture does not help the film to open.
    TFilmParameterLibrary absent;
    try {
        TFEXFile fex(nullptr, filmPath, absent);
        FAIL() << "opened without the library";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromLocal8Bit(e.what()).startsWith(filmPath)) << e.what();
    }
    // A library without all entry points counts as absent. A copy, so that unloading it cannot
    // touch the process-wide external-data library loaded from the same file.
    const QString foreign = path("libforeign.so");
    ASSERT_TRUE(QFile::copy(
        QDir(QStringLiteral(KINETRA_PLUGIN_DIR)).filePath(QStringLiteral("libExtDataImport.so")),
        foreign));
    EXPECT_FALSE(absent.Load(foreign));
    EXPECT_FALSE(absent.IsLoaded());
    EXPECT_FALSE(absent.Load(path("missing.so")));
}

TEST_F(FEXFileTest, DamagedFilmsFailWithTheFileName) {
    FEXFilm film = twoLayerFilm();
    film.addStep(0);
    film.addStep(1);
    const QByteArray good = FEXFileBytes(film);
    // The header takes 30 bytes and the two records 2 * 34 * 4 = 272, so the parameter block
    // starts at byte 302.
    const int recordsEnd = 30 + 2 * (3 * 7 + 7 + 6) * 4;
    QByteArray beyond = good;
    // Bytes 26 to 29 hold the position of the parameter block as a little-endian number. It is set
    // here to one byte past the end, then to 29, inside the header, and then to 30, where no room
    // is left for a record.
    qToLittleEndian<qint32>(good.size() + 1, beyond.data() + 26);
    QByteArray below = good;
    qToLittleEndian<qint32>(29, below.data() + 26);
    QByteArray noStep = good;
    qToLittleEndian<qint32>(30, noStep.data() + 26);
    noStep.remove(30, recordsEnd - 30);
    FEXFilm lying = film;
    lying.centres = {0, 1, 2}; // the block counts 7 elements but holds 3 centres
    FEXFilm empty = film;
    empty.layers.clear();
    FEXFilm crossing = film;
    // Two equal centres make the mirrored boundaries run backwards: 0.5, 1.5, 2.5 and then 2 * 2 -
    // 2.5 = 1.5.
    crossing.centres = {0, 1, 2, 2, 3, 4, 5};
    const QByteArray bad[] = {
        good.left(29),         beyond, below, noStep, FEXFileBytes(lying), FEXFileBytes(empty),
        FEXFileBytes(crossing)};
    int i = 0;
    for (const QByteArray& bytes : bad) {
        const QString file = path("bad%1.fex").arg(i++);
        WriteBytes(file, bytes);
        EXPECT_THROW(TFEXFile(nullptr, file), std::runtime_error) << i;
    }
    // Every cut through the parameter block is noticed.
    for (int size = recordsEnd; size < good.size(); size += 3) {
        QByteArray cut = good.left(size);
        WriteBytes(path("cut.fex"), cut);
        EXPECT_THROW(TFEXFile(nullptr, path("cut.fex")), std::runtime_error) << size;
    }
    // Without the identification the film is simply not valid.
    QByteArray foreign = good;
    // Byte 0 is the length byte, so byte 1 is the first character of the identification. A foreign
    // or missing file gives Valid = false, whereas a damaged film throws.
    foreign[1] = 'X';
    WriteBytes(path("foreign.fex"), foreign);
    EXPECT_FALSE(TFEXFile(nullptr, path("foreign.fex")).Valid);
    EXPECT_FALSE(TFEXFile(nullptr, path("none.fex")).Valid);
}

namespace {

// The second field of /proc/self/statm is the number of resident pages, which times the page size
// gives bytes. The result is 0 if the file cannot be read.
double residentMegabytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1 << 20) : 0;
}

// Opens, plays and seeks the film as the viewer would, `times` times.
void readRepeatedly(const QString& path, int times) {
    // A film that throws on opening or while moving just ends its pass, and the next pass starts
    // with a new reader. The film is destroyed in each pass, so whatever remains allocated adds up
    // over the passes.
    for (int k = 0; k < times; ++k) {
        try {
            TFEXFile film(nullptr, path);
            if (!film.Valid)
                continue;
            for (int i = 0; i < 64 && !film.AtLimit(false); ++i)
                film.Next();
            film.SeekDate(film.StartDate);
            film.SeekDate(film.EndDate());
        } catch (const std::exception&) {
        }
    }
}

} // namespace

// Reading films keeps nothing of them: a viewer that opens damaged films for days stays at its
// size. #29
TEST_F(FEXFileTest, ReadingTheSameDamagedFilmAgainKeepsNoMemory) {
    FEXFilm film = twoLayerFilm();
    for (int s = 0; s < 4; ++s)
        film.addStep(s);
    const QByteArray valid = FEXFileBytes(film);
    const qint32 block = qFromLittleEndian<qint32>(valid.constData() + 26);
    struct Damage {
        const char* name;
        QByteArray bytes;
    };
    QByteArray cutRecord = valid;
    // Taking ten bytes out just before the parameter block shortens the last record and moves the
    // block forward, while the header still gives its old position.
    cutRecord.remove(block - 10, 10);
    const Damage damages[] = {
        {"parameter block cut", valid.left(block + 40)},
        {"a record cut", cutRecord},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        const QString file = path("damaged.fex");
        WriteBytes(file, d.bytes);
        // The first hundred passes let one-time allocations and caches settle before the size is
        // taken. After that, 4 MB over 10,000 passes allow about 420 bytes per pass.
        readRepeatedly(file, 100);
        const double before = residentMegabytes();
        readRepeatedly(file, 10'000);
        EXPECT_LT(residentMegabytes() - before, 4.0);
    }
}
