// #31: the command line of a study: many films per call into one table, summary agreeing with
// stats, assess and events, quiet pipes and progress on a terminal, one-line usage errors.
#include "FilmJobRun.h"
#include "QtPrinters.h"

#include "assessment/ComponentOverview.h"
#include "common/FilmCalendar.h"
#include "common/ProgressSink.h"
#include "writers/FIDWriter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kinetra;
using namespace Qt::StringLiterals;

namespace {

using test::CliRun;
using test::json;
using test::runCli;

// Runs kinetra-cli with stderr on a pseudo terminal and stdout thrown away; what the terminal
// showed.
QByteArray terminalOf(const QStringList& arguments) {
    // openpty gives two connected ends: the child writes to slave as its terminal, the test reads
    // from master.
    int master = -1;
    int slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        return "openpty failed";
    // words owns the bytes that argv points into, so it is filled first and must live until the
    // child has started. Everything is allocated before fork, which leaves the child with system
    // calls alone.
    std::vector<QByteArray> words{QByteArray(KINETRA_CLI)};
    for (const QString& a : arguments)
        words.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& w : words)
        argv.push_back(w.data());
    // execv finds the end of the list by this null pointer.
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    // In the child, stderr becomes the terminal and stdout goes to /dev/null. execv returns only
    // on failure; _exit then ends the child without running the test program's exit handlers or
    // flushing its buffers a second time.
    if (pid == 0) {
        ::dup2(slave, STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::close(master);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(slave);
    // The parent has closed its own slave end by now, because reading from master would not come
    // to an end while a slave end is open.
    QByteArray shown;
    char buffer[4096];
    // Once the child's end is closed, Linux reports an error rather than 0 from master; both end
    // the loop.
    for (ssize_t n; (n = ::read(master, buffer, sizeof(buffer))) > 0;)
        shown.append(buffer, n);
    ::close(master);
    // Reaps the child. Its exit status is not passed on, so callers judge by what was shown.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return shown;
}

// Cells of a CSV line (quotes as RFC 4180).
QStringList csvCells(const QString& line) {
    // Starting with one empty cell, each comma outside quotes opens the next, so a trailing comma
    // gives an empty last cell. For example, "a ""b"", c",d gives two cells: a "b", c and d.
    QStringList cells{QString()};
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // A doubled quote inside quotes stands for one quote; this check must come before the one
        // that toggles quoted.
        if (quoted && c == u'"' && i + 1 < line.size() && line[i + 1] == u'"')
            cells.last() += line[++i];
        else if (c == u'"')
            quoted = !quoted;
        else if (c == u',' && !quoted)
            cells << QString();
        else
            cells.last() += c;
    }
    return cells;
}

// Plaster (2 cm, 2 elements) on brick (6 cm, 3 elements), hourly over 40 days from 1 January;
// the plaster's inner element (1) wet at 20 °C / `wet` % for four weeks, then at 60 %.
QString writeWall(const QString& path, float wet) {
    FIDFilm film;
    film.SetLayers({{QStringLiteral("Plaster"), 2, 2}, {QStringLiteral("Brick"), 6, 3}});
    // The tests expect dates in 2001 although the film starts in 2003.
    film.StartDate = EncodeDate({2003, 1, 1, 0, 0, 0, 0});
    for (int h = 0; h < 24 * 40; ++h) {
        // The temperature falls by 0.25 °C an hour from midnight to 23:00 and starts again at 20
        // the next day.
        std::vector<float>& values = film.AddStep(h, 20 - (h % 24) * 0.25f, 30, 50);
        // Behind 16 leading values come three per element, humidity last, so index 21 is the
        // humidity of element 1. From hour 672 it runs through 60 to 66 %, below the thresholds of
        // 80 and 95.
        values[16 + 3 * 1 + 2] = h < 24 * 28 ? wet : 60 + (h % 7);
    }
    // 960 steps, the first at hour 0, put the last at hour 959.
    film.TotalHours = 24 * 40 - 1;
    WriteFIDFile(path, film);
    return path;
}

// Writes both films anew for each test into that test's own folder. 97 % lies above both humidity
// thresholds, 82 % above 80 but below 95, so the two films give different hours.
class StudyCommands : public ::testing::Test {
protected:
    void SetUp() override {
        m_wet = writeWall(m_dir.filePath(QStringLiteral("wet.fid")), 97);
        m_dry = writeWall(m_dir.filePath(QStringLiteral("dry.fid")), 82);
    }

