// kinetra-cli diff, and --minus on render and values: A − B by date and depth.
#include "CliRun.h"
#include "QtPrinters.h"
#include "export/ExportProvenance.h"
#include "export/PaintedPicture.h"
#include "writers/FIDWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kinetra;

namespace {

// Brick 24 cm and insulation 10 cm; hourly steps from 1 January 2001 whose temperatures rise
// with the hour. B is A colder by 1.5 K and drier by 5 % everywhere, its interior air too.
QString writeWall(const QTemporaryDir& dir, const QString& name, float colder, float drier,
                  int steps = 6) {
    // The 12 elements of brick and 5 of insulation make the 17 that the tests below count on.
    FIDFilm film;
    film.SetLayers(
        {{QStringLiteral("Brick"), 24, 12, 1800}, {QStringLiteral("Insulation"), 10, 5, 60}});
    for (int s = 0; s < steps; ++s) {
        // The arguments are hour, temperature, water content and relative humidity. At step 2 film
        // A gets 12 °C and 62 %, while B, written with 1.5 and 5, gets 10.5 °C and 57 %; the water
        // content stays at 20 in both.
        std::vector<float>& v = film.AddStep(s, 10.0f + s - colder, 20, 60 + s - drier);
        // Slots 13 and 15 are the interior air's temperature and humidity, which diff reports
        // under Boundary, Interior.
        v[13] = 20 - colder;
        v[15] = 50 - drier;
    }
    // Six steps sit at hours 0 to 5, so the film ends at hour 5, not 6; a larger figure would make
    // it a film that ends early.
    film.TotalHours = steps - 1;
    film.StartDate = 36892;
    const QString path = dir.filePath(name);
    WriteFIDFile(path, film);
    return path;
}

// Output that is no JSON gives an empty object, so it shows up as failed field checks in the
// calling test.
QJsonObject jsonOf(const CliRun& run) {
    return QJsonDocument::fromJson(run.out).object();
}

// An unreadable file fails the test here, so two empty results cannot pass unnoticed as equal
// pictures.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

} // namespace

