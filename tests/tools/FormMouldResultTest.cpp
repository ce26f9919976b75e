// The mould-risk result window shows the numbers of the assessment core for a film written by
// our writer, and exports what the core's file writers make of them.
#include "tools/FormMouldResult.h"

#include "QtPrinters.h"
#include "TestFilmOwner.h"
#include "assessment/AssessmentFiles.h"
#include "common/FilmCalendar.h"
#include "common/FilmDisplay.h"
#include "common/NumberFormat.h"
#include "film/FilmDataSourceFactory.h"
#include "writers/FIDWriter.h"

#include <QChart>
#include <QChartView>
#include <QFile>
#include <QLabel>
#include <QLineSeries>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kinetra;

namespace {

// Plaster (2 cm, 2 elements) on brick (6 cm, 3 elements); 40 days of hourly steps from
// 1 January. The plaster's inner element (1) is at 20 °C, 97 % for four weeks, then at 60 %
// with one more wet day in the sixth week.
struct FormMouldResultTest : ::testing::Test {
    // The film is written to disk and opened again through the data source factory, so the tests
    // see values that passed through the writer and the reader. The file must exist before the
    // source is created.
    FormMouldResultTest() {
        FIDFilm film;
        film.SetLayers({{QStringLiteral("Plaster"), 2, 2}, {QStringLiteral("Brick"), 6, 3}});
        film.StartDate = EncodeDate({2003, 1, 1, 0, 0, 0, 0});
        for (int h = 0; h < 24 * 40; ++h) {
            // Hours 0 to 671 and 840 to 863 are wet: 28 × 24 = 672 h, then one day of 24 h. The
            // 168 hours at 60 % between them keep the two apart as events above 80 %.
            const bool wet = h < 24 * 28 || (h >= 24 * 35 && h < 24 * 36);
            // AddStep gives access to the values of the new step; slot 16 + 3 * 1 + 2 = 21 is the
            // humidity of element 1, the element that assess() collects.
            film.AddStep(h, 20, 30, 50)[16 + 3 * 1 + 2] = wet ? 97 : 60;
        }
        // Steps start at hour 0, so the last of the 960 steps lies at hour 959.
        film.TotalHours = 24 * 40 - 1;
        path = dir.filePath(QStringLiteral("wall.fid"));
        WriteFIDFile(path, film);
        source = CreateFilmDataSource(&owner, path);
    }

    // Moves the course of element 1 into the evaluation, then sets the film name and the export
    // base, a path without suffix. The check is EXPECT because gtest's ASSERT macros return no
    // value and don't compile in a function that returns a result.
    MouldRiskResult assess(const MouldRiskChoice& choice) {
        TElementCourse course;
        EXPECT_TRUE(course.Collect(*source, 1));
        MouldRiskResult result = MouldRiskResult::Evaluate(std::move(course), choice);
        result.FilmName = QStringLiteral("wall.fid");
        result.ExportBase = dir.filePath(QStringLiteral("wall"));
        return result;
    }

    // Members are destroyed in reverse order, so the source goes before the owner it was given and
    // before the folder that holds its file. Keep this order when adding members.
    QTemporaryDir dir;
    QString path;
    test::TestFilmOwner owner;
    std::unique_ptr<TFilmDataSource> source;
};

QString number(double value) {
    return FormatGeneral(value, 5);
}

// A file that can't be opened reads as empty, so a missing export shows up as a difference from
// the expected bytes.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(FormMouldResultTest, ShowsTheNumbersOfTheCore) {
    MouldRiskChoice choice;
    choice.Mould = {MouldSensitivity::VerySensitive, MouldSensitivity::VerySensitive, 0.5};
    choice.Events = {CourseQuantity::RelativeHumidity, true, 80, 24};
    TFormMouldResult form(assess(choice));

    // The expected numbers come from a second course evaluated apart from the window, because
    // assess() has moved its own into the result.
    TElementCourse course;
    ASSERT_TRUE(course.Collect(*source, 1));
    const MouldAssessment core = MouldAssessment::Evaluate(course.Steps(), choice.Mould);
    const ThresholdEvents events = ThresholdEvents::Find(course.Steps(), choice.Events);
    // The texts below depend on these: an index above 3 gives the failed verdict, and two events
    // keep the indexing in the loop within range.
    ASSERT_GT(core.MaximumIndex, 3);
    ASSERT_GT(core.Ashrae.Hours, 0);
    ASSERT_EQ(events.Events.size(), 2u);

    EXPECT_EQ(form.MaximumLabel()->text(),
              QStringLiteral("Maximum mould index: %1 on %2")
                  .arg(number(core.MaximumIndex), FormatFilmFullDateTime(core.MaximumDate)));
    EXPECT_EQ(form.VerdictLabel()->text(), QStringLiteral("Verdict (M ≤ 3): failed"));
    // ASHRAE 160 has a verdict of its own, beside its hours; the first 30 days are apart. #29
    EXPECT_TRUE(form.AshraeLabel()->text().contains(
        QStringLiteral(": failed; %1 h flagged of %2 h assessed, 720 h not assessed")
            .arg(number(core.Ashrae.Hours), number(core.Ashrae.AssessedHours))))
        << form.AshraeLabel()->text().toStdString();

