// #34: the component overview window computes on a worker thread, can be cancelled, says what
// failed, keeps each row's class and exports what the overview core makes of its numbers.
#include "tools/FormComponentOverview.h"

#include "common/FilmCalendar.h"
#include "writers/FIDWriter.h"

#include "WaitForSignal.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kinetra;
using namespace Qt::StringLiterals;

namespace {

// Plaster (2 cm, 2 elements) on brick (6 cm, 3 elements), hourly over `days` from 1 January
// 2003; the plaster's inner element (1) at 20 °C and 97 % for four weeks, then at 60 %.
QString writeWall(const QString& path, int days) {
    FIDFilm film;
    // Elements count from 0 through the layers, so plaster has 0 and 1 and brick has 2 to 4. The
    // one boundary lies between 1 and 2, and its two sides become the two table rows.
    film.SetLayers({{u"Plaster"_s, 2, 2}, {u"Brick"_s, 6, 3}});
    film.StartDate = EncodeDate({2003, 1, 1, 0, 0, 0, 0});
    // The index 16 + 3 * 1 + 2 = 21 picks the third of element 1's three values, the humidity.
    // Hours 0 to 671 get 97, which is where the 672 wet hours in the table come from.
    for (int h = 0; h < 24 * days; ++h)
        film.AddStep(h, 20, 30, 50)[16 + 3 * 1 + 2] = h < 24 * 28 ? 97 : 60;
    // Steps count from hour 0, so 40 days give 960 steps and the last one is at hour 959.
    film.TotalHours = 24 * days - 1;
    WriteFIDFile(path, film);
    return path;
}

// The signal is connected after Compute or SetRowClass has returned, so this works as long as the
// end is reported from later event processing and not within those calls. It gives false after the
// default 20 seconds.
bool waitForEnd(TFormComponentOverview& form) {
    return test::WaitForSignal(&form, &TFormComponentOverview::ComputationEnded);
}

// The members are initialised in the order they are declared: the folder must come before the
// film, which is written into it. The films in it are removed together with the folder when a test
// ends.
struct FormComponentOverviewTest : ::testing::Test {
    QTemporaryDir dir;
    QString film = writeWall(dir.filePath(u"wall.fid"_s), 40);
    QStringList errors;
    std::unique_ptr<TFormComponentOverview> open(const QString& path,
                                                 TComponentOverview::Classes classes = {}) {
        auto form = std::make_unique<TFormComponentOverview>(path, u"wall.fid"_s, false,
                                                             std::move(classes));
        // Errors are collected in the fixture, so a test can count them or show that there were
        // none. The callback holds the fixture's address, so a form must not outlive it.
        form->ShowError = [this](const QString& text) { errors << text; };
        return form;
    }
};

} // namespace