    QTemporaryDir m_dir;
    QString m_wet;
    QString m_dry;
};

// A missing key reads as 0, so a comparison with a known number other than 0 also proves that the
// key is there.
double number(const QJsonObject& object, const char* key) {
    return object[QLatin1StringView(key)].toDouble();
}

} // namespace

// summary repeats figures that assess, events and stats report for themselves; for the same film
// and element they must agree exactly. Some are also checked against numbers known from writeWall,
// so that an error common to the commands would show.
TEST_F(StudyCommands, SummaryAgreesWithStatsAssessAndEvents) {
    const QStringList element{QStringLiteral("--element"), QStringLiteral("1")};
    const QJsonObject summary =
        json(runCli(QStringList{QStringLiteral("summary"), m_wet} + element))[u"Positions"]
            .toArray()[0]
            .toObject();
    const QJsonObject assess = json(runCli(QStringList{QStringLiteral("assess"), m_wet} + element));
    const auto hoursAbove = [&](const char* threshold) {
        return number(
            json(runCli(QStringList{QStringLiteral("events"), m_wet} + element +
                        QStringList{QStringLiteral("--quantity"), QStringLiteral("humidity"),
                                    QStringLiteral("--above"), QLatin1StringView(threshold),
                                    QStringLiteral("--json")})),
            "TotalHours");
    };
    const QJsonObject stats =
        json(runCli({QStringLiteral("stats"), m_wet, QStringLiteral("--json")}));
    const QJsonObject info =
        json(runCli({QStringLiteral("info"), m_wet, QStringLiteral("--json")}));

    EXPECT_EQ(number(summary, "HoursAbove80"), hoursAbove("80"));
    EXPECT_EQ(number(summary, "HoursAbove95"), hoursAbove("95"));
    // Element 1 is at 97 % for 28 days of 24 hours, 672 in all, and at 66 % or less afterwards.
    EXPECT_EQ(number(summary, "HoursAbove95"), 24 * 28);
    EXPECT_EQ(number(summary, "MaximumIndex"), number(assess, "MaximumIndex"));
    EXPECT_EQ(summary[u"MaximumIndexDate"], assess[u"MaximumDate"]);
    EXPECT_EQ(summary[u"MouldPassed"], assess[u"Passed"]);
    EXPECT_EQ(number(summary, "Ashrae160Hours"), number(assess, "Ashrae160Hours"));
    // stats lists one value per element; index 1 is the element that summary was asked for.
    const auto statsOf = [&](const char* quantity, const char* what) {
        return stats[QLatin1StringView(quantity)].toObject()[QLatin1StringView(what)].toArray()[1];
    };
    EXPECT_EQ(summary[u"MeanRelativeHumidity"], statsOf("RelativeHumidity", "Mean"));
    EXPECT_EQ(summary[u"MinimumTemperature"], statsOf("Temperature", "Minimum"));
    // This is 14.25, reached at 23:00 every day; the date expected below is that of the first such
    // hour.
    EXPECT_EQ(number(summary, "MinimumTemperature"), 20 - 23 * 0.25);
    EXPECT_EQ(summary[u"FirstDate"], info[u"FirstDate"]);
    EXPECT_EQ(summary[u"LastDate"], info[u"LastDate"]);
    // Dates as --date takes them, and their days since 1899-12-30.
    EXPECT_EQ(summary[u"MinimumTemperatureDate"].toString(), QStringLiteral("2001-01-01T23:00"));
    EXPECT_EQ(number(summary, "MinimumTemperatureDateSerial"),
              EncodeDate({2001, 1, 1, 23, 0, 0, 0}));
    // The whole film by default, and the inputs echoed.
    EXPECT_EQ(assess[u"From"], info[u"FirstDate"]);
    EXPECT_EQ(assess[u"To"], info[u"LastDate"]);
    EXPECT_EQ(assess[u"Element"].toInt(), 1);
    EXPECT_EQ(assess[u"Layer"].toString(), QStringLiteral("Plaster"));
    EXPECT_EQ(assess[u"SpeedClass"].toString(), QStringLiteral("sensitive"));
    EXPECT_FALSE(assess.contains(u"Steps"));
}

