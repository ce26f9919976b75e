/*
 * Checks the course command, which writes the course of one element over all steps of a film. The
 * fixture's small film is exported through the command and through the classes behind the viewer's
 * course window, and the bytes must agree. Other tests read the JSON and CSV rows back, check that
 * bad words leave no file, and compare the JSON of a long film on standard output with the same
 * JSON written to a file.
 */
#include "FilmJobRun.h"
#include "writers/FIDWriter.h"

#include "common/FilmCalendar.h"
#include "common/ProgressSink.h"
#include "export/CourseExport.h"
#include "picture/CourseData.h"
#include "picture/FilmCanvas.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kinetra;

namespace {

using test::CliRun;
using test::runCli;

class CourseCommand : public ::testing::Test {
protected:
    void SetUp() override {
        FIDFilm film;
        film.SetLayers({{QStringLiteral("Plaster"), 2, 2, 1200, 0x00C0C0C0},
                        {QStringLiteral("Brick"), 6, 3, 1800, 0x00204080}});
        film.StartDate = EncodeDate({2004, 2, 28, 0, 0, 0, 0});
        // 31 steps, 1.5 hours apart, from hour 0 to 45. Temperature and water rise by 1 per step
        // and humidity falls by 1, so a value read from the wrong step or column shows.
        for (int k = 0; k <= 30; ++k) {
            std::vector<float>& v = film.AddStep(k * 1.5, 20.1f + k, 10 + k, 50 - k);
            // Three values per element follow the header: temperature, water and humidity. This
            // sets the water of element 3, the second one of the brick, to 40 + k, while the other
            // elements keep 10 + k.
            v[kFilmHeaderSlots + 3 * 3 + 1] = 40.0f + k; // uneven water in the brick
        }
        film.TotalHours = 45; // the last step ends the film
        m_path = m_dir.filePath(QStringLiteral("wall.fid"));
        WriteFIDFile(m_path, film);
    }

    // What the viewer's course window exports for the same element.
    QByteArray viewerExport(int element, bool ip) const {
        auto canvas = TFilmCanvas::CreateFromFile(m_path);
        // The command's --ip must have the same effect as switching the canvas to the other units
        // and then restoring the default scales.
        if (ip) {
            canvas->SetSIUnits(false);
            canvas->RestoreDefaultScales();
        }
        canvas->Resize(857, 600);
        TSilentProgress progress;
        TCourseData course;
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_TRUE(course.Collect(*canvas, element, progress));
        return CourseFileBytes(course);
    }

    QByteArray written(const QString& path) const {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }

    QTemporaryDir m_dir;
    QString m_path;
};

} // namespace

