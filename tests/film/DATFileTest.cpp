/*
 * Writes small result folders with DATFolderBuilder, opens them as TDATFile and checks what the
 * film shows at its steps. The fixture's write and open helpers lead from a DATFolder description
 * to the folder on disk and then to the film, so a test changes the description or damages single
 * lines before opening. Stepping, seeking by date and the repeating climate tables must agree on
 * the line in use, and a failed step must leave the film where it stood. The last tests take
 * TDATResFile by itself for splitting fields, ending lines and parsing numbers.
 */
#include "QtPrinters.h"
#include "TestFilmOwner.h"
#include "writers/DATFolderBuilder.h"

#include "common/FilmCalendar.h"
#include "film/DATBCFile.h"
#include "film/DATErrors.h"
#include "film/DATFile.h"
#include "film/FilmDataSourceFactory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace kinetra;

namespace {

using Owner = kinetra::test::TestFilmOwner;

double date(int y, int m, int d, int h = 0) {
    return EncodeDate({y, m, d, h, 0, 0, 0});
}

// Each test gets its own temporary folder and owner. The films are local to the test bodies, so
// they are gone before the owner they point to and the folder they read.
class DATFileTest : public ::testing::Test {
protected:
    QString write(const DATFolderBuilder& builder) {
        const QString path = builder.Write(m_dir.path());
        // A failed write is reported but does not stop the helper, which returns a value; opening
        // the empty path then fails in its turn.
        EXPECT_FALSE(path.isEmpty());
        return path;
    }
    std::unique_ptr<TDATFile> open(const DATFolderBuilder& builder) {
        return std::make_unique<TDATFile>(&m_owner, write(builder));
    }
    QString path(QStringView name) const { return QDir(m_dir.path()).filePath(name.toString()); }
    // The text of the error raised by opening the folder; empty when it opened.
    QString openingError(const DATFolderBuilder& builder) {
        // The opened film is dropped at once, as only the error matters. An exception of another
        // type is not caught here and fails the test.
        try {
            open(builder);
        } catch (const EDATError& e) {
            return e.text();
        }
        return {};
    }

    QTemporaryDir m_dir;
    Owner m_owner;
};

// Returns a copy, which stays as it is when the film steps on.
std::vector<float> values(const TDATFile& film) {
    return film.Values;
}

} // namespace

TEST_F(DATFileTest, OpensTheFolderAsAFilm) {
    DATFolder folder = DATFolder::Small(2, 4);
    folder.year = 2004;
    // 48 hours after 1 January 2004 is 3 January, the start date expected below.
    folder.startHour = 48;
    const auto film = open(DATFolderBuilder(folder));

    EXPECT_TRUE(film->Valid);
    EXPECT_EQ(m_owner.title, QStringLiteral("Membrane test"));
    EXPECT_EQ(film->Location, QStringLiteral("Holzkirchen"));
    EXPECT_EQ(film->FileName, m_dir.path() + QStringLiteral("/TAVO-Membrane-Results"));
    EXPECT_DOUBLE_EQ(film->StartDate, date(2004, 1, 3));
    // Four lines are steps 0 to 3, so the last step and the span in hours are both one less than
    // the number of lines.
    EXPECT_EQ(film->LastStep, 3);
    EXPECT_EQ(film->TotalHours, 3.0);
    EXPECT_EQ(film->TimeStep, 1.0f);
    // Two layer pairs give three layers, since the inner one is shared between neighbours; with
    // three elements in each layer that makes nine elements.
    EXPECT_EQ(film->LayerCount, 3);
    EXPECT_EQ(film->ElementCount, 9);
    // 16 leading slots, then 3 values for each of the 9 elements, then 2 for each of the 4
    // interfaces: 16 + 27 + 8 = 51.
    EXPECT_EQ(film->Values.size(), std::size_t(16 + 27 + 8));
    EXPECT_TRUE(film->HasLayerData);
    EXPECT_EQ(film->Layers[1].Name, QStringLiteral("Material 2"));
    EXPECT_DOUBLE_EQ(film->Layers[1].Thickness, 2.0);
    EXPECT_EQ(film->Layers[1].BulkDensity, 1100);
    EXPECT_EQ(film->Layers[1].Color, 0x00102031u);
    EXPECT_EQ(film->Layers[2].ElementCount, 3);

    // Layers of 1, 2 and 3 cm: the middle (odd) layer borrows the thirds of its neighbours.
    const std::vector<float> boundaries{0, 1 / 3.f, 2 / 3.f, 1, 4 / 3.f, 2, 3, 4, 5, 7};
    // An assertion, because the loop below indexes both vectors by the expected size.
    ASSERT_EQ(film->Boundaries.size(), boundaries.size());
    for (std::size_t i = 0; i < boundaries.size(); ++i)
        EXPECT_NEAR(film->Boundaries[i], boundaries[i], 1e-6) << i;
    EXPECT_NEAR(film->Centres[0], 1 / 6.0, 1e-6);
    // Element 4 reaches from boundary 4 to boundary 5, so its centre is (4/3 + 2) / 2 = 5/3.
    EXPECT_NEAR(film->Centres[4], 5 / 3.0, 1e-6);
    EXPECT_NEAR(film->Centres[8], 5.5, 1e-6);
    // Element 3 is the first of the middle layer and takes that layer's density.
    EXPECT_EQ(film->ElementDensity[3], 1100);
    // The layers add up to 6 cm, and the axis ends slightly beyond them.
    EXPECT_NEAR(film->PositionAxis.Maximum, 6.018, 1e-9);
    EXPECT_EQ(film->PositionAxis.Increment, 10);
    EXPECT_EQ(film->TemperatureAxis.Minimum, -20);
    EXPECT_EQ(film->VapourPressureAxis.Maximum, 20);
}

