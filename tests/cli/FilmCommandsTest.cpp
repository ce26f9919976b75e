/*
 * Checks the info, values, render and events commands by running the program on small FID films
 * and reading its JSON, text, error output and exit code. The fixture builds a film in memory and
 * writes it to m_path before each of its tests. The program sees only that file, so a test that
 * changes m_film has to write it again before the next run. The film in memory also supplies
 * numbers the output is compared with. Exit code 0 means the work was done, 1 that a film could
 * not be used as asked, 2 that the words were wrong.
 */
#include "FilmJobRun.h"
#include "QtPrinters.h"
#include "writers/FIDWriter.h"
#include "writers/FileBytes.h"

#include "common/FilmCalendar.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kinetra;

namespace {

using test::CliRun;
using test::json;
using test::runCli;

double date(int y, int m, int d, int h = 0) {
    return EncodeDate({y, m, d, h, 0, 0, 0});
}

// Two layers of 2 and 3 elements and 49 steps, 1.5 hours apart, from hour 0 to hour 72. Many
// expected numbers below follow from these figures, so changing one means working the others out
// again.
class FilmCommands : public ::testing::Test {
protected:
    void SetUp() override {
        m_film.SetLayers({{QStringLiteral("Plaster"), 2, 2, 1200, 0x00C0C0C0},
                          {QStringLiteral("Brick"), 6, 3, 1800, 0x00204080}});
        m_film.Title = QStringLiteral("North wall");
        m_film.Location = QStringLiteral("Holzkirchen");
        // The film calendar has no 29 February, even in 2004, so 72 hours on from this date is 3
        // March and not 2 March.
        m_film.StartDate = date(2004, 2, 28);
        // The temperature rises by 1 per step and the last slot by 0.25, so no two steps are alike
        // and a wrong step shows up in the values.
        for (int k = 0; k <= 48; ++k)
            m_film.AddStep(k * 1.5, 20.1f + k, 10, 50).back() = 0.25f * k;
        m_film.TotalHours = 72;
        m_path = m_dir.filePath(QStringLiteral("wall.fid"));
        WriteFIDFile(m_path, m_film);
    }

    QTemporaryDir m_dir;
    FIDFilm m_film;
    QString m_path;
};

} // namespace