TEST_F(CourseCommand, WritesWhatTheViewerExports) {
    const QString out = m_dir.filePath(QStringLiteral("course.asc"));
    struct Case {
        QStringList words;
        int element;
        bool ip;
    };
    // The second case picks its element by depth: the plaster's elements are 1 cm thick, so 1.5 cm
    // lies in element 1.
    const Case cases[] = {
        {{QStringLiteral("--element"), QStringLiteral("3")}, 3, false},
        {{QStringLiteral("--depth"), QStringLiteral("1.5"), QStringLiteral("--ip")}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        const CliRun run = runCli(QStringList{QStringLiteral("course"), m_path} + c.words +
                                  QStringList{QStringLiteral("-o"), out});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString(); // #31: no progress in a pipe
        const QByteArray bytes = written(out);
        EXPECT_EQ(bytes, viewerExport(c.element, c.ip));
        // Four heading lines and one line for each of the 31 steps, all ended by carriage return
        // and line feed.
        EXPECT_EQ(bytes.count("\r\n"), 4 + 31);
    }
}

TEST_F(CourseCommand, BadWordsAndElementsLeaveNoFile) {
    const QString out = m_dir.filePath(QStringLiteral("bad.asc"));
    struct Case {
        QStringList words;
        int exitCode;
    };
    // Missing or unsuitable words give exit code 2. An element or depth the film does not have
    // gives 1: the elements are 0 to 4 and the wall is 2 + 6 = 8 cm thick, so element 5 and depth
    // 9 lie just beyond.
    const Case cases[] = {
        {{m_path, QStringLiteral("--element"), QStringLiteral("1")}, 2}, // no -o
        {{m_path, QStringLiteral("--element"), QStringLiteral("1"), QStringLiteral("-o"),
          m_dir.filePath(QStringLiteral("c.txt"))},
         2},
        {{m_path, QStringLiteral("-o"), out}, 2}, // no element
        {{m_path, QStringLiteral("--element"), QStringLiteral("5"), QStringLiteral("-o"), out}, 1},
        {{m_path, QStringLiteral("--depth"), QStringLiteral("9"), QStringLiteral("-o"), out}, 1},
    };
    for (const Case& c : cases) {
        const CliRun run = runCli(QStringList{QStringLiteral("course")} + c.words);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.words.join(u' ').toStdString();
        EXPECT_FALSE(run.err.isEmpty());
    }
    // Checked once after all cases, as those that name a valid output share this path.
    EXPECT_FALSE(QFile::exists(out));
}

// #32: the rows are written from columns; each must still be the whole record of its step.
TEST_F(CourseCommand, JsonAndCsvRowsHoldEveryStep) {
    // --format stands last so that each run below only appends its value. --absolute-years keeps
    // the film's own year, 2004, in the dates.
    const QStringList words{QStringLiteral("course"),           m_path,
                            QStringLiteral("--element"),        QStringLiteral("3"),
                            QStringLiteral("--absolute-years"), QStringLiteral("--format")};
    const CliRun json = runCli(words + QStringList{QStringLiteral("json")});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    const QJsonArray steps = QJsonDocument::fromJson(json.out).object()[u"Steps"].toArray();
    ASSERT_EQ(steps.size(), 31);
    // Step 16 is 24 h after 28 February 2004: 1 March, the film calendar having no 29 February.
    const QJsonObject step = steps[16].toObject();
    EXPECT_EQ(step[u"Date"].toString(), u"2004-03-01T00:00");
    EXPECT_EQ(step[u"DateSerial"].toDouble(), EncodeDate({2004, 3, 1, 0, 0, 0, 0}));
    EXPECT_EQ(step[u"Temperature"].toDouble(), 36.1); // the single 20.1f + 16, shortest
    // 50 - 16 = 34.
    EXPECT_EQ(step[u"RelativeHumidity"].toDouble(), 34);
    // 40 + 16 = 56 is the water of element 3. Any other element would give 10 + 16 = 26.
    EXPECT_EQ(step[u"WaterContent"].toDouble(), 56);

    const CliRun csv = runCli(words + QStringList{QStringLiteral("csv")});
    ASSERT_EQ(csv.exitCode, 0) << csv.err.toStdString();
    const QStringList lines = QString::fromUtf8(csv.out).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1 + 31);
    // Columns are found by name, so their order may change. The plain split at commas holds only
    // while no cell contains one, which the equal cell count below guards.
    const QStringList header = lines[0].split(u',');
    const QStringList cells = lines[1 + 16].split(u',');
    ASSERT_EQ(cells.size(), header.size());
    EXPECT_EQ(cells[header.indexOf(u"Film")], m_path);
    EXPECT_EQ(cells[header.indexOf(u"Date")], u"2004-03-01T00:00");
    EXPECT_EQ(cells[header.indexOf(u"Temperature")], u"36.1");
    EXPECT_EQ(cells[header.indexOf(u"WaterContent")], u"56");
}

// #32: a long course's JSON passes to standard output block by block; it is the same as the
// file written whole, for one film and for several in one array.
TEST(CourseCommandLong, JsonStreamedAsWrittenWhole) {
    QTemporaryDir dir;
    FIDFilm film;
    film.SetLayers({{QStringLiteral("Brick"), 6, 3, 1800, 0x00204080}});
    film.StartDate = EncodeDate({2004, 1, 1, 0, 0, 0, 0});
    constexpr int kSteps = 15'000; // some 2 MB of rows
    for (int k = 0; k < kSteps; ++k)
        film.AddStep(k, float(k % 50), 10, 50);
    film.TotalHours = kSteps;
    const QString path = dir.filePath(QStringLiteral("long.fid"));
    WriteFIDFile(path, film);
    const QString out = dir.filePath(QStringLiteral("out.json"));
    // One film gives a single object, several give an array, so both shapes of the output are
    // covered.
    for (const QStringList& films : {QStringList{path}, QStringList{path, path}}) {
        const QStringList words =
            QStringList{QStringLiteral("course")} + films +
            QStringList{QStringLiteral("--element"), QStringLiteral("1"), QStringLiteral("--json")};
        const CliRun streamed = runCli(words);
        ASSERT_EQ(streamed.exitCode, 0) << streamed.err.toStdString();
        // The same words with an output file added, so the two runs differ only in where the JSON
        // goes.
        ASSERT_EQ(runCli(words + QStringList{QStringLiteral("-o"), out}).exitCode, 0);
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Compares the bytes and not the parsed values, so a piece lost, doubled or spaced
        // differently between blocks shows.
        EXPECT_EQ(streamed.out, file.readAll()) << films.size() << " films";
        const QJsonDocument document = QJsonDocument::fromJson(streamed.out);
        // Wraps the single object in an array, so the checks below serve both shapes.
        const QJsonArray records =
            document.isArray() ? document.array() : QJsonArray{document.object()};
        ASSERT_EQ(records.size(), films.size());
        for (const QJsonValue& record : records) {
            const QJsonArray steps = record.toObject()[u"Steps"].toArray();
            ASSERT_EQ(steps.size(), kSteps);
            // The temperature repeats every 50 steps: step 14999 has 14999 % 50 = 49. This shows
            // that the rows reach the true end of the film in each record.
            EXPECT_EQ(steps[kSteps - 1].toObject()[u"Temperature"].toDouble(), (kSteps - 1) % 50);
        }
    }
}