// #34: the viewer's component overview shows summary's numbers, each row judged by its own class,
// and exports them as summary writes them.
TEST_F(StudyCommands, ComponentOverviewShowsSummarysNumbers) {
    // The plaster's side of the boundary (element 1) judged as very sensitive; element 3 added.
    const TComponentOverview::Classes classes{{1, MouldSensitivity::VerySensitive}};
    TSilentProgress progress;
    // Elements 3 and 1 are asked for, and 1 is already there as one side of the boundary. The
    // expected rows hold it once and stand in the order of the elements: 1, 2, 3.
    const auto rows = TComponentOverview::Compute(m_wet, false, {3, 1}, classes, progress);
    ASSERT_TRUE(rows);
    const QStringList csv =
        QString::fromUtf8(TComponentOverview::Csv(*rows)).split(u'\n', Qt::SkipEmptyParts);
    const QStringList header = csvCells(csv.value(0));
    // Elements 0 and 1 are plaster and 2 to 4 brick, so 1 and 2 meet at boundary 1, while element
    // 3 lies at none and has 0. Elements without an entry in classes are judged as sensitive.
    const struct {
        int element;
        int interface;
        const char* mouldClass;
    } expected[] = {{1, 1, "very-sensitive"}, {2, 1, "sensitive"}, {3, 0, "sensitive"}};
    // Later lines index rows and csv by r, so a wrong count must stop the test here.
    ASSERT_EQ(rows->size(), std::size(expected));
    ASSERT_EQ(csv.size(), 1 + qsizetype(std::size(expected)));
    for (std::size_t r = 0; r < std::size(expected); ++r) {
        const auto& e = expected[r];
        SCOPED_TRACE(e.element);
        const QJsonObject record =
            json(runCli({QStringLiteral("summary"), m_wet, QStringLiteral("--element"),
                         QString::number(e.element), QStringLiteral("--class"),
                         QLatin1StringView(e.mouldClass)}));
        const QJsonObject summary = record[u"Positions"].toArray()[0].toObject();
        const TPositionSummary& row = (*rows)[r];
        EXPECT_EQ(row.Position.Element, e.element);
        EXPECT_EQ(row.Position.Interface, e.interface);
        EXPECT_EQ(float(row.MinimumTemperature), float(number(summary, "MinimumTemperature")));
        EXPECT_EQ(row.Mould.MaximumIndex, number(summary, "MaximumIndex"));
        EXPECT_EQ(row.Mould.MaximumDate, number(summary, "MaximumIndexDateSerial"));

        const QStringList cells = csvCells(csv[qsizetype(r) + 1]);
        // Finds a column by its bare name or by the name followed by a bracketed unit. Asking for
        // the space and bracket keeps MinimumTemperature from matching MinimumTemperatureDate, and
        // an unknown column returns a text that names it.
        const auto cell = [&](const QString& column) {
            for (qsizetype c = 0; c < header.size(); ++c)
                if (header[c] == column || header[c].startsWith(column + u" ["_s))
                    return cells.value(c);
            return QStringLiteral("no column ") + column;
        };
        for (const char* key :
             {"MinimumTemperature", "HoursAbove80", "HoursAbove95", "MeanRelativeHumidity",
              "MaximumIndex", "Ashrae160Hours", "Ashrae160AssessedHours"})
            EXPECT_EQ(cell(QLatin1StringView(key)).toDouble(), number(summary, key)) << key;
        for (const char* key : {"MinimumTemperatureDate", "MaximumIndexDate"})
            EXPECT_EQ(cell(QLatin1StringView(key)), summary[QLatin1StringView(key)].toString());
        for (const char* key : {"MouldPassed", "Ashrae160Passed"})
            EXPECT_EQ(cell(QLatin1StringView(key)),
                      summary[QLatin1StringView(key)].toBool() ? u"true" : u"false");
        EXPECT_EQ(cell(QStringLiteral("Class")), record[u"Class"].toString());
        const QJsonArray years = summary[u"WaterContent"].toArray();
        ASSERT_EQ(row.Years.size(), std::size_t(years.size()));
        // Each entry of the JSON array is spread over three CSV columns, numbered from 1: y = 0 is
        // found under Year1Start, Year1End and Year1Change.
        for (qsizetype y = 0; y < years.size(); ++y)
            for (const char* key : {"Start", "End", "Change"})
                EXPECT_EQ(cell(u"Year%1%2"_s.arg(y + 1).arg(QLatin1StringView(key))).toDouble(),
                          number(years[y].toObject(), key));
    }
    // The class is the row's own: judged as sensitive, the same element reaches another index.
    const QJsonObject sensitive =
        json(runCli({QStringLiteral("summary"), m_wet, QStringLiteral("--element"),
                     QStringLiteral("1")}))[u"Positions"]
            .toArray()[0]
            .toObject();
    EXPECT_NE((*rows)[0].Mould.MaximumIndex, number(sensitive, "MaximumIndex"));
}