// A − B is the same at every step and element, so minimum, maximum, mean and percentiles must all
// equal that one offset. It is positive because B is the colder and drier film.
TEST(DiffCommand, KnownOffsetGivesConstantStatisticsWithInputsEchoed) {
    QTemporaryDir dir;
    const QString a = writeWall(dir, QStringLiteral("a.fid"), 0, 0);
    const QString b = writeWall(dir, QStringLiteral("b.fid"), 1.5f, 5);
    const CliRun run = RunKinetraCli(
        {QStringLiteral("diff"), a, b, QStringLiteral("--json"), QStringLiteral("-q")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    const QJsonObject o = jsonOf(run);
    EXPECT_EQ(o[u"A"].toString(), a);
    EXPECT_EQ(o[u"B"].toString(), b);
    // No --align was given, so this is the default.
    EXPECT_EQ(o[u"Align"].toString(), QStringLiteral("inside"));
    EXPECT_EQ(o[u"From"].toString(), QStringLiteral("2001-01-01T00:00"));
    EXPECT_EQ(o[u"FromSerial"].toDouble(), 36892);
    EXPECT_EQ(o[u"To"].toString(), QStringLiteral("2001-01-01T05:00"));
    // Both ends count: 00:00 to 05:00 is six hourly steps.
    EXPECT_EQ(o[u"Steps"].toInt(), 6);
    EXPECT_EQ(o[u"Centres"].toArray().size(), 17);
    const QJsonObject q = o[u"Quantities"].toObject();
    // Both walls have the same water content and the same layers, hence zero for the last two
    // quantities.
    for (const auto& [key, value] :
         {std::pair(u"Temperature", 1.5), std::pair(u"RelativeHumidity", 5.0),
          std::pair(u"WaterContent", 0.0), std::pair(u"MassPercent", 0.0)}) {
        SCOPED_TRACE(QString::fromUtf16(key).toStdString());
        for (const char16_t* statistic : {u"Minimum", u"Maximum", u"Mean", u"P05", u"P95"})
            for (const QJsonValue v : q[key].toObject()[statistic].toArray())
                EXPECT_NEAR(v.toDouble(), value, 1e-6)
                    << QString::fromUtf16(statistic).toStdString();
    }
    EXPECT_EQ(q[u"Temperature"].toObject()[u"Unit"].toString(), QStringLiteral("K"));
    // The dewpoint does not shift by a constant, so only the number of its dates, one per element,
    // is checked.
    EXPECT_EQ(q[u"Dewpoint"].toObject()[u"MinimumDate"].toArray().size(), 17);
    const QJsonObject inside = o[u"Boundary"].toObject()[u"Interior"].toObject();
    EXPECT_NEAR(inside[u"AirTemperature"].toObject()[u"Mean"].toDouble(), 1.5, 1e-6);
    EXPECT_NEAR(inside[u"RelativeHumidity"].toObject()[u"Maximum"].toDouble(), 5, 1e-6);

    // Without -q too, no progress reaches a stderr that is no terminal.
    const CliRun csv = RunKinetraCli(
        {QStringLiteral("diff"), a, b, QStringLiteral("--format"), QStringLiteral("csv")});
    ASSERT_EQ(csv.exitCode, 0) << csv.err.toStdString();
    EXPECT_TRUE(csv.err.isEmpty()) << csv.err.toStdString();
    // trimmed() drops the final line break, which would otherwise add an empty line to the
    // expected 109.
    const QStringList lines = QString::fromUtf8(csv.out).trimmed().split(u'\n');
    // A header, six quantities of 17 elements and three of each side's air.
    ASSERT_EQ(lines.size(), 1 + 6 * 17 + 6);
    const QStringList header = lines[0].split(u',');
    const QStringList first = lines[1].split(u',');
    ASSERT_EQ(first.size(), header.size());
    // Finds a cell by its header's name, so the order of the columns is free; a missing column
    // yields a text that no expectation equals.
    const auto cell = [&](const char* column) {
        const qsizetype at = header.indexOf(QLatin1StringView(column));
        return at < 0 ? QStringLiteral("(no column)") : first[at];
    };
    EXPECT_EQ(cell("A"), a);
    EXPECT_EQ(cell("B"), b);
    EXPECT_EQ(cell("Align"), QStringLiteral("inside"));
    EXPECT_EQ(cell("From"), QStringLiteral("2001-01-01T00:00"));
    EXPECT_EQ(cell("To"), QStringLiteral("2001-01-01T05:00"));
    EXPECT_EQ(cell("Position"), QStringLiteral("0"));
    EXPECT_EQ(cell("Quantity"), QStringLiteral("Temperature"));
    EXPECT_EQ(cell("Unit"), QStringLiteral("K"));
    EXPECT_EQ(cell("Minimum"), QStringLiteral("1.5"));
}

// The order matters: the map is made and made again while b.fid is unchanged, and only at the end
// is b.fid overwritten to see redo refuse.
TEST(DiffCommand, MapCarriesBothFilmsAndRedoRemakesIt) {
    QTemporaryDir dir;
    const QString a = writeWall(dir, QStringLiteral("a.fid"), 0, 0);
    const QString b = writeWall(dir, QStringLiteral("b.fid"), 1.5f, 5);
    const QString map = dir.filePath(QStringLiteral("map.png"));
    const CliRun run = RunKinetraCli({QStringLiteral("diff"), a, b, QStringLiteral("--map"),
                                      QStringLiteral("humidity"), QStringLiteral("--align"),
                                      QStringLiteral("outside"), QStringLiteral("-o"), map});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    qint64 size = 0;
    const TExportProvenance p = ReadExportProvenance(map);
    EXPECT_EQ(p.Film, QFileInfo(a).absoluteFilePath());
    EXPECT_EQ(p.FilmSha256, FileSha256(a, size));
    EXPECT_EQ(p.Minus, QFileInfo(b).absoluteFilePath());
    EXPECT_EQ(p.MinusSha256, FileSha256(b, size));
    // The alignment differs from the default, inside, so this shows that the choice itself reaches
    // the record.
    EXPECT_EQ(p.MinusAlign, TDepthAlignment::Outside);

    const QString again = dir.filePath(QStringLiteral("again.png"));
    const CliRun redo = RunKinetraCli({QStringLiteral("redo"), map, QStringLiteral("-o"), again});
    ASSERT_EQ(redo.exitCode, 0) << redo.err.toStdString();
    EXPECT_EQ(bytesOf(again), bytesOf(map));

    // A picture of one step of the difference, made again just as well.
    const QString picture = dir.filePath(QStringLiteral("step.png"));
    const CliRun render = RunKinetraCli({QStringLiteral("render"), a, QStringLiteral("--minus"), b,
                                         QStringLiteral("--step"), QStringLiteral("3"),
                                         QStringLiteral("-o"), picture});
    ASSERT_EQ(render.exitCode, 0) << render.err.toStdString();
    const QString pictureAgain = dir.filePath(QStringLiteral("step-again.png"));
    ASSERT_EQ(RunKinetraCli({QStringLiteral("redo"), picture, QStringLiteral("-o"), pictureAgain})
                  .exitCode,
              0);
    EXPECT_EQ(bytesOf(pictureAgain), bytesOf(picture));

    // B changed since: nothing is written.
    writeWall(dir, QStringLiteral("b.fid"), 1, 5);
    // B is now 1 K colder than A instead of 1.5 K, so its SHA-256 differs from the MinusSha256 in
    // the map's record. A redo would give a different picture, so the command must fail with an
    // error about B.
    const CliRun refused =
        RunKinetraCli({QStringLiteral("redo"), map, QStringLiteral("-o"), again});
    ExpectOneLineError(refused, b);
}

TEST(DiffCommand, ValuesMinusGiveTheDifferencesOfAStep) {
    QTemporaryDir dir;
    const QString a = writeWall(dir, QStringLiteral("a.fid"), 0, 0);
    const QString b = writeWall(dir, QStringLiteral("b.fid"), 1.5f, 5);
    const CliRun run = RunKinetraCli({QStringLiteral("values"), a, QStringLiteral("--minus"), b,
                                      QStringLiteral("--date"), QStringLiteral("2001-01-01T02:00"),
                                      QStringLiteral("--json")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject o = jsonOf(run);
    EXPECT_EQ(o[u"Step"].toInt(), 2);
    const QJsonArray values = o[u"Values"].toArray();
    // Slot 0 holds the hour and is not subtracted: it is 2, where a difference would be 0. Slots
    // 16 and 18 are the first element's temperature and humidity, 12 − 10.5 and 62 − 57. These
    // numbers are exact in binary, so plain equality works.
    EXPECT_EQ(values[0].toDouble(), 2);
    EXPECT_EQ(values[16].toDouble(), 1.5);
    EXPECT_EQ(values[18].toDouble(), 5);
}

TEST(DiffCommand, WrongWordsAndFilmsThatCannotBeComparedGiveOneLine) {
    QTemporaryDir dir;
    const QString a = writeWall(dir, QStringLiteral("a.fid"), 0, 0);
    // In order: the second film missing, no output format, two formats at once, a map without -o,
    // an unknown quantity and an unknown alignment. The film is good and is compared with itself,
    // so the words alone cause exit code 2.
    const QStringList usage[] = {
        {QStringLiteral("diff"), a, QStringLiteral("--json")},
        {QStringLiteral("diff"), a, a},
        {QStringLiteral("diff"), a, a, QStringLiteral("--json"), QStringLiteral("--csv")},
        {QStringLiteral("diff"), a, a, QStringLiteral("--map"), QStringLiteral("humidity")},
        {QStringLiteral("diff"), a, a, QStringLiteral("--map"), QStringLiteral("rain"),
         QStringLiteral("-o"), dir.filePath(QStringLiteral("m.png"))},
        {QStringLiteral("diff"), a, a, QStringLiteral("--align"), QStringLiteral("middle"),
         QStringLiteral("--json")},
    };
    for (const QStringList& words : usage) {
        const CliRun run = RunKinetraCli(words);
        EXPECT_EQ(run.exitCode, 2) << words.join(u' ').toStdString();
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("kinetra-cli: "))) << run.err.toStdString();
    }
    // Steps of another year share no period with A's.
    FIDFilm late;
    late.SetLayers({{QStringLiteral("Brick"), 24, 12, 1800}});
    late.AddStep(0);
    late.AddStep(1);
    late.TotalHours = 1;
    // 200 days after A's start is 20 July 2001, while A ends five hours after its start.
    late.StartDate = 36892 + 200;
    const QString b = dir.filePath(QStringLiteral("late.fid"));
    WriteFIDFile(b, late);
    ExpectOneLineError(RunKinetraCli({QStringLiteral("diff"), a, b, QStringLiteral("--json")}), b);
}