// The layer count grows as 2n - 1: three pairs give 5 layers, 15 elements and 6 interfaces, hence
// 45 element values and 12 interface values.
TEST_F(DATFileTest, ThreeLayerPairsGiveFiveLayersOfFifteenElements) {
    const auto film = open(DATFolderBuilder(DATFolder::Small(3, 2)));
    EXPECT_EQ(film->LayerCount, 5);
    EXPECT_EQ(film->ElementCount, 15);
    EXPECT_EQ(film->Values.size(), std::size_t(16 + 45 + 12));
}

TEST_F(DATFileTest, StepValuesComeFromTheTables) {
    DATFolder folder = DATFolder::Small(2, 4);
    // Only step 2 gets this moisture, and the first layer gets a density of its own, so the water
    // contents below show which step and which layer were used.
    folder.steps[2].moisture.assign(9, 0.05);
    folder.layers[0].bulkDensity = 1000;
    const auto film = open(DATFolderBuilder(folder));
    film->Next();
    film->Next();
    const std::vector<float> v = values(*film);
    // Slot 0 holds the hour of the shown line.
    EXPECT_EQ(v[0], 2);
    for (int slot = 1; slot <= 7; ++slot)
        EXPECT_EQ(v[std::size_t(slot)], 0) << slot;
    EXPECT_EQ(v[kSlotRadiation1], 102);
    EXPECT_EQ(v[kSlotRadiation2], 0);
    EXPECT_EQ(v[kSlotRain1], 302); // long-wave radiation
    EXPECT_EQ(v[kSlotAirTemperature1], -3);
    // 20.2 has no exact binary form, so such values are compared within a few units in the last
    // place.
    EXPECT_FLOAT_EQ(v[kSlotAirTemperature2], 20.2f);
    EXPECT_FLOAT_EQ(v[kSlotHumidity1], 80);
    EXPECT_FLOAT_EQ(v[kSlotHumidity2], 50);
    // Element i starts at slot 16 + 3 * i with its temperature, followed by water content and
    // humidity.
    EXPECT_FLOAT_EQ(v[16 + 3 * 4], 22.4f);
    EXPECT_FLOAT_EQ(v[16 + 3 * 1 + 1], 50); // 0.05 kg/kg at 1000 kg/m³
    // Element 4 lies in the second layer, so the same moisture is multiplied by 1100 and gives 55
    // instead of 50.
    EXPECT_FLOAT_EQ(v[16 + 3 * 4 + 1], 0.05f * 1100);
    EXPECT_FLOAT_EQ(v[16 + 3 * 4 + 2], 54);
    const auto iface = [&](int k) { return std::size_t(film->InterfaceSlot(k)); };
    // Each interface has two slots. In the first one the two outer faces, 0 and 3, carry a value,
    // while the inner interface 1 reads zero.
    EXPECT_EQ(v[iface(0)], 12);
    EXPECT_EQ(v[iface(1)], 0);
    EXPECT_EQ(v[iface(3)], -7);
    // Condensate k + 1 (step 2) at interface k, reversed at the even interfaces.
    EXPECT_EQ(v[iface(0) + 1], -1);
    EXPECT_EQ(v[iface(1) + 1], 2);
    EXPECT_EQ(v[iface(2) + 1], -3);
    EXPECT_EQ(v[iface(3) + 1], 4);
}