// The missing film stands between two good ones, so a command that stopped at the first failure
// would lose dry.fid. The exit code still reports the failure, with one line of error text.
TEST_F(StudyCommands, ManyFilmsGiveOneTableAndAFailureGoesOn) {
    const QString missing = m_dir.filePath(QStringLiteral("missing.fid"));
    const QStringList films{m_wet, missing, m_dry};
    const QStringList interfaces{QStringLiteral("--interfaces")};

    const CliRun csv = runCli(QStringList{QStringLiteral("summary")} + films + interfaces +
                              QStringList{QStringLiteral("--format"), QStringLiteral("csv")});
    EXPECT_EQ(csv.exitCode, 1);
    EXPECT_EQ(csv.err.count(u'\n'), 1) << csv.err.toStdString();
    EXPECT_TRUE(csv.err.contains(missing));
    const QStringList lines = QString::fromUtf8(csv.out).split(u'\n', Qt::SkipEmptyParts);
    // A header, two positions of each good film (the plaster's and the brick's side of their
    // boundary), one line for the failed one.
    ASSERT_EQ(lines.size(), 1 + 2 + 1 + 2) << csv.out.toStdString();
    const QStringList header = csvCells(lines[0]);
    // Nested JSON fields become columns with their names joined by dots, as in
    // WaterContent.0.Start.
    for (const char* column : {"Film", "Element", "Interface", "Layer", "HoursAbove80",
                               "MaximumIndexDate", "WaterContent.0.Start", "Error"})
        EXPECT_TRUE(header.contains(QLatin1StringView(column))) << column;
    // Lines count from the header as 0: 1 and 2 are wet.fid, 3 is the missing film, 4 and 5 are
    // dry.fid.
    const auto cell = [&](int line, const char* column) {
        return csvCells(lines[line])[header.indexOf(QLatin1StringView(column))];
    };
    EXPECT_EQ(cell(1, "Film"), m_wet);
    EXPECT_EQ(cell(1, "Element"), QStringLiteral("1"));
    EXPECT_EQ(cell(2, "Layer"), QStringLiteral("Brick"));
    EXPECT_EQ(cell(3, "Film"), missing);
    EXPECT_TRUE(cell(3, "Error").contains(QStringLiteral("does not exist")));
    EXPECT_EQ(cell(4, "Film"), m_dry);
    EXPECT_EQ(cell(4, "HoursAbove95"), QStringLiteral("0"));

    const CliRun jsonl = runCli(QStringList{QStringLiteral("summary")} + films + interfaces +
                                QStringList{QStringLiteral("--format"), QStringLiteral("jsonl")});
    // jsonl writes one record per film with the positions inside it, so there are 3 where the CSV
    // had 5 lines below its header. Trimming drops the final line break, which would otherwise
    // split off an empty fourth record.
    const QList<QByteArray> records = jsonl.out.trimmed().split('\n');
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(QJsonDocument::fromJson(records[1]).object()[u"Film"].toString(), missing);
    EXPECT_EQ(QJsonDocument::fromJson(records[2]).object()[u"Positions"].toArray().size(), 2);

    // One document; a quoted pattern names the films in order.
    const CliRun array = runCli({QStringLiteral("info"), m_dir.filePath(QStringLiteral("*.fid")),
                                 QStringLiteral("--json")});
    ASSERT_EQ(array.exitCode, 0) << array.err.toStdString();
    const QJsonArray infos = QJsonDocument::fromJson(array.out).array();
    ASSERT_EQ(infos.size(), 2) << array.out.toStdString();
    EXPECT_EQ(infos[0].toObject()[u"Film"].toString(), m_dry);
    EXPECT_EQ(infos[1].toObject()[u"Film"].toString(), m_wet);
}

