/*
 * Checks the text export of the one step a canvas shows, and how the exports write their files.
 * smallCanvas builds a two-step film in memory and puts it on a canvas, and TimestepFileBytes
 * turns the canvas's present state into lines: headings, the outside boundary, one line per
 * element, the inside boundary. Units, alternative quantity and mean are set on the canvas first,
 * since the export follows them. ExportTimestep must put the same bytes into a file or throw.
 */
#include "export/FilmExport.h"

#include "common/FilmCalendar.h"
#include "common/ProgressSink.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmTimeTools.h"

#include "MemoryFilm.h"
#include "QtPrinters.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kinetra;
using kinetra::test::MemoryFilm;

namespace {

constexpr double kStart = 36892; // 2001-01-01 00:00

// Two elements of 2 cm; steps at hours 0 and 1 of 20 and 22 °C, 10 kg/m³, 50 %; outside
// 5 °C / 80 %, inside 20 °C / 50 %, 100 W/m² sun.
std::unique_ptr<TFilmCanvas> smallCanvas(int elements = 2) {
    auto film = std::make_unique<MemoryFilm>();
    // Elements stay 2 cm wide whatever their number, so the default wall is 4 cm thick and one of
    // 40 elements 80 cm.
    film->SetLayers({{QStringLiteral("Brick"), 2.0 * elements, elements}});
    for (int s = 0; s < 2; ++s) {
        std::vector<float>& v = film->AddStep(s, 20.0f + 2 * s, 10, 50);
        v[kSlotAirTemperature1] = 5;
        v[kSlotAirTemperature2] = 20;
        v[kSlotHumidity1] = 80;
        v[kSlotHumidity2] = 50;
        v[kSlotRadiation1] = 100;
    }
    // A quarter of a day after midnight, so step 0 is at 06:00 and step 1 at 07:00.
    film->Open(kStart + 0.25, 1);
    auto canvas = std::make_unique<TFilmCanvas>(std::move(film));
    canvas->Resize(857, 600);
    return canvas;
}

QStringList linesOf(const QByteArray& bytes) {
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines;
}

struct LocaleScope {
    QLocale saved;
    LocaleScope() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    ~LocaleScope() { QLocale::setDefault(saved); }
};

} // namespace

TEST(TimestepExport, LinesInSI) {
    const LocaleScope locale;
    auto canvas = smallCanvas();
    const QStringList lines = linesOf(TimestepFileBytes(*canvas));
    // The outside line leaves water content and dewpoint empty, because radiation and rain have to
    // stay under their headings. The inside line has neither and ends after the humidity.
    const QStringList expected = {
        QStringLiteral("Tavo Export Timestep"),
        QStringLiteral("01/01/01\t06:00"),
        QStringLiteral("Position\tTemperature\tRel. Humidity\tWater Content\tDewpoint\t "
                       "Radiation\tRain"),
        QStringLiteral("[cm]\t[°C]\t[%]\t[kg/m³]\t[°C]\t[W/m²]\t[mm/h]"),
        QStringLiteral("(Boundary Cond. )\t5\t80\t\t\t100\t0"),
        // The first centre lies on the surface.
        QStringLiteral("0\t20\t50\t10\t9.2762"),
        QStringLiteral("3\t20\t50\t10\t9.2762"),
        QStringLiteral("(Boundary Cond. )\t20\t50"),
    };
    EXPECT_EQ(lines, expected);
}

TEST(TimestepExport, LinesInIPWithVapourPressure) {
    const LocaleScope locale;
    // The same film as in SI: 3 cm / 2.54 = 1.1811 in, 20 °C = 68 °F, 10 kg/m³ = 0.62428 lb/ft³
    // and a dewpoint of 9.2762 × 1.8 + 32 = 48.697 °F. Humidity appears as vapour pressure, equal
    // inside and in the element because both have 20 °C and 50 %.
    auto canvas = smallCanvas();
    canvas->SetSIUnits(false);
    canvas->MoistureGraph->SecondCurve->AltQuantity = true;
    canvas->RestoreDefaultScales();
    canvas->Relayout();
    const QStringList lines = linesOf(TimestepFileBytes(*canvas));
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[2], QStringLiteral("Position\tTemperature\tVapor Pressure\tWater Content\t"
                                       "Dewpoint\t Radiation\tRain"));
    EXPECT_EQ(lines[3], QStringLiteral("[in]\t[°F]\t[psi]\t[lb/ft³]\t[°F]\t[Btu/h ft²]\t[in/h]"));
    EXPECT_EQ(lines[4], QStringLiteral("(Boundary Cond. )\t41\t0.10128\t\t\t31.7\t0"));
    EXPECT_EQ(lines[6], QStringLiteral("1.1811\t68\t0.16982\t0.62428\t48.697"));
    EXPECT_EQ(lines[7], QStringLiteral("(Boundary Cond. )\t68\t0.16982"));
}

TEST(TimestepExport, FortyElementsAndTheMeanWithZeroBars) {
    const LocaleScope locale;
    auto canvas = smallCanvas(40);
    // Five lines up to the outside boundary, 40 elements and the inside boundary make 46.
    EXPECT_EQ(linesOf(TimestepFileBytes(*canvas)).size(), 46);
    TSilentProgress progress;
    ASSERT_TRUE(MeanUpToDate(*canvas, EndOfFilmDate, progress));
    const QStringList lines = linesOf(TimestepFileBytes(*canvas));
    EXPECT_EQ(lines[1], QStringLiteral("01/01/01\t07:00")); // the step the film stands at
    // With the mean shown, radiation is 0 although both steps have 100 W/m²; temperature and
    // humidity outside stay.
    EXPECT_EQ(lines[4], QStringLiteral("(Boundary Cond. )\t5\t80\t\t\t0\t0"));
    // The mean of 20 and 22 °C is 21.
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral("0\t21\t50\t10\t"))) << lines[5].toStdString();
}

TEST(TimestepExport, WritesWholeFilesOrNothing) {
    QTemporaryDir dir;
    auto canvas = smallCanvas();
    const QString path = dir.filePath(QStringLiteral("wall.asc"));
    {
        // The block closes the old file before the export replaces it; none of its content may
        // remain.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    ExportTimestep(*canvas, path);
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), TimestepFileBytes(*canvas));

    const QString missing = dir.filePath(QStringLiteral("no such folder/wall.asc"));
    try {
        ExportTimestep(*canvas, missing);
        FAIL() << "no error for a missing folder";
    } catch (const std::runtime_error& e) {
        // The message has to begin with the path that could not be written.
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(missing)) << e.what();
    }
    // A null image must throw and leave no empty file behind.
    EXPECT_THROW(ExportPicture(QImage(), dir.filePath(QStringLiteral("empty.png"))),
                 std::runtime_error);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("empty.png"))));
}