TEST_F(FilmCommands, InfoJsonHasTheModelFields) {
    const CliRun run = runCli({QStringLiteral("info"), m_path, QStringLiteral("--json")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject info = json(run);
    EXPECT_EQ(info[u"FileName"].toString(), m_path);
    EXPECT_EQ(info[u"Title"].toString(), QStringLiteral("North wall"));
    EXPECT_EQ(info[u"Location"].toString(), QStringLiteral("Holzkirchen"));
    EXPECT_TRUE(info[u"Valid"].toBool());
    EXPECT_TRUE(info[u"HasLayerData"].toBool());
    EXPECT_EQ(info[u"ElementCount"].toInt(), 5);
    EXPECT_EQ(info[u"LayerCount"].toInt(), 2);
    EXPECT_EQ(info[u"LastStep"].toInt(), 48);
    EXPECT_EQ(info[u"HeatFluxScale"].toDouble(), 0);
    EXPECT_EQ(info[u"MoistureFluxScale"].toDouble(), 0);
    EXPECT_EQ(info[u"StartDateSerial"].toDouble(), date(2004, 2, 28));
    // StartDate keeps the header's year 2004, while FirstDate and LastDate are shown with years
    // counted from 2001. --absolute-years turns the shown dates back to 2004, as the text checks
    // below demand.
    EXPECT_EQ(info[u"StartDate"].toString(), QStringLiteral("2004-02-28T00:00")); // #31
    EXPECT_EQ(info[u"FirstDate"].toString(), QStringLiteral("2001-02-28T00:00"));
    EXPECT_EQ(info[u"LastDate"].toString(), QStringLiteral("2001-03-03T00:00"));
    EXPECT_EQ(info[u"TotalHours"].toDouble(), 72);
    EXPECT_EQ(info[u"TimeStep"].toDouble(), 1.5);
    // The first and last centres lie on the wall's surfaces, at 0 and 7, not in the middle of
    // their elements. Plaster elements are 1 cm wide and brick ones 2 cm, which puts the inner
    // centres at 1.5, 3 and 5. The last element spans only 6 to 7, so the brick, written as 6 cm,
    // reports a thickness of 5.
    EXPECT_EQ(info[u"Centres"].toArray(), (QJsonArray{0, 1.5, 3, 5, 7}));
    EXPECT_EQ(info[u"Boundaries"].toArray(), (QJsonArray{0, 1, 2, 4, 6, 7}));
    EXPECT_EQ(info[u"ElementDensity"].toArray(), (QJsonArray{1200, 1200, 1800, 1800, 1800}));
    const QJsonArray layers = info[u"Layers"].toArray();
    ASSERT_EQ(layers.size(), 2);
    const QJsonObject brick = layers[1].toObject();
    EXPECT_EQ(brick[u"Name"].toString(), QStringLiteral("Brick"));
    EXPECT_EQ(brick[u"Thickness"].toDouble(), 5);
    EXPECT_EQ(brick[u"BulkDensity"].toDouble(), 1800);
    EXPECT_EQ(brick[u"ElementCount"].toInt(), 3);
    EXPECT_EQ(brick[u"Color"].toInteger(), 0x00204080);
    const QJsonObject axes = info[u"Axes"].toObject();
    for (const char* name :
         {"Position", "Temperature", "WaterContent", "RelativeHumidity", "VapourPressure"})
        EXPECT_TRUE(axes[QLatin1StringView(name)].toObject().contains(u"Increment")) << name;
    EXPECT_EQ(axes[u"Temperature"].toObject()[u"Minimum"].toDouble(), -20);
    EXPECT_EQ(axes[u"Position"].toObject()[u"Maximum"].toDouble(), 7);

    const CliRun text = runCli({QStringLiteral("info"), m_path});
    ASSERT_EQ(text.exitCode, 0);
    // The dates --date takes, with or without absolute years (#22).
    EXPECT_TRUE(text.out.contains("2001-02-28T00:00 to 2001-03-03T00:00"))
        << text.out.toStdString();
    const CliRun absolute =
        runCli({QStringLiteral("info"), m_path, QStringLiteral("--absolute-years")});
    EXPECT_TRUE(absolute.out.contains("2004-02-28T00:00 to 2004-03-03T00:00"))
        << absolute.out.toStdString();
    EXPECT_TRUE(text.out.contains("North wall"));
    EXPECT_TRUE(text.out.contains("Brick"));
    // The film reaches its header's 72 hours, so the text carries no remark about what it holds;
    // the next test covers the other case.
    EXPECT_EQ(info[u"HeldHours"].toDouble(), 72);
    EXPECT_FALSE(text.out.contains("holds"));
}

// #21: a film that ends before its header's total hours opens and says how much it holds.
TEST_F(FilmCommands, InfoTellsAFilmThatEndsEarly) {
    // The header now promises two years, while the last step stays at hour 72.
    m_film.TotalHours = 17520;
    WriteFIDFile(m_path, m_film);
    const CliRun text = runCli({QStringLiteral("info"), m_path});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    EXPECT_TRUE(text.out.contains("holds 72 of 17520 hours")) << text.out.toStdString();
    const CliRun run = runCli({QStringLiteral("info"), m_path, QStringLiteral("--json")});
    EXPECT_EQ(json(run)[u"HeldHours"].toDouble(), 72);
}

TEST_F(FilmCommands, ValuesByStepAndDate) {
    struct Case {
        QStringList arguments;
        int step;
        double currentDate;
    };
    // Step 3 is hour 4.5, shown as 04:30. 1 March 06:00 is 30 hours after 28 February 00:00, as no
    // 29 February comes between, and 30 / 1.5 is step 20. At 06:59 the film is still on step 20,
    // since step 21 starts at 07:30. 3 March 00:00 is hour 72, the last step, and still inside the
    // film.
    const Case cases[] = {
        {{QStringLiteral("--step"), QStringLiteral("0")}, 0, date(2001, 2, 28)},
        {{QStringLiteral("--step"), QStringLiteral("3")}, 3, date(2001, 2, 28, 4) + 0.5 / 24},
        {{QStringLiteral("--date"), QStringLiteral("2001-03-01T06:00")}, 20, date(2001, 3, 1, 6)},
        {{QStringLiteral("--date"), QStringLiteral("2001-03-01T06:59")}, 20, date(2001, 3, 1, 6)},
        // With absolute years the film hours skip 29 February 2004.
        {{QStringLiteral("--date"), QStringLiteral("2004-03-01T06:00"),
          QStringLiteral("--absolute-years")},
         20,
         date(2004, 3, 1, 6)},
        {{QStringLiteral("--date"), QStringLiteral("2001-03-03T00:00")}, 48, date(2001, 3, 3)},
    };
    for (const Case& c : cases) {
        const CliRun run = runCli(QStringList{QStringLiteral("values"), m_path} + c.arguments +
                                  QStringList{QStringLiteral("--json")});
        ASSERT_EQ(run.exitCode, 0) << c.arguments.join(u' ').toStdString() << run.err.toStdString();
        const QJsonObject values = json(run);
        EXPECT_EQ(values[u"Step"].toInt(), c.step) << c.arguments.join(u' ').toStdString();
        // 1e-6 of a day is just under a tenth of a second; most times of day have no exact binary
        // form as a fraction of a day.
        EXPECT_NEAR(values[u"CurrentDateSerial"].toDouble(), c.currentDate, 1e-6)
            << c.arguments.join(u' ').toStdString();
        const QJsonArray array = values[u"Values"].toArray();
        ASSERT_EQ(array.size(), m_film.ValueCount());
        // Cast back to float, the printed decimals must give exactly the value held in memory, so
        // no tolerance is used.
        for (int k = 0; k < m_film.ValueCount(); ++k)
            EXPECT_EQ(float(array[k].toDouble()), m_film.Steps[c.step][k]) << k;
    }
    // Single values come out as their shortest decimal.
    const CliRun run = runCli({QStringLiteral("values"), m_path, QStringLiteral("--step"),
                               QStringLiteral("1"), QStringLiteral("--json")});
    // Step 1 holds 20.1f + 1, which widened to double reads 21.10000038; printing the double in
    // full would bring out those digits.
    EXPECT_TRUE(run.out.contains("21.1")) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains("21.10000")) << run.out.toStdString();

    const CliRun text =
        runCli({QStringLiteral("values"), m_path, QStringLiteral("--step"), QStringLiteral("2")});
    ASSERT_EQ(text.exitCode, 0);
    EXPECT_TRUE(text.out.startsWith("Step 2, ")) << text.out.toStdString();
}

// A typed date lands on the step the film shows at that date, however many leap years lie
// between: a ten-year 6-hourly film from 1 January 2001 shows 1 March 2004 at hour
// (3 × 365 + 59) × 24 = 27,696 and 1 June 2005 at (4 × 365 + 151) × 24 = 38,664. #29
TEST(FilmDates, TypedDatesLandOnTheStepShownThere) {
    QTemporaryDir dir;
    FIDFilm film;
    film.SetLayers({{QStringLiteral("Brick"), 10, 2, 1800, 0x00204080}});
    film.StartDate = date(2001, 1, 1);
    // Ten years of 365 days are 87,600 hours, which makes 14,601 steps. Only the hour is set,
    // because slot 0 is enough to tell which step was found.
    for (int h = 0; h <= 87600; h += 6)
        film.AddStep(h);
    film.TotalHours = 87600;
    const QString path = dir.filePath(QStringLiteral("ten years.fid"));
    WriteFIDFile(path, film);
    // The two 2008 rows lie on either side of the missing 29 February: 28 February 18:00 is hour
    // 62,730 and 1 March 00:00 is hour 62,736, just one step later. The last row is the step
    // before the end, 87,600 − 6.
    const struct {
        const char* date;
        double hours;
        double shown;
    } cases[] = {
        {"2004-03-01T00:00", 27696, date(2004, 3, 1)},
        {"2005-06-01T00:00", 38664, date(2005, 6, 1)},
        {"2008-02-28T18:00", (7 * 365 + 58) * 24 + 18, date(2008, 2, 28, 18)},
        {"2008-03-01T00:00", (7 * 365 + 59) * 24, date(2008, 3, 1)},
        {"2010-12-31T18:00", 87594, date(2010, 12, 31, 18)},
    };
    for (const auto& c : cases) {
        // The film starts in 2001, the year that shown dates start from anyway, so both modes must
        // give the same step and date.
        for (const bool absolute : {false, true}) {
            QStringList arguments{QStringLiteral("values"), path, QStringLiteral("--date"),
                                  QLatin1StringView(c.date), QStringLiteral("--json")};
            if (absolute)
                arguments << QStringLiteral("--absolute-years");
            const QJsonObject values = json(runCli(arguments));
            EXPECT_EQ(values[u"Values"].toArray()[0].toDouble(), c.hours) << c.date << absolute;
            EXPECT_EQ(values[u"CurrentDateSerial"].toDouble(), c.shown) << c.date << absolute;
        }
    }
}

// A film that ends before its header's hours is said once on stderr by every command, which
// then does its work. #29
TEST_F(FilmCommands, EveryCommandWarnsOnceAboutAFilmThatEndsEarly) {
    m_film.TotalHours = 17520;
    WriteFIDFile(m_path, m_film);
    // The line break is part of the text, so the count of 1 below also requires the warning to end
    // its line there.
    const QString warning =
        QStringLiteral("kinetra-cli: warning: %1: holds 72 of 17520 hours\n").arg(m_path);
    // events asks for humidity above 80 while the film has 50 at that element; finding nothing
    // still counts as success.
    const QStringList commands[] = {
        {QStringLiteral("info"), m_path},
        {QStringLiteral("values"), m_path, QStringLiteral("--step"), QStringLiteral("2")},
        {QStringLiteral("render"), m_path, QStringLiteral("-o"),
         m_dir.filePath(QStringLiteral("x.png"))},
        {QStringLiteral("events"), m_path, QStringLiteral("--element"), QStringLiteral("0"),
         QStringLiteral("--quantity"), QStringLiteral("humidity"), QStringLiteral("--above"),
         QStringLiteral("80")},
    };
    for (const QStringList& command : commands) {
        const CliRun run = runCli(command);
        EXPECT_EQ(run.exitCode, 0) << command.join(u' ').toStdString();
        EXPECT_EQ(run.err.count(warning), 1) << command.join(u' ').toStdString() << "\n"
                                             << run.err.toStdString();
    }
}

// -o OUT takes what the command writes, whether records or, without a format, its text; an
// earlier file of that name is replaced whole.
TEST_F(FilmCommands, DashOTakesTheTextToo) {
    const QString out = m_dir.filePath(QStringLiteral("out.txt"));
    // The film's path is put in behind the command's name below. The temperature passes 30 at step
    // 10, with 20.1 + 10, so events has something to report.
    const QStringList commands[] = {
        {QStringLiteral("info")},
        {QStringLiteral("values"), QStringLiteral("--step"), QStringLiteral("3")},
        {QStringLiteral("events"), QStringLiteral("--element"), QStringLiteral("1"),
         QStringLiteral("--quantity"), QStringLiteral("temperature"), QStringLiteral("--above"),
         QStringLiteral("30")},
    };
    for (const QStringList& command : commands) {
        SCOPED_TRACE(command.join(u' ').toStdString());
        const QStringList arguments = QStringList{command.front(), m_path} + command.mid(1);
        const CliRun shown = runCli(arguments);
        ASSERT_EQ(shown.exitCode, 0) << shown.err.toStdString();
        ASSERT_FALSE(shown.out.isEmpty());
        // Fills the file with 65,536 bytes first: were it overwritten from the start without being
        // cut, a tail of x would remain and the comparison below would fail.
        WriteBytes(out, QByteArray(1 << 16, 'x'));
        const CliRun written = runCli(arguments + QStringList{QStringLiteral("-o"), out});
        ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();
        EXPECT_TRUE(written.out.isEmpty());
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), shown.out);
    }
}

