/*
 * Checks the bytes of the assessment and event exports and how they are written to disk. Before
 * each test the fixture builds a small film and collects the course of element 0 from it; the
 * tests evaluate that course, turn the result into file bytes and compare these line by line. The
 * film needs its layers and steps before it is opened, and the course is collected last. The last
 * test uses only the file writer and a temporary folder.
 */
#include "MemoryFilm.h"
#include "QtPrinters.h"

#include "assessment/AssessmentFiles.h"
#include "common/FilmCalendar.h"
#include "common/NumberFormat.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kinetra;
using kinetra::test::MemoryFilm;

namespace {

// One element of plaster, three hourly steps from 1 March 2001 00:00.
class AssessmentFiles : public ::testing::Test {
protected:
    void SetUp() override {
        m_film.SetLayers({{QStringLiteral("Lime plaster"), 1.5, 1}});
        m_film.AddStep(0, 20, 30, 97);
        m_film.AddStep(1, 20, 31, 97);
        // The dry step ends the humid period at 02:00, and its fractional temperature shows in
        // either unit: 21.5 °C is 21.5 * 1.8 + 32 = 70.7 °F.
        m_film.AddStep(2, 21.5f, 32, 60);
        m_film.Open(EncodeDate({2001, 3, 1, 0, 0, 0, 0}), 2);
        // A fatal failure in SetUp keeps the test body from running on an empty course.
        ASSERT_TRUE(m_course.Collect(m_film, 0));
    }

    // Latin-1 because the degree sign is the single byte B0. The closing line end leaves an empty
    // last piece after the split, so "a\r\nb\r\n" gives two lines once that is removed. Without
    // the closing line end a real line would be dropped, hence the check first.
    static QStringList lines(const QByteArray& bytes) {
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        QStringList result = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
        result.removeLast();
        return result;
    }

    MemoryFilm m_film;
    TElementCourse m_course;
};

} // namespace

TEST_F(AssessmentFiles, AssessmentHasOneLinePerStep) {
    // Two different classes, so that mixing up growth and maximum would show in the header line.
    const MouldSettings settings{MouldSensitivity::Sensitive, MouldSensitivity::Resistant, 0.25};
    const MouldAssessment result = MouldAssessment::Evaluate(m_course.Steps(), settings);
    const QByteArray bytes = AssessmentFileBytes(m_course, settings, result, true, false);
    const QStringList text = lines(bytes);
    // Four header lines, then one line for each of the three steps: the last step is text[6].
    ASSERT_EQ(text.size(), 4 + 3);
    EXPECT_EQ(text[0], QStringLiteral("TAVO Export Assessment"));
    // Both verdicts; three hours are too short for the means of 30 days. #29
    EXPECT_EQ(text[1], QStringLiteral("Lime plaster 0\tGrowth: sensitive\tMmax: resistant\t"
                                      "Cmat: 0.25\tMould index (M <= 3): passed\tASHRAE 160 (met "
                                      "when no hour is flagged): not assessed, 0 h flagged of 0 h "
                                      "assessed, 2 h not assessed (the first 30 days)"));
    EXPECT_EQ(text[3], QStringLiteral("\t\t[\u00B0C]\t[%]\t[-]\t[\u00B0C]\t[%]"));
    // The literal is split because a hex escape takes in every hex digit that follows, and C is
    // one.
    EXPECT_TRUE(bytes.contains("[\xB0"
                               "C]")); // single-byte degree sign
    // Seven columns from the column names down; the two header lines above are free text.
    for (const QString& line : text.mid(2))
        EXPECT_EQ(line.count(u'\t'), 6) << line.toStdString();
    const QStringList last = text[6].split(u'\t');
    EXPECT_EQ(last[1], QStringLiteral("02:00"));
    EXPECT_EQ(last.mid(2, 2), (QStringList{QStringLiteral("21.5"), QStringLiteral("60")}));
    EXPECT_EQ(last[4], FormatGeneral(result.Index[2], 5));
    // Values without a result stay as empty fields, which keeps the tab count the same in each
    // row.
    EXPECT_EQ(last.mid(5), (QStringList{QString(), QString()}));

    // IP: temperatures in °F.
    const QStringList ip = lines(AssessmentFileBytes(m_course, settings, result, false, false));
    EXPECT_EQ(ip[6].split(u'\t')[2], QStringLiteral("70.7"));
}

TEST_F(AssessmentFiles, EventListEndsWithTheTotal) {
    // Steps 0 and 1 (97 %) are above 80 %, step 2 (60 %) is not: one event of 2 h.
    const ThresholdRule rule{CourseQuantity::RelativeHumidity, true, 80, 1};
    const ThresholdEvents events = ThresholdEvents::Find(m_course.Steps(), rule);
    const QStringList text = lines(EventFileBytes(m_course, rule, events, true, false));
    ASSERT_EQ(text.size(), 6);
    EXPECT_EQ(text[0], QStringLiteral("TAVO Export Events"));
    EXPECT_EQ(text[1], QStringLiteral("Lime plaster 0\tRel. Humidity > 80 %\tat least 1 h"));
    EXPECT_EQ(text[2], QStringLiteral("Start\t\tEnd\t\tHours\tMaximum"));
    const QStringList event = text[4].split(u'\t');
    ASSERT_EQ(event.size(), 6);
    EXPECT_EQ(event[1], QStringLiteral("00:00"));
    // The end is when the last humid step stops holding, 01:00 + 1 h, not that step's own date.
    EXPECT_EQ(event[3], QStringLiteral("02:00"));
    EXPECT_EQ(event.mid(4), (QStringList{QStringLiteral("2"), QStringLiteral("97")}));
    // Four tabs put the sum under Hours, since start and end take two columns each.
    EXPECT_EQ(text[5], QStringLiteral("Total\t\t\t\t2"));
}

TEST_F(AssessmentFiles, WriteReplacesWholeOrNamesTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wall.asc"));
    WriteExportFile(path, "old");
    WriteExportFile(path, "new\r\n");
    QFile file(path);
    // Opened without text mode, so the line end is compared byte for byte.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("new\r\n"));
    // The folder "no" does not exist, so the file cannot be created.
    const QString missing = dir.filePath(QStringLiteral("no/wall.asc"));
    try {
        WriteExportFile(missing, "x");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromStdString(e.what()).startsWith(missing)) << e.what();
    }
}
