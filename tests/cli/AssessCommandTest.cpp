// kinetra-cli assess and events: the same numbers as the assessment core, and their errors.
#include "FilmJobRun.h"
#include "QtPrinters.h"

#include "assessment/MouldAssessment.h"
#include "assessment/ThresholdEvents.h"
#include "common/FilmCalendar.h"
#include "film/FilmDataSourceFactory.h"
#include "film/HeadlessFilmOwner.h"
#include "writers/FIDWriter.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kinetra;

namespace {

using test::CliRun;
using test::json;
using test::runCli;

// Plaster (2 cm, 2 elements) on brick (6 cm, 3 elements); 40 days of hourly steps from
// 1 January. The plaster's inner element (1) is wet at 20 °C / 97 % for four weeks, then at
// 60 %; every other element is dry.
class AssessCommand : public ::testing::Test {
protected:
    // Writes the film anew for each test, so no test depends on files left by another. The start
    // year is 2003, while the dates that the tests pass and expect lie in 2001: the dates the
    // command takes and prints here do not carry the film's own year.
    void SetUp() override {
        FIDFilm film;
        film.SetLayers({{QStringLiteral("Plaster"), 2, 2}, {QStringLiteral("Brick"), 6, 3}});
        film.StartDate = EncodeDate({2003, 1, 1, 0, 0, 0, 0});
        // AddStep fills every element with 20 °C, water 30 and 50 %, then one float is
        // overwritten. Its index is 16 + 3 * 1 + 2 = 21: 16 leading slots, three values per
        // element, element 1, and the third value, the humidity. Hours 0 to 671 get 97, hours 672
        // to 959 get 60.
        for (int h = 0; h < 24 * 40; ++h)
            film.AddStep(h, 20, 30, 50)[16 + 3 * 1 + 2] = h < 24 * 28 ? 97 : 60;
        // Steps count from hour 0, so 960 of them end at hour 959. The split into assessed and
        // unassessed hours below rests on this length.
        film.TotalHours = 24 * 40 - 1;
        m_path = m_dir.filePath(QStringLiteral("wall.fid"));
        WriteFIDFile(m_path, film);
    }

    // Puts the command and the film before the options, so a case lists only the words it is
    // about. It reads m_path and so works only after SetUp.
    QStringList assess(const QStringList& more) const {
        return QStringList{QStringLiteral("assess"), m_path} + more;
    }

    // Removes itself with all its files when the fixture is destroyed, so tests write below it
    // without cleaning up.
    QTemporaryDir m_dir;
    QString m_path;
};

} // namespace