TEST_F(FilmCommands, ErrorsNameTheFileOrTheUsage) {
    const QString missing = m_dir.filePath(QStringLiteral("missing.fid"));
    const QString foreign = m_dir.filePath(QStringLiteral("foreign.fid"));
    // The h after \x05 is no hexadecimal digit, so the escape ends there and the file starts with
    // byte 5. The message is expected to end its quotation after hello, though the file goes on.
    WriteBytes(foreign, QByteArray("\x05hello and more"));
    // A copy of the good film with only its identification changed, so nothing but the version can
    // cause the refusal.
    FIDFilm newer = m_film;
    newer.Identification = "@TAVO-SOFT:TAVOSIMULATION VERSION:3.3.5";
    const QString newerPath = m_dir.filePath(QStringLiteral("newer.fid"));
    WriteFIDFile(newerPath, newer);
    const QString other = m_dir.filePath(QStringLiteral("notes.txt"));
    WriteBytes(other, "x");
    struct Case {
        QStringList arguments;
        int exitCode;
        QString inError;
    };
    // Code 2 covers words that are wrong whatever the film holds: missing or unknown options,
    // --step together with --date, a negative step, 29 February. Code 1 covers files that cannot
    // be opened as films and requests outside the film's range. The limits are exact: step 48
    // exists and 49 does not, and 3 March 00:00 is inside while 00:01 is outside. The mode decides
    // too: 2004-03-01T06:00 needs --absolute-years, and 2001-03-01T06:00 must go without it.
    const Case cases[] = {
        {{QStringLiteral("info"), missing},
         1,
         QStringLiteral("File %1 does not exist.").arg(missing)},
        {{QStringLiteral("info"), foreign},
         1,
         // One line quoting the file's start (#22, #30).
         QStringLiteral("%1: Not a film: it starts with \"\\x05hello\"").arg(foreign)},
        {{QStringLiteral("values"), newerPath, QStringLiteral("--step"), QStringLiteral("0")},
         1,
         QStringLiteral("%1: Unknown file version: 3.3.5").arg(newerPath)},
        {{QStringLiteral("info"), other}, 1, other},
        {{QStringLiteral("info")}, 2, QStringLiteral("no film")},
        {{QStringLiteral("info"), m_path, QStringLiteral("--cvs")},
         2,
         QStringLiteral("unknown option --cvs (did you mean --csv?)")},
        {{QStringLiteral("values"), m_path}, 2, QStringLiteral("--step or --date")},
        {{QStringLiteral("values"), m_path, QStringLiteral("--step"), QStringLiteral("1"),
          QStringLiteral("--date"), QStringLiteral("2001-01-01T00:00")},
         2,
         QStringLiteral("--step or --date")},
        {{QStringLiteral("values"), m_path, QStringLiteral("--step"), QStringLiteral("-1")},
         2,
         QStringLiteral("-1")},
        {{QStringLiteral("values"), m_path, QStringLiteral("--date"),
          QStringLiteral("2001-02-29T00:00")},
         2,
         QStringLiteral("2001-02-29T00:00")},
        // The film calendar has no 29 February, also in a leap year (#29).
        {{QStringLiteral("values"), m_path, QStringLiteral("--absolute-years"),
          QStringLiteral("--date"), QStringLiteral("2004-02-29T12:00")},
         2,
         QStringLiteral("--date 2004-02-29T12:00: the film calendar has no 29 February")},
        // A step beyond the film is an error naming its steps, as a date outside it (#29).
        {{QStringLiteral("values"), m_path, QStringLiteral("--step"), QStringLiteral("99999")},
         1,
         QStringLiteral("%1: the film has no step 99999 (its steps are 0 to 48)").arg(m_path)},
        {{QStringLiteral("render"), m_path, QStringLiteral("--step"), QStringLiteral("49"),
          QStringLiteral("-o"), m_dir.filePath(QStringLiteral("x.png"))},
         1,
         QStringLiteral("its steps are 0 to 48")},
        {{QStringLiteral("values"), m_path, QStringLiteral("--date")},
         2,
         QStringLiteral("needs a value")},
        // A date outside the film is an error, as in render (#22).
        {{QStringLiteral("values"), m_path, QStringLiteral("--date"),
          QStringLiteral("1990-01-01T00:00")},
         1,
         QStringLiteral("%1: the date 1990-01-01T00:00 lies outside the film (2001-02-28T00:00 "
                        "to 2001-03-03T00:00)")
             .arg(m_path)},
        {{QStringLiteral("values"), m_path, QStringLiteral("--date"),
          QStringLiteral("2001-03-03T00:01")},
         1,
         QStringLiteral("lies outside the film")},
        {{QStringLiteral("values"), m_path, QStringLiteral("--date"),
          QStringLiteral("2004-03-01T06:00")},
         1,
         QStringLiteral("lies outside the film")},
        {{QStringLiteral("render"), m_path, QStringLiteral("--absolute-years"),
          QStringLiteral("--date"), QStringLiteral("2001-03-01T06:00"), QStringLiteral("-o"),
          m_dir.filePath(QStringLiteral("x.png"))},
         1,
         QStringLiteral("(2004-02-28T00:00 to 2004-03-03T00:00)")},
    };
    // The checks do not stop the loop, so one run shows every case that fails.
    for (const Case& c : cases) {
        const CliRun run = runCli(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.err.contains(c.inError)) << c.arguments.join(u' ').toStdString() << "\n"
                                                 << run.err.toStdString();
    }
}