TEST_F(FormComponentOverviewTest, ShowsEveryBoundaryAndComputesARowsClassAgain) {
    const auto form = open(film);
    std::vector<std::pair<int, double>> chosen;
    form->RowChosen = [&](int element, double date) { chosen.emplace_back(element, date); };
    std::vector<TComponentOverview::Classes> saved;
    form->ClassesChanged = [&](const TComponentOverview::Classes& c) { saved.push_back(c); };
    form->Compute();
    ASSERT_TRUE(waitForEnd(*form));
    ASSERT_EQ(form->Table()->rowCount(), 2);
    EXPECT_TRUE(form->Table()->item(0, 0)->text().contains(u"element 1 (Plaster"_s));
    EXPECT_TRUE(form->Table()->item(1, 0)->text().contains(u"element 2 (Brick"_s));
    // Four weeks at 97 %: the plaster's hours above 95 % are marked, with a word.
    EXPECT_EQ(form->Table()->item(0, 4)->text(), u"672 h – wet"_s);
    EXPECT_TRUE(form->Table()->item(0, 4)->background().color().isValid());

    // Kept now because the next computation replaces the summaries.
    const double sensitive = form->Summaries()[0].Mould.MaximumIndex;
    auto* choice = qobject_cast<QComboBox*>(form->Table()->cellWidget(0, 1));
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->currentText(), u"sensitive"_s);
    // Setting a class starts another computation, so the new numbers may be read only after a
    // second wait.
    form->SetRowClass(0, MouldSensitivity::VerySensitive);
    ASSERT_TRUE(waitForEnd(*form));
    ASSERT_EQ(saved.size(), 1u);
    // The map is keyed by element number and not by row: row 0 is stored under 1. The other row
    // was not changed and does not appear.
    EXPECT_EQ(saved[0], (TComponentOverview::Classes{{1, MouldSensitivity::VerySensitive}}));
    EXPECT_GT(form->Summaries()[0].Mould.MaximumIndex, sensitive);
    // The second row keeps its own class, although the form has computed again.
    EXPECT_EQ(form->Summaries()[1].Position.Mould.SpeedClass, MouldSensitivity::Sensitive);

    form->ChooseRow(0);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].first, 1);
    // Both sides come from the same function on the same summary, so the doubles can be compared
    // exactly.
    EXPECT_EQ(chosen[0].second, TComponentOverview::WorstDate(form->Summaries()[0]));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(FormComponentOverviewTest, CancelKeepsTheLastNumbersAndAFailureIsSaid) {
    // Two years of hourly steps: long enough for the Cancel to land inside the pass.
    const auto form = open(writeWall(dir.filePath(u"long.fid"_s), 730));
    form->Compute();
    // Compute returns while the work is still under way, and no events have been processed yet
    // that could end it.
    EXPECT_TRUE(form->Computing());
    form->Cancel();
    ASSERT_TRUE(waitForEnd(*form));
    EXPECT_FALSE(form->Computing());
    // No pass has finished in this form, so the numbers it keeps are none at all. A cancel also
    // ends with the signal but is not reported as an error.
    EXPECT_TRUE(form->Summaries().empty());
    EXPECT_EQ(form->Table()->rowCount(), 0);
    EXPECT_TRUE(errors.isEmpty());

    const QString missing = dir.filePath(u"missing.fid"_s);
    const auto broken = open(missing);
    broken->Compute();
    ASSERT_TRUE(waitForEnd(*broken));
    // A failed computation still signals its end, so the wait does not run into its timeout. One
    // message is expected, on a single line and with the path of the film.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(missing)) << errors[0].toStdString();
    EXPECT_EQ(errors[0].count(u'\n'), 0);
}

TEST_F(FormComponentOverviewTest, ExportsTheCoresCsvAndAPdfPage) {
    const auto form = open(film);
    QStringList asked;
    QString target;
    // Stands in for asking the user. It returns out.csv and out.pdf, names unlike the proposals,
    // so finding those files shows that the answer is used and not the proposal.
    form->AskExportPath = [&](const QString&, const QString&, const QString& suffix,
                              const QString& proposal) {
        asked << proposal;
        return dir.filePath(u"out."_s + suffix);
    };
    form->Compute();
    ASSERT_TRUE(waitForEnd(*form));
    form->ExportCsv();
    form->ExportPdf();
    // The proposal lies beside the film and is built from its name: wall.fid becomes wall-overview
    // with the suffix of the format.
    EXPECT_EQ(asked, (QStringList{dir.filePath(u"wall-overview.csv"_s),
                                  dir.filePath(u"wall-overview.pdf"_s)}));
    QFile csv(dir.filePath(u"out.csv"_s));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The file must hold exactly the bytes that the overview core makes from the summaries the
    // form shows.
    EXPECT_EQ(csv.readAll(), TComponentOverview::Csv(form->Summaries()));
    QFile pdf(dir.filePath(u"out.pdf"_s));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // Only the signature at the start is compared; the content of the page is not checked.
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}