// Runs the command, then evaluates the same file in this process and compares the two. EXPECT_EQ
// on doubles asks for exact equality, so the JSON must carry enough digits to read back as the
// same number.
TEST_F(AssessCommand, JsonGivesTheNumbersOfTheCore) {
    const QJsonObject result = json(runCli(assess(
        {QStringLiteral("--element"), QStringLiteral("1"), QStringLiteral("--speed-class"),
         QStringLiteral("very-sensitive"), QStringLiteral("--steps"), QStringLiteral("--json")})));

    // Declared before the source, which is given its address, so that it is also destroyed after
    // it.
    THeadlessFilmOwner owner;
    const auto source = CreateFilmDataSource(&owner, m_path);
    TElementCourse course;
    ASSERT_TRUE(course.Collect(*source, 1));
    // The command line names only the speed class. The second class and the 0.5 are what the
    // command has to use by itself for its numbers to match these.
    const MouldAssessment core = MouldAssessment::Evaluate(
        course.Steps(), {MouldSensitivity::VerySensitive, MouldSensitivity::VerySensitive, 0.5});

    EXPECT_EQ(result[u"MaximumIndex"].toDouble(), core.MaximumIndex);
    // Keeps the comparison above from passing on two results without growth.
    EXPECT_GT(core.MaximumIndex, 3);
    // The last wet hour, 28 January 23:00, has acted at midnight (#29).
    EXPECT_EQ(result[u"MaximumDateSerial"].toDouble(), EncodeDate({2001, 1, 29, 0, 0, 0, 0}));
    EXPECT_EQ(result[u"MaximumDate"].toString(), QStringLiteral("2001-01-29T00:00")); // #31
    EXPECT_FALSE(result[u"Passed"].toBool());
    // 959 hours: the first 720 have no 30 days behind them, the rest is assessed (#29).
    EXPECT_EQ(result[u"Ashrae160Hours"].toDouble(), core.Ashrae.Hours);
    EXPECT_EQ(result[u"Ashrae160UnassessedHours"].toDouble(), 720);
    // 959 - 720 = 239 hours, so the assessed and the unassessed hours add up to the whole film.
    EXPECT_EQ(result[u"Ashrae160AssessedHours"].toDouble(), 24 * 40 - 1 - 720);
    EXPECT_EQ(result[u"Ashrae160Passed"].toBool(), core.Ashrae.Passed);
    const QJsonArray steps = result[u"Steps"].toArray();
    // One entry per film step, the first at hour 0 included, hence 960 entries for 959 hours.
    ASSERT_EQ(steps.size(), 24 * 40);
    const QJsonObject last = steps.last().toObject();
    EXPECT_EQ(last[u"DateSerial"].toDouble(), course.Steps().back().Date);
    EXPECT_EQ(last[u"Temperature"].toDouble(), 20);
    // The last step is hour 959, past the wet hours that end at 671, so it holds the drier value.
    EXPECT_EQ(last[u"RelativeHumidity"].toDouble(), 60);
    EXPECT_EQ(last[u"MouldIndex"].toDouble(), core.Index.back());

    // The same element by depth; a resistant surface passes.
    const QJsonObject resistant = json(runCli(
        assess({QStringLiteral("--depth"), QStringLiteral("1,5"), QStringLiteral("--speed-class"),
                QStringLiteral("resistant"), QStringLiteral("--json")})));
    // The plaster's elements are 1 cm thick, so a depth of 1.5 cm is the middle of element 1. The
    // depth is written "1,5" to show that a decimal comma is understood.
    EXPECT_TRUE(resistant[u"Passed"].toBool());
    // A dry element would pass as well. Some growth shows that the depth led to the wet element
    // and that the resistant class made the difference.
    EXPECT_GT(resistant[u"MaximumIndex"].toDouble(), 0);
}