// The same step is asked for twice, once into a file and once to standard output, written as "-",
// with other spellings of the options. Both must give equal objects.
TEST_F(StudyCommands, OutputFileAndStandardOutput) {
    const QString out = m_dir.filePath(QStringLiteral("table.json"));
    const CliRun toFile =
        runCli({QStringLiteral("values"), m_wet, QStringLiteral("--step"), QStringLiteral("3"),
                QStringLiteral("--json"), QStringLiteral("-o"), out});
    ASSERT_EQ(toFile.exitCode, 0) << toFile.err.toStdString();
    EXPECT_TRUE(toFile.out.isEmpty());
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject values = QJsonDocument::fromJson(file.readAll()).object();
    // The film is hourly from step 0 at midnight, so step 3 is 03:00.
    EXPECT_EQ(values[u"CurrentDate"].toString(), QStringLiteral("2001-01-01T03:00"));
    EXPECT_EQ(values[u"Step"].toInt(), 3);

    const CliRun dash =
        runCli({QStringLiteral("values"), m_wet, QStringLiteral("--step"), QStringLiteral("3"),
                QStringLiteral("--format=json"), QStringLiteral("--output"), QStringLiteral("-")});
    EXPECT_EQ(QJsonDocument::fromJson(dash.out).object(), values);

    // A command that writes a file says what it wrote.
    const QString picture = m_dir.filePath(QStringLiteral("wall.png"));
    const QJsonObject written =
        json(runCli({QStringLiteral("render"), m_wet, QStringLiteral("--step"), QStringLiteral("2"),
                     QStringLiteral("--json"), QStringLiteral("-o"), picture}));
    EXPECT_EQ(written[u"Output"].toString(), picture);
    EXPECT_EQ(written[u"Date"].toString(), QStringLiteral("2001-01-01T02:00"));
    EXPECT_EQ(written[u"Width"].toInt(), 857);

    // The folder is checked before the film is read.
    const CliRun nowhere =
        runCli({QStringLiteral("summary"), m_wet, QStringLiteral("--element"), QStringLiteral("1"),
                QStringLiteral("--csv"), QStringLiteral("-o"),
                m_dir.filePath(QStringLiteral("no/t.csv"))});
    EXPECT_EQ(nowhere.exitCode, 1);
    EXPECT_EQ(nowhere.err.count(u'\n'), 1) << nowhere.err.toStdString();
    EXPECT_TRUE(nowhere.err.contains(QStringLiteral("no/t.csv"))) << nowhere.err.toStdString();
    EXPECT_TRUE(nowhere.out.isEmpty());
}

// Progress depends on whether standard error is a terminal, so the same command is run through a
// pipe and through terminalOf. It is redrawn on one line by returning to its start with \r, so no
// line break may appear.
TEST_F(StudyCommands, ProgressOnlyOnATerminalOnOneLine) {
    const QStringList assess{QStringLiteral("assess"), m_wet, QStringLiteral("--element"),
                             QStringLiteral("1")};
    const CliRun piped = runCli(assess);
    ASSERT_EQ(piped.exitCode, 0);
    EXPECT_TRUE(piped.err.isEmpty()) << piped.err.toStdString();

    const QByteArray shown = terminalOf(assess);
    // The label stands before the percentage. The longest percentage, 100 %, has 5 characters,
    // which is the 5 added to the blanks that wipe the line.
    const QByteArray label = "assess " + m_wet.toLocal8Bit() + ": ";
    EXPECT_TRUE(shown.startsWith("\r" + label + "0 %")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("\r" + label + "100 %")) << shown.toStdString();
    EXPECT_FALSE(shown.contains('\n')) << shown.toStdString();
    // Wiped at the end: the last thing drawn is blanks.
    EXPECT_TRUE(shown.endsWith(QByteArray(label.size() + 5, ' ') + '\r')) << shown.toStdString();

    // -q silences the progress on a terminal too.
    EXPECT_TRUE(terminalOf(assess + QStringList{QStringLiteral("-q")}).isEmpty());
    const QByteArray verbose = terminalOf(assess + QStringList{QStringLiteral("--verbose")});
    EXPECT_TRUE(verbose.contains("kinetra-cli assess " + m_wet.toLocal8Bit()))
        << verbose.toStdString();
    // The terminal turns the program's \n into \r\n; the text before it ends with a time in
    // seconds.
    EXPECT_TRUE(verbose.contains(" s\r\n")) << verbose.toStdString();
}