TEST_F(DATFileTest, SteppingStopsAtBothEnds) {
    const auto film = open(DATFolderBuilder(DATFolder::Small(1, 3)));
    // AtLimit(true) asks about the start of the film and AtLimit(false) about its end.
    EXPECT_TRUE(film->AtLimit(true));
    film->Previous();
    EXPECT_EQ(film->Values[0], 0);
    film->Next();
    film->Next();
    EXPECT_TRUE(film->AtLimit(false));
    // This Next is refused at the last line and must leave the climate tables alone as well;
    // otherwise Previous would show a climate one line off from the hour.
    film->Next();
    EXPECT_EQ(film->Values[0], 2);
    EXPECT_EQ(film->Values[kSlotAirTemperature1], -3);
    film->Previous();
    EXPECT_EQ(film->Values[0], 1);
    EXPECT_EQ(film->Values[kSlotAirTemperature1], -4);
    film->First();
    EXPECT_EQ(film->Values[0], 0);
}

TEST_F(DATFileTest, AFilmOfOneLine) {
    const auto film = open(DATFolderBuilder(DATFolder::Small(1, 1)));
    EXPECT_EQ(film->LastStep, 0);
    EXPECT_EQ(film->TotalHours, 1.0); // a stated span of 0 hours
    EXPECT_EQ(film->TimeStep, 0.0f);
    EXPECT_TRUE(film->AtLimit(false));
    // The clamped date lies an hour after the only line: no line for it, the film stays.
    EXPECT_FALSE(film->SeekDate(film->EndDate()));
    // The start date belongs to the only line, so this seek succeeds.
    EXPECT_TRUE(film->SeekDate(film->ShownStartDate()));
    EXPECT_EQ(film->Values[0], 0);
}

TEST_F(DATFileTest, ClimateRepeatsFromLineOne) {
    // Four climate lines for ten hours: lines 0 1 2 3 1 2 3 1 2 3.
    DATFolder folder = DATFolder::Small(1, 10);
    folder.exterior.resize(4);
    folder.interior.resize(4);
    const auto film = open(DATFolderBuilder(folder));
    const std::vector<int> expected{0, 1, 2, 3, 1, 2, 3, 1, 2, 3};
    for (int s = 0; s < 10; ++s) {
        if (s > 0)
            film->Next();
        EXPECT_EQ(film->Values[kSlotAirTemperature1], -5 + expected[std::size_t(s)]) << s;
    }
    for (int s = 8; s >= 0; --s) {
        film->Previous();
        EXPECT_EQ(film->Values[kSlotAirTemperature1], -5 + expected[std::size_t(s)]) << s;
    }
    // Seeking reaches the lines directly and must find the same ones as stepping.
    for (int s = 0; s < 10; ++s) {
        ASSERT_TRUE(film->SeekDate(AddFilmHours(s, film->ShownStartDate())));
        EXPECT_EQ(film->Values[kSlotAirTemperature1], -5 + expected[std::size_t(s)]) << s;
    }
}

TEST_F(DATFileTest, SeekStepMatchesStepping) {
    // 8761 climate lines (hour 0 to 8760) serve a result of several years.
    DATFolder folder = DATFolder::Small(1, 1);
    folder.exterior.resize(8761);
    // The returned path is not needed, since the climate file is opened by its own name.
    write(DATFolderBuilder(folder));
    // Two readers of one file: the first is moved line by line and serves as the measure for the
    // second, which jumps.
    TDATBCFile stepped(path(kDATExteriorClimateFile));
    TDATBCFile sought(path(kDATExteriorClimateFile));
    EXPECT_EQ(stepped.LineCount(), 8761);
    stepped.Rewind();
    for (int k = 0; k <= 3 * 8760 + 2; ++k) {
        if (k > 0)
            stepped.NextLine();
        // Comparing at every step would be slow. 997 shares no factor with 8760, so the samples
        // fall on changing places in the cycle, and the second condition adds the two steps where
        // it wraps.
        if (k % 997 == 0 || k % 8760 <= 1) {
            sought.SeekStep(k);
            ASSERT_EQ(sought.CurrentLine(), stepped.CurrentLine()) << k;
            ASSERT_EQ(sought.CycleCount(), stepped.CycleCount()) << k;
        }
    }
    EXPECT_EQ(stepped.CurrentLine(), 2); // hour 3 × 8760 + 2 uses line 2 of the fourth cycle
    stepped.SeekStep(8761);
    EXPECT_EQ(stepped.CurrentLine(), 1);
    stepped.PreviousLine();
    EXPECT_EQ(stepped.CurrentLine(), 8760);
    EXPECT_FALSE(stepped.SeekStep(-1));
    EXPECT_FALSE(stepped.AtLimit(false));
    EXPECT_FALSE(stepped.AtLimit(true));
}

