/*
 * Runs the stats and map commands on a film with uneven time steps and checks their JSON, tables,
 * pictures, exit codes and messages. writeIrregularWall makes the film, and period adds the --from
 * and --to words that span all of it; the tests put the command name in front and hand the list to
 * runCli. Because the steps last for different times, a mean that merely averaged them would
 * differ from the expected one. Tables of cases cover the failures: 2 for words the command
 * refuses, 1 for a period or output it cannot serve.
 */
#include "FilmJobRun.h"

#include "writers/FIDWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>

using namespace kinetra;
using kinetra::test::CliRun;
using kinetra::test::json;
using kinetra::test::runCli;

namespace {

// Steps at 0, 1, 3, 4.5 and 8 h (2001-01-01, the film's time step 1 h); element 1 is 1 °C warmer.
QString writeIrregularWall(const QTemporaryDir& dir) {
    FIDFilm film;
    film.Title = QStringLiteral("Wall");
    film.SetLayers({{QStringLiteral("Brick"), 20, 2, 1800}});
    const struct {
        double hours;
        float temperature;
        float humidity;
    } steps[] = {{0, 10, 50}, {1, 20, 90}, {3, 5, 60}, {4.5, 30, 70}, {8, 15, 80}};
    // Each step holds 16 leading values and then three per element, temperature first, so index 16
    // + 3 is the temperature of element 1. AddStep returns the stored values by reference, so the
    // addition reaches the film.
    for (const auto& s : steps)
        film.AddStep(s.hours, s.temperature, 10, s.humidity)[16 + 3] += 1;
    film.TotalHours = 8;
    // Day number of 1 January 2001, which the JSON test expects back as FromSerial.
    film.StartDate = 36892;
    const QString path = dir.filePath(QStringLiteral("wall.fid"));
    WriteFIDFile(path, film);
    return path;
}

// The list begins with the film, so it can follow the command name and be extended with further
// options. Both ends are included: the step at 8 h counts.
QStringList period(const QString& film) {
    return {film, QStringLiteral("--from"), QStringLiteral("2001-01-01T00:00"),
            QStringLiteral("--to"), QStringLiteral("2001-01-01T08:00")};
}

} // namespace