TEST_F(AssessCommand, PeriodAndAssessmentFile) {
    const QString out = m_dir.filePath(QStringLiteral("plaster.asc"));
    const CliRun run =
        runCli(assess({QStringLiteral("--element"), QStringLiteral("1"), QStringLiteral("--from"),
                       QStringLiteral("2001-01-02T00:00"), QStringLiteral("--to"),
                       QStringLiteral("2001-01-03T00:00"), QStringLiteral("-o"), out}));
    // Stops here on failure, since the checks below need the written file.
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Progress only on a terminal (#31).
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Splitting at the line feed leaves the carriage return on each line, which is why the
    // expected first line ends in one.
    const QList<QByteArray> lines = file.readAll().split('\n');
    EXPECT_EQ(lines[0], QByteArray("TAVO Export Assessment\r"));
    // Four heading lines, then 25 hourly steps: midnight to midnight is 24 hours and both ends of
    // the period count.
    EXPECT_EQ(lines.size(), 4 + 25 + 1); // the last line end leaves an empty rest
}

TEST_F(AssessCommand, Events) {
    const QJsonObject result =
        json(runCli({QStringLiteral("events"), m_path, QStringLiteral("--element"),
                     QStringLiteral("1"), QStringLiteral("--quantity"), QStringLiteral("humidity"),
                     QStringLiteral("--above"), QStringLiteral("80"), QStringLiteral("--min-hours"),
                     QStringLiteral("24"), QStringLiteral("--json")}));
    const QJsonArray events = result[u"Events"].toArray();
    // The humidity is above 80 in one unbroken run from the first step, far longer than the 24
    // hours asked for.
    ASSERT_EQ(events.size(), 1);
    const QJsonObject event = events[0].toObject();
    EXPECT_EQ(event[u"StartSerial"].toDouble(), EncodeDate({2001, 1, 1, 0, 0, 0, 0}));
    // The event ends at hour 672, the first step at 60 %, and not at the last wet step one hour
    // earlier.
    EXPECT_EQ(event[u"End"].toString(), QStringLiteral("2001-01-29T00:00"));
    EXPECT_EQ(event[u"Hours"].toDouble(), 24 * 28);
    EXPECT_EQ(event[u"Extreme"].toDouble(), 97);
    EXPECT_EQ(result[u"TotalHours"].toDouble(), 24 * 28);

    // The film stays at 20 °C, so nothing lies below 0. Finding no event is a result with exit
    // code 0, not an error.
    const CliRun text =
        runCli({QStringLiteral("events"), m_path, QStringLiteral("--element"), QStringLiteral("0"),
                QStringLiteral("--quantity"), QStringLiteral("temperature"),
                QStringLiteral("--below"), QStringLiteral("0")});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    EXPECT_TRUE(text.out.contains("Total hours: 0")) << text.out.toStdString();
}

TEST_F(AssessCommand, Errors) {
    const QString missing = m_dir.filePath(QStringLiteral("none.fid"));
    // Exit code 2 goes with words that are wrong in themselves, such as a missing option, an
    // unknown class or a reversed period. Exit code 1 goes with well-formed words that fail on the
    // film or a file: element 5 when the elements are 0 to 4, a period in March when the film ends
    // in February, or an output folder that does not exist.
    const struct {
        QStringList arguments;
        int exitCode;
        const char* text; // in the error line
    } cases[] = {
        {{QStringLiteral("assess"), m_path, QStringLiteral("--json")}, 2, "--element or --depth"},
        {assess({QStringLiteral("--element"), QStringLiteral("1"), QStringLiteral("-o"),
                 QStringLiteral("x.txt")}),
         2, "x.txt is no .asc file"},
        {assess({QStringLiteral("--element"), QStringLiteral("1"), QStringLiteral("--json"),
                 QStringLiteral("--speed-class"), QStringLiteral("mouldy")}),
         2, "mouldy"},
        {assess({QStringLiteral("--element"), QStringLiteral("1"), QStringLiteral("--json"),
                 QStringLiteral("--from"), QStringLiteral("2001-01-02T00:00"),
                 QStringLiteral("--to"), QStringLiteral("2001-01-01T00:00")}),
         2, "--from lies after --to"},
        {assess({QStringLiteral("--element"), QStringLiteral("5"), QStringLiteral("--json")}), 1,
         "element 5 does not exist"},
        {assess({QStringLiteral("--depth"), QStringLiteral("7.5"), QStringLiteral("--json")}), 1,
         "outside the component"},
        {assess({QStringLiteral("--element"), QStringLiteral("1"), QStringLiteral("--json"),
                 QStringLiteral("--from"), QStringLiteral("2001-03-01T00:00"),
                 QStringLiteral("--to"), QStringLiteral("2001-03-02T00:00")}),
         1, "no step"},
        {assess({QStringLiteral("--element"), QStringLiteral("1"), QStringLiteral("-o"),
                 m_dir.filePath(QStringLiteral("no/x.asc"))}),
         1, "no/x.asc"},
        {{QStringLiteral("assess"), missing, QStringLiteral("--element"), QStringLiteral("0"),
          QStringLiteral("--json")},
         1,
         "none.fid"},
        {{QStringLiteral("events"), m_path, QStringLiteral("--element"), QStringLiteral("0"),
          QStringLiteral("--quantity"), QStringLiteral("humidity")},
         2,
         "--above or --below"},
        {{QStringLiteral("events"), m_path, QStringLiteral("--element"), QStringLiteral("0"),
          QStringLiteral("--quantity"), QStringLiteral("rain"), QStringLiteral("--above"),
          QStringLiteral("1")},
         2,
         "rain"},
    };
    for (const auto& c : cases) {
        // Names the command line in each failure, as all cases share the same checks.
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const CliRun run = runCli(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.err.contains(QLatin1StringView(c.text))) << run.err.toStdString();
        // A film that fails still has its record, which says why (#31).
        if (c.exitCode == 2 || !run.out.contains("\"Error\"")) {
            // A usage error must print nothing to standard output. With exit code 1 a JSON record
            // holding an "Error" may stand there, but no other output.
            EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        }
    }
}