TEST_F(DATFileTest, SeekDateMeetsWholeHours) {
    DATFolder folder = DATFolder::Small(1, 40);
    folder.year = 2004;
    folder.startHour = 58 * 24; // 28 February 2004
    const auto film = open(DATFolderBuilder(folder));
    const double start = film->ShownStartDate();
    // The film starts in 2004 but is shown in 2001 as long as the owner does not ask for absolute
    // years.
    EXPECT_DOUBLE_EQ(start, date(2001, 2, 28));
    struct Case {
        double date;
        float hour;
        const char* what;
    };
    const Case cases[] = {
        {start + 6 / 24.0, 6, "whole hour"},
        {start + 6 / 24.0 - 1e-9, 6, "floating-point noise below the hour"},
        {start + 6.5 / 24.0, 6, "fraction dropped"},
        {start - 3, 0, "before the start"},
        {start + 40, 39, "after the end: the last line"},
        {date(2001, 3, 1), 24, "the day after 28 February"},
    };
    // One film serves all the cases, so each seek also starts from where the last one ended.
    for (const Case& c : cases) {
        EXPECT_TRUE(film->SeekDate(c.date)) << c.what;
        EXPECT_EQ(film->Values[0], c.hour) << c.what;
    }
    // With absolute years the film crosses 29 February 2004, which film dates skip.
    m_owner.absolute = true;
    // Film dates have no 29 February, so 1 March is 24 hours after the start on 28 February.
    EXPECT_TRUE(film->SeekDate(date(2004, 3, 1)));
    EXPECT_EQ(film->Values[0], 24);
    // Noon on the skipped day still counts from the start by the clock: 24 + 12 = 36 hours. This
    // earlier date thus leads to a later line than 1 March does.
    EXPECT_TRUE(film->SeekDate(date(2004, 2, 29, 12)));
    EXPECT_EQ(film->Values[0], 36);
}

TEST_F(DATFileTest, MaterialsWithFewerLinesThanLayersGiveNoLayerData) {
    DATFolder folder = DATFolder::Small(2, 2);
    folder.withMaterials = false;
    const auto film = open(DATFolderBuilder(folder));
    EXPECT_FALSE(film->HasLayerData);
    // The substitute names count from 1, so layer index 2 becomes Layer3.
    EXPECT_EQ(film->Layers[2].Name, QStringLiteral("Layer3"));
    EXPECT_EQ(film->Layers[2].BulkDensity, 0);
    EXPECT_EQ(film->Layers[2].Color, 0u);
    EXPECT_EQ(film->Values[16 + 1], 0); // water content needs a density

    DATFolderBuilder two(DATFolder::Small(2, 2));
    // Two lines for three layers are still too few, and layer data is given up for the whole film,
    // not just for the third layer.
    two.KeepLines(kDATMaterialsFile, 2);
    EXPECT_FALSE(open(two)->HasLayerData);
}

TEST_F(DATFileTest, MissingTextFieldsRead) {
    DATFolderBuilder builder(DATFolder::Small(1, 2));
    // Line numbers in the builder count from 0. A first line without a colon gives the placeholder
    // title, whereas a location with nothing after its colon is simply empty.
    builder.SetLine(kDATConstructionFile, 0, QStringLiteral("no title"))
        .SetLine(kDATConstructionFile, 1, QStringLiteral("Location:"))
        .SetField(kDATMaterialsFile, 0, 1, QStringLiteral("  D\u00e4mmung \u2013 5 \u20ac "));
    const auto film = open(builder);
    EXPECT_EQ(m_owner.title, QStringLiteral("???"));
    EXPECT_EQ(film->Location, QString());
    // The dash and the euro sign lie in the range where Windows-1252 departs from Latin-1, so
    // decoding as Latin-1 would not yield them. The spaces around the name are trimmed.
    EXPECT_EQ(film->Layers[0].Name, QStringLiteral("D\u00e4mmung \u2013 5 \u20ac")); // Windows-1252
}