TEST(StatsCommand, JsonTableAndPictureOfAPeriod) {
    QTemporaryDir dir;
    const QString film = writeIrregularWall(dir);
    const QJsonObject object =
        json(runCli(QStringList{QStringLiteral("stats")} + period(film) + QStringList{"--json"}));
    EXPECT_EQ(object[u"Steps"].toInt(), 5);
    // A step lasts until the next one, and the last for the film's time step of 1 h: 1 + 2 + 1.5 +
    // 3.5 + 1 = 9 hours.
    EXPECT_EQ(object[u"Hours"].toDouble(), 9);
    EXPECT_EQ(object[u"FromSerial"].toDouble(), 36892);
    EXPECT_EQ(object[u"From"].toString(), QStringLiteral("2001-01-01T00:00")); // #31
    EXPECT_EQ(object[u"Centres"].toArray().size(), 2);
    const QJsonObject temperature = object[u"Temperature"].toObject();
    // With the digits a single holds (#31).
    EXPECT_FLOAT_EQ(temperature[u"Mean"].toArray()[1].toDouble(),
                    (11 * 1 + 21 * 2 + 6 * 1.5 + 31 * 3.5 + 16 * 1) / 9.0);
    EXPECT_EQ(temperature[u"Minimum"].toArray()[0].toDouble(), 5);
    // Element 0 is at its highest, 30 °C, for 3.5 of the 9 hours, so the warmest 5 % of the time
    // lies at 30.
    EXPECT_EQ(temperature[u"P95"].toArray()[0].toDouble(), 30);
    for (const char* key : {"Dewpoint", "RelativeHumidity", "WaterContent"})
        EXPECT_EQ(object[QLatin1String(key)].toObject()[u"P05"].toArray().size(), 2) << key;
    EXPECT_EQ(object[u"RelativeHumidity"].toObject()[u"Maximum"].toArray()[0].toDouble(), 90);

    // Without --to the period runs to the film's end, without either over the whole film (#31).
    const QJsonObject info = json(runCli({QStringLiteral("info"), film, "--json"}));
    const QJsonObject rest =
        json(runCli({QStringLiteral("stats"), film, "--from", "2001-01-01T01:00", "--json"}));
    EXPECT_EQ(rest[u"To"], info[u"LastDate"]);
    const QJsonObject whole = json(runCli({QStringLiteral("stats"), film, "--json"}));
    EXPECT_EQ(whole[u"From"], info[u"FirstDate"]);
    // LastStep counts from 0: the five steps of this film give 4, and the number of steps is one
    // more.
    EXPECT_EQ(whole[u"Steps"].toInt(), info[u"LastStep"].toInt() + 1);

    const QString table = dir.filePath(QStringLiteral("stats.asc"));
    const CliRun asc = runCli(QStringList{QStringLiteral("stats")} + period(film) +
                              QStringList{QStringLiteral("-o"), table});
    ASSERT_EQ(asc.exitCode, 0) << asc.err.toStdString();
    QFile file(table);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Five heading lines, 0 to 4, come before one line for each of the two elements, which makes
    // at least 7.
    ASSERT_GE(lines.size(), 7);
    EXPECT_TRUE(lines[4].startsWith("Centre\tTemperature.Minimum\t")) << lines[4].toStdString();
    EXPECT_EQ(lines[5].split('\t').value(1), "5");

    const QString picture = dir.filePath(QStringLiteral("stats.png"));
    const CliRun png = runCli(QStringList{QStringLiteral("stats")} + period(film) +
                              QStringList{QStringLiteral("-o"), picture});
    ASSERT_EQ(png.exitCode, 0) << png.err.toStdString();
    EXPECT_FALSE(QImage(picture).isNull());
}