// Each case must give exit code 2 and one line that points to --help. The texts cover suggestions
// for a mistyped option or command, options that exclude each other, an unknown format and a
// missing value.
TEST_F(StudyCommands, UsageErrorsAreOneLineWithAPointerToTheHelp) {
    const struct {
        QStringList arguments;
        const char* text;
    } cases[] = {
        {{QStringLiteral("summary"), m_wet, QStringLiteral("--interface")},
         "summary: unknown option --interface (did you mean --interfaces?); "
         "see \"kinetra-cli summary --help\""},
        {{QStringLiteral("summry"), m_wet},
         "unknown command \"summry\" (did you mean summary?); see \"kinetra-cli --help\""},
        {{QStringLiteral("summary"), m_wet, QStringLiteral("--element"), QStringLiteral("1"),
          QStringLiteral("--interfaces")},
         "give one of --element, --depth, --interfaces"},
        {{QStringLiteral("info"), m_wet, QStringLiteral("--format"), QStringLiteral("xml")},
         "--format xml: expected json, jsonl or csv"},
        {{QStringLiteral("info"), m_wet, QStringLiteral("--json"), QStringLiteral("--csv")},
         "--csv contradicts"},
        {{QStringLiteral("values"), m_wet, QStringLiteral("--step")}, "--step needs a value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const CliRun run = runCli(c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err.count(u'\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1StringView(c.text))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("--help"))) << run.err.toStdString();
    }
    // "--" ends the options: a film whose name starts with "-".
    QDir::setCurrent(m_dir.path());
    // The copy is named relative to the current folder, which the child takes over, as a full path
    // would not begin with a dash.
    ASSERT_TRUE(QFile::copy(m_wet, m_dir.filePath(QStringLiteral("-odd.fid"))));
    const CliRun odd = runCli({QStringLiteral("info"), QStringLiteral("--json"),
                               QStringLiteral("--"), QStringLiteral("-odd.fid")});
    EXPECT_EQ(odd.exitCode, 0) << odd.err.toStdString();
    EXPECT_EQ(json(odd)[u"Film"].toString(), QStringLiteral("-odd.fid"));
}

TEST_F(StudyCommands, AscFilesInEitherEncoding) {
    // The literals are split because a hex escape takes every hex digit that follows, and the C
    // would be read as part of it. The opening bracket tells the encodings apart: in UTF-8 the
    // byte after it is 0xC2, so the single-byte form does not match.
    for (const auto& [encoding, degree] : {std::pair<const char*, QByteArray>{nullptr, "[\xB0"
                                                                                       "C]"},
                                           std::pair<const char*, QByteArray>{"utf-8", "[\xC2\xB0"
                                                                                       "C]"}}) {
        const QString out = m_dir.filePath(QStringLiteral("profile.asc"));
        QStringList arguments{QStringLiteral("profile"), m_wet,
                              QStringLiteral("--step"),  QStringLiteral("2"),
                              QStringLiteral("-o"),      out};
        // A null encoding leaves the option out and so tests the default, one byte 0xB0 for the
        // degree sign.
        if (encoding)
            arguments << QStringLiteral("--encoding") << QLatin1StringView(encoding);
        const CliRun run = runCli(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().contains(degree)) << (encoding ? encoding : "default");
    }
    // An encoding the command does not know is a usage error that repeats the name given.
    const CliRun wrong = runCli({QStringLiteral("profile"), m_wet, QStringLiteral("-o"),
                                 m_dir.filePath(QStringLiteral("x.asc")),
                                 QStringLiteral("--encoding"), QStringLiteral("latin-9")});
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("latin-9"))) << wrong.err.toStdString();
}