TEST_F(DATFileTest, FindsTablesWithoutRegardToCaseAndAcceptsBackslashes) {
    DATFolderBuilder builder(DATFolder::Small(1, 2));
    // The changed case matters on file systems that tell upper from lower case, where the usual
    // name would not find the file.
    builder.WriteAs(kDATTemperatureFile, QStringLiteral("POINTTE1.DAT"))
        .WriteAs(kDATConstructionFile, QStringLiteral("construction.TMI"))
        .WriteAs(kDATExteriorClimateFile, QStringLiteral("climate_ext.tmi"))
        .SetLineEnd(QStringLiteral("\n"));
    QString opened = write(builder);
    // A path as written on Windows; the factory has to accept it on other platforms too.
    opened.replace(u'/', u'\\');
    const auto film = CreateFilmDataSource(&m_owner, opened);
    ASSERT_TRUE(film);
    EXPECT_TRUE(dynamic_cast<TDATFile*>(film.get()));
    EXPECT_EQ(film->LastStep, 1);
    EXPECT_EQ(film->Values[kSlotAirTemperature1], -5);
}

TEST_F(DATFileTest, OpeningErrorsNameTheFile) {
    const QString te = path(kDATTemperatureFile);
    const QString rh = path(kDATHumidityFile);
    const QString climate = path(kDATInteriorClimateFile);
    struct Case {
        const char* what;
        std::function<void(DATFolderBuilder&)> damage;
        QString expected;
    };
    // Errors in the construction and materials files quote the bare file name, those in the tables
    // the full path. A line that is too short is quoted field by field on separate lines, so an
    // empty table leaves nothing after the line break.
    const Case cases[] = {
        {"start hour not an integer",
         [](DATFolderBuilder& b) {
             b.SetField(kDATConstructionFile, 4, 1, QStringLiteral(" 1.5"));
         },
         QStringLiteral("File: Construction.tmi\r\n invalid value: 1.5")},
        {"start hour without colon",
         [](DATFolderBuilder& b) {
             b.SetLine(kDATConstructionFile, 4, QStringLiteral("Start hour 0"));
         },
         QStringLiteral("File: Construction.tmi\r\nChr(58) not found in: Start hour 0")},
        {"end hour not an integer",
         [](DATFolderBuilder& b) { b.SetField(kDATConstructionFile, 5, 1, QStringLiteral("end")); },
         QStringLiteral("File: Construction.tmi\r\n invalid value: end")},
        {"no layers",
         [](DATFolderBuilder& b) { b.SetField(kDATConstructionFile, 6, 1, QStringLiteral("0")); },
         QStringLiteral("File: Construction.tmi\r\n invalid value: 0")},
        {"absurd layer count: the thickness lines run out",
         [](DATFolderBuilder& b) {
             b.SetField(kDATConstructionFile, 6, 1, QStringLiteral("1000000000"));
         },
         QStringLiteral("File: Construction.tmi\r\n: not found in: ")},
        {"thickness with a decimal comma",
         [](DATFolderBuilder& b) { b.SetField(kDATConstructionFile, 7, 1, QStringLiteral("0,1")); },
         QStringLiteral("File: Construction.tmi\r\n invalid value: 0,1")},
        {"negative thickness",
         [](DATFolderBuilder& b) {
             b.SetField(kDATConstructionFile, 7, 1, QStringLiteral("-1e-2"));
         },
         QStringLiteral("File: Construction.tmi\r\n invalid value: -1e-2")},
        {"thickness without colon",
         [](DATFolderBuilder& b) {
             b.SetLine(kDATConstructionFile, 7, QStringLiteral("Thickness 0.1"));
         },
         QStringLiteral("File: Construction.tmi\r\n: not found in: Thickness 0.1")},
        {"year not an integer",
         [](DATFolderBuilder& b) { b.SetField(kDATConstructionFile, 8, 1, QStringLiteral("MMI")); },
         QStringLiteral("File: Construction.tmi\r\n invalid value: MMI")},
        {"year out of range",
         [](DATFolderBuilder& b) { b.SetField(kDATConstructionFile, 8, 1, QStringLiteral("0")); },
         QStringLiteral("File: Construction.tmi\r\n invalid value: 0")},
        {"start before the year 1",
         [](DATFolderBuilder& b) {
             // The year 1 is within range here; it is the 100 hours before its start that leave
             // the calendar, so the message quotes the hour and not the year.
             b.SetField(kDATConstructionFile, 4, 1, QStringLiteral("-100"))
                 .SetField(kDATConstructionFile, 8, 1, QStringLiteral("1"));
         },
         QStringLiteral("File: Construction.tmi\r\n invalid value: -100")},
        {"density not a number",
         [](DATFolderBuilder& b) { b.SetField(kDATMaterialsFile, 0, 2, QStringLiteral("heavy")); },
         QStringLiteral("File: Materials.txt\r\n invalid value: heavy")},
        {"colour missing",
         [](DATFolderBuilder& b) {
             b.SetLine(kDATMaterialsFile, 0, QStringLiteral("1\tBrick\t1800"));
         },
         QStringLiteral("File: Materials.txt\r\nChr(9) not found in: 1\tBrick\t1800")},
        {"density missing",
         [](DATFolderBuilder& b) { b.SetLine(kDATMaterialsFile, 0, QStringLiteral("1\tBrick")); },
         QStringLiteral("File: Materials.txt\r\n\t not found in: 1\tBrick")},
        {"time of the first line not a number",
         [](DATFolderBuilder& b) { b.SetField(kDATTemperatureFile, 0, 0, QStringLiteral("0h")); },
         te + QStringLiteral(": Invalid Value: 0h")},
        {"second line too short",
         [](DATFolderBuilder& b) { b.SetLine(kDATHumidityFile, 1, QStringLiteral("1 0.5 0.5")); },
         rh + QStringLiteral(": Line to Short:\r\n1\r\n0.5\r\n0.5")},
        {"empty temperature table",
         [](DATFolderBuilder& b) { b.KeepLines(kDATTemperatureFile, 0); },
         te + QStringLiteral(": Line to Short:\r\n")},
        {"climate of header lines only",
         [](DATFolderBuilder& b) { b.KeepLines(kDATInteriorClimateFile, 2); },
         climate + QStringLiteral(": Line to Short:\r\n")},
    };
    for (const Case& c : cases) {
        // A fresh builder for each case, so that damage does not carry over to the next.
        DATFolderBuilder builder(DATFolder::Small(1, 3));
        c.damage(builder);
        EXPECT_EQ(openingError(builder), c.expected) << c.what;
    }
}