    const QTableWidget& table = *form.EventTable();
    ASSERT_EQ(table.rowCount(), 2);
    EXPECT_EQ(table.horizontalHeaderItem(3)->text(), QStringLiteral("Maximum [%]"));
    for (int row = 0; row < 2; ++row) {
        const ThresholdEvent& event = events.Events[size_t(row)];
        EXPECT_EQ(table.item(row, 0)->text(), FormatFilmDateTime(event.Start, false));
        EXPECT_EQ(table.item(row, 1)->text(), FormatFilmDateTime(event.End, false));
        EXPECT_EQ(table.item(row, 2)->text(), number(event.Hours));
        EXPECT_EQ(table.item(row, 3)->text(), QStringLiteral("97"));
    }
    EXPECT_EQ(table.item(0, 2)->text(), QStringLiteral("672"));
    // This event lasts exactly the minimum of 24 h and still counts, so the minimum is inclusive;
    // 672 + 24 gives the total of 696 h.
    EXPECT_EQ(table.item(1, 2)->text(), QStringLiteral("24"));
    EXPECT_EQ(form.TotalLabel()->text(), QStringLiteral("Events: 2, total: 696 h"));

    // The index, temperature and humidity over every step, and the line at M = 3.
    const QList<QAbstractSeries*> series = form.Chart()->chart()->series();
    ASSERT_EQ(series.size(), 4);
    const auto* index = qobject_cast<QLineSeries*>(series[2]);
    ASSERT_EQ(index->count(), 24 * 40);
    // Compared without rounding: the chart must hold the core's value itself, not the shortened
    // number of the labels.
    EXPECT_EQ(index->at(24 * 40 - 1).y(), core.Index.back());
    const auto* limit = qobject_cast<QLineSeries*>(series[3]);
    EXPECT_EQ(limit->at(0).y(), 3);
    EXPECT_EQ(limit->at(1).y(), 3);
}

TEST_F(FormMouldResultTest, AResistantSurfacePassesAndIPFilmsShowIPUnits) {
    MouldRiskChoice choice;
    choice.Mould = {MouldSensitivity::Resistant, MouldSensitivity::Resistant, 0.1};
    choice.Events = {CourseQuantity::Temperature, false, 25, 0};
    MouldRiskResult result = assess(choice);
    // Set after the evaluation, so the limit of 25 was applied in °C and only the display
    // converts: 20 × 9 / 5 + 32 = 68.
    result.SI = false;
    TFormMouldResult form(std::move(result));
    EXPECT_EQ(form.VerdictLabel()->text(), QStringLiteral("Verdict (M ≤ 3): passed"));
    // 20 °C all the film long: one event below 25 °C, shown at 68 °F.
    const QTableWidget& table = *form.EventTable();
    ASSERT_EQ(table.rowCount(), 1);
    EXPECT_EQ(table.horizontalHeaderItem(3)->text(), QStringLiteral("Minimum [°F]"));
    EXPECT_EQ(table.item(0, 3)->text(), QStringLiteral("68"));
    // The film's last step ends it and holds no time (#29).
    EXPECT_EQ(form.TotalLabel()->text(), QStringLiteral("Events: 1, total: 959 h"));
}

TEST_F(FormMouldResultTest, ExportsWriteTheCoreFilesWhereTheUserSaid) {
    MouldRiskChoice choice;
    choice.Events = {CourseQuantity::RelativeHumidity, true, 80, 24};
    TFormMouldResult form(assess(choice));
    QStringList proposals;
    QString answer;
    QStringList errors;
    // The two callbacks take the place of the dialogs. They capture by reference, so each export
    // gets the current value of answer; while it is still unset, the export counts as cancelled.
    form.AskExportPath = [&](const QString&, const QString&, const QString& suffix,
                             const QString& proposal) {
        EXPECT_EQ(suffix, QStringLiteral("asc"));
        proposals << proposal;
        return answer;
    };
    form.ShowError = [&](const QString& text) { errors << text; };

    // Cancelled: nothing written.
    form.ExportAssessment();
    EXPECT_EQ(proposals, QStringList{dir.filePath(QStringLiteral("wall_mould.asc"))});
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.asc")}).isEmpty());

    const MouldRiskResult& r = form.Result();
    answer = dir.filePath(QStringLiteral("m.asc"));
    form.ExportAssessment();
    EXPECT_EQ(readAll(answer),
              AssessmentFileBytes(r.Course, r.Choice.Mould, r.Assessment, true, false));
    answer = dir.filePath(QStringLiteral("e.asc"));
    form.ExportEvents();
    EXPECT_EQ(proposals.last(), dir.filePath(QStringLiteral("wall_events.asc")));
    EXPECT_EQ(readAll(answer), EventFileBytes(r.Course, r.Choice.Events, r.Events, true, false));
    EXPECT_TRUE(errors.isEmpty());

    // A folder that does not exist: the error names the file.
    answer = dir.filePath(QStringLiteral("gone/e.asc"));
    // Nothing creates this folder, so the file can't be written and the failure must arrive
    // through ShowError, exactly once.
    form.ExportEvents();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(answer)) << errors[0].toStdString();
}