// The second case ends before it starts and is refused by its words alone; the third runs past the
// film's end at 08:00 and so gives 1. An unsupported suffix gives 2, a missing folder 1.
TEST(StatsCommand, BadWordsAndPeriods) {
    QTemporaryDir dir;
    const QString film = writeIrregularWall(dir);
    const QString out = dir.filePath(QStringLiteral("x.asc"));
    const struct {
        QStringList arguments;
        int exitCode;
    } cases[] = {
        {period(film), 2}, // no output
        {{film, "--from", "2001-01-01T04:00", "--to", "2001-01-01T01:00", "--json"}, 2},
        {{film, "--from", "2001-01-01T00:00", "--to", "2001-01-03T00:00", "--json"}, 1},
        {period(film) + QStringList{"-o", dir.filePath(QStringLiteral("x.txt"))}, 2},
        {period(film) + QStringList{"-o", dir.filePath(QStringLiteral("no/x.asc"))}, 1},
    };
    for (const auto& c : cases) {
        const CliRun run = runCli(QStringList{QStringLiteral("stats")} + c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments.join(u' ').toStdString();
        EXPECT_FALSE(run.err.isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(out));
}

// One good map, checked by its size, then the refusals. A size of 100x100 is well formed but too
// small to plot in, so it gives 1 where 0x10 gives 2; the period in 2002 misses the film.
TEST(MapCommand, WritesTheMapAndRefusesBadWords) {
    QTemporaryDir dir;
    const QString film = writeIrregularWall(dir);
    const QString out = dir.filePath(QStringLiteral("map.png"));
    const CliRun run = runCli({QStringLiteral("map"), film, "--quantity", "humidity", "--size",
                               "400x300", "--contours", "80,95", "-o", out});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString(); // #31: no progress in a pipe
    EXPECT_EQ(QImage(out).size(), QSize(400, 300));

    const struct {
        QStringList arguments;
        int exitCode;
    } cases[] = {
        {{film, "-o", out}, 2}, // no quantity
        {{film, "--quantity", "pressure", "-o", out}, 2},
        {{film, "--quantity", "temperature", "--contours", "1,x", "-o", out}, 2},
        {{film, "--quantity", "temperature", "--size", "0x10", "-o", out}, 2},
        {{film, "--quantity", "temperature", "-o", dir.filePath(QStringLiteral("m.jpg"))}, 2},
        {{film, "--quantity", "temperature", "--size", "100x100", "-o",
          dir.filePath(QStringLiteral("small.png"))},
         1}, // no room for the plot
        {{film, "--quantity", "temperature", "--from", "2002-01-01T00:00", "--to",
          "2002-01-02T00:00", "-o", dir.filePath(QStringLiteral("late.png"))},
         1},
    };
    for (const auto& c : cases) {
        const CliRun failed = runCli(QStringList{QStringLiteral("map")} + c.arguments);
        EXPECT_EQ(failed.exitCode, c.exitCode) << c.arguments.join(u' ').toStdString();
        EXPECT_FALSE(failed.err.isEmpty());
    }
    // The run that found no room for the plot must leave no file behind.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("small.png"))));
}

// Contours a quantity cannot reach are usage errors naming them, and an output that cannot be
// written is said before the film is read, naming the output. #29
TEST(MapCommand, RefusesImpossibleContoursAndUnwritableOutputsFirst) {
    // folder.png is a directory with a valid picture suffix, so it passes as a name but cannot be
    // written as a file. Ordinary files cannot be created in /proc, whatever the user's rights.
    QTemporaryDir dir;
    const QString film = writeIrregularWall(dir);
    const QString out = dir.filePath(QStringLiteral("map.png"));
    const QString folder = dir.filePath(QStringLiteral("folder.png"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString proc = QStringLiteral("/proc/kinetra-map.png");
    // The limit for temperatures depends on the unit: -300 lies below absolute zero in °C
    // (-273.15), while -400 in °F lies above it (-459.67) and passes. The empty text in that row
    // is contained in any output.
    const struct {
        QStringList arguments;
        int exitCode;
        QString inError;
    } cases[] = {
        {{film, "--quantity", "humidity", "--contours", "80,150", "-o", out}, 2, "--contours 150"},
        {{film, "--quantity", "humidity", "--contours", "-1", "-o", out}, 2, "--contours -1"},
        {{film, "--quantity", "temperature", "--contours", "-300", "-o", out}, 2, "-300"},
        {{film, "--quantity", "temperature", "--ip", "--contours", "-400", "-o", out}, 0, ""},
        {{film, "--quantity", "watercontent", "--contours", "-0.5", "-o", out}, 2, "-0.5"},
        {{film, "--quantity", "humidity", "-o", proc}, 1, proc},
        {{film, "--quantity", "humidity", "-o", folder}, 1, folder},
    };
    for (const auto& c : cases) {
        const CliRun run = runCli(QStringList{QStringLiteral("map")} + c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.err.contains(c.inError)) << run.err.toStdString();
        // An error about the output must come without a word about the film, which shows that the
        // output was tried first.
        if (c.exitCode == 1) {
            EXPECT_FALSE(run.err.contains(film)) << run.err.toStdString();
            EXPECT_FALSE(run.err.contains(QStringLiteral("map: "))) << "read the film first";
        }
    }
    // The other long commands check their output first too.
    for (const QStringList& command :
         {QStringList{QStringLiteral("render"), film, QStringLiteral("-o"), proc},
          QStringList{QStringLiteral("assess"), film, QStringLiteral("--element"),
                      QStringLiteral("0"), QStringLiteral("-o"), QStringLiteral("/proc/k.asc")},
          QStringList{QStringLiteral("avi"), film, QStringLiteral("-o"),
                      QStringLiteral("/proc/k.avi")}}) {
        // The output path has to stay the last word of each command, as the message is searched
        // for command.last().
        const CliRun run = runCli(command);
        EXPECT_EQ(run.exitCode, 1) << command.join(u' ').toStdString();
        EXPECT_TRUE(run.err.contains(command.last())) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(film)) << run.err.toStdString();
    }
}