TEST_F(DATFileTest, EveryMissingFileIsAnError) {
    for (QStringView name : {kDATConstructionFile, kDATMaterialsFile, kDATTemperatureFile,
                             kDATHumidityFile, kDATMoistureFile, kDATCondensateFile,
                             kDATHeatFluxFile, kDATExteriorClimateFile, kDATInteriorClimateFile}) {
        // A folder of its own for each name: in the shared one a file left by an earlier pass
        // would stand in for the omitted one.
        QTemporaryDir dir;
        DATFolderBuilder builder(DATFolder::Small(1, 2));
        builder.Omit(name);
        const QString opened = builder.Write(dir.path());
        try {
            // Opened without an owner, as the error has to come from the missing file alone.
            TDATFile film(nullptr, opened);
            ADD_FAILURE() << name.toString().toStdString();
        } catch (const EDATFileRead& e) {
            EXPECT_TRUE(e.text().contains(QDir(dir.path()).filePath(name.toString())))
                << e.text().toStdString();
        }
    }
}

TEST_F(DATFileTest, ADamagedLineStopsTheStepAndKeepsTheFilmWhereItWas) {
    struct Case {
        const char* what;
        std::function<void(DATFolderBuilder&)> damage;
        QStringView table;
        QString expectedTail;
    };
    const Case cases[] = {
        {"one column fewer than elements",
         [](DATFolderBuilder& b) { b.SetLine(kDATMoistureFile, 3, QStringLiteral("3 0.04 0.04")); },
         kDATMoistureFile, QStringLiteral(": Line to Short:\r\n3\r\n0.04\r\n0.04")},
        {"a table with fewer lines than the temperature table",
         [](DATFolderBuilder& b) { b.KeepLines(kDATCondensateFile, 3); }, kDATCondensateFile,
         QStringLiteral(": Line to Short:\r\n")},
        {"a value that is not a number",
         [](DATFolderBuilder& b) { b.SetField(kDATHeatFluxFile, 3, 6, QStringLiteral("-")); },
         kDATHeatFluxFile, QStringLiteral(": Invalid Value: -")},
        {"a damaged climate line",
         [](DATFolderBuilder& b) {
             b.SetField(kDATExteriorClimateFile, 5, 4, QStringLiteral("1e"));
         },
         kDATExteriorClimateFile, QStringLiteral(": Invalid Value: 1e")},
    };
    for (const Case& c : cases) {
        DATFolderBuilder builder(DATFolder::Small(1, 5));
        c.damage(builder);
        const auto film = open(builder);
        // Two steps forward put the film on step 2, the last one before the damage.
        film->Next();
        film->Next();
        const std::vector<float> before = film->Values;
        const QString expected = path(c.table) + c.expectedTail;
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                film->Next();
                ADD_FAILURE() << c.what;
            } catch (const EDATError& e) {
                EXPECT_EQ(e.text(), expected) << c.what;
            }
            EXPECT_EQ(film->Values, before) << c.what;
        }
        // Three hours after the start is the damaged step again, this time reached by a jump.
        EXPECT_THROW(film->SeekDate(film->ShownStartDate() + 3 / 24.0), EDATError) << c.what;
        EXPECT_EQ(film->Values, before) << c.what;
        // The film remains usable after three failures: from step 2 it goes back to step 1.
        film->Previous();
        EXPECT_EQ(film->Values[0], 1) << c.what;
    }
}

TEST(DATResFile, SplitsFieldsLikeTheWriter) {
    struct Case {
        const char* line;
        std::vector<std::string_view> fields;
    };
    // Leading separators are skipped and runs count as one, but separators at the end of a line
    // with fields add one empty field. A blank line has no fields.
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"1 2", {"1", "2"}},
        {"  1   2", {"1", "2"}},
        {"1 2 ", {"1", "2", ""}},
        {"1 2   ", {"1", "2", ""}},
    };
    // Shared by all the cases, so SplitFields must replace what the vector holds and not append to
    // it. The views point into the line, which has to outlive them.
    std::vector<std::string_view> fields;
    for (const Case& c : cases) {
        TDATResFile::SplitFields(c.line, ' ', fields);
        EXPECT_EQ(fields, c.fields) << '"' << c.line << '"';
    }
}

TEST(DATResFile, LinesEndAtCrLfLfOrCr) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.dat"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Four lines: the first ends with CR, the second with CR LF counted as one end, the empty
    // third and the fourth with LF. The final LF does not open a fifth line.
    file.write("0 1\r1 2\r\n\n3 4\n");
    file.close();
    TDATResFile table(path);
    EXPECT_EQ(table.LineCount(), 4);
    EXPECT_EQ(table.LineBytes(2), "");
    EXPECT_TRUE(table.SeekLine(3));
    EXPECT_EQ(table.Value(1), 4);
    EXPECT_TRUE(table.AtLimit(false));
    // Lines count from 0, so 4 is one past the end; the refused seek keeps the current line.
    EXPECT_FALSE(table.SeekLine(4));
    EXPECT_EQ(table.CurrentLine(), 3);
}

TEST(DATResFile, ReadsDecimalNumbersOnly) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // The whole text has to be a number: a decimal comma, a trailing space, a double sign,
    // hexadecimal and the words for infinity and not-a-number give no value.
    const Case cases[] = {{"1.5", 1.5},           {"-2e3", -2000},       {"+.5", 0.5},
                          {"1,5", std::nullopt},  {"inf", std::nullopt}, {"nan", std::nullopt},
                          {"0x10", std::nullopt}, {"", std::nullopt},    {"1 ", std::nullopt},
                          {"+-1", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(TDATResFile::ParseDecimal(c.text), c.value) << c.text;
    EXPECT_EQ(TDATResFile::ParseInteger("+12"), 12);
    // One more than the largest 32-bit signed integer, 2147483647, so it is refused instead of
    // wrapping round.
    EXPECT_EQ(TDATResFile::ParseInteger("2147483648"), std::nullopt);
    EXPECT_EQ(TDATResFile::ParseInteger("1.0"), std::nullopt);
}
