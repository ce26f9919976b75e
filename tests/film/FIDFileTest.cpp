/*
 * Encodes FID films in memory, writes them to a temporary directory and checks the reader on them:
 * header and geometry, stepping, direct jumps, date seeks, forward scans and the refusal of
 * damaged files. The encoder can report where it placed each field, which lets tests patch or cut
 * the bytes at exact positions. Stepping with First and Next serves as the reference that GoToStep
 * and ScanForward are compared with. TFIDFile reports a file it cannot open through Valid and
 * OpenError, while the TReader1D beneath it throws.
 */
#include "QtPrinters.h"
#include "TestFilmOwner.h"
#include "writers/FIDWriter.h"

#include "common/FilmCalendar.h"
#include "film/FIDFile.h"
#include "film/FilmDataSourceFactory.h"
#include "film/FilmErrors.h"
#include "film/Reader1D.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>

#include <gtest/gtest.h>

#include <functional>

using namespace kinetra;

namespace {

using Owner = kinetra::test::TestFilmOwner;

double date(int y, int m, int d, int h = 0) {
    return EncodeDate({y, m, d, h, 0, 0, 0});
}

// 2 cm of plaster in 2 elements, 6 cm of brick in 3: n = 5, L = 2.
FIDFilm twoLayerFilm() {
    FIDFilm film;
    // The plaster elements are 1 cm wide and the brick elements 2 cm, so the inner boundaries lie
    // at 1, 2, 4 and 6 cm.
    film.SetLayers({{QStringLiteral("Plaster"), 2, 2, 1200, 0x00C0C0C0},
                    {QStringLiteral("Brick"), 6, 3, 1800, 0x00204080}});
    film.Title = QStringLiteral("North wall");
    film.FirstText = QStringLiteral("ignored");
    film.Location = QStringLiteral("Holzkirchen");
    film.StartDate = date(2004, 3, 15);
    return film;
}

// Steps at 0, 1, ..., count - 1 hours; every value of step k tells k apart.
FIDFilm hourlyFilm(int count) {
    FIDFilm film = twoLayerFilm();
    for (int k = 0; k < count; ++k) {
        // Step 3, for example, has time 3, the values 23, 13 and 53, and 1003 in its last slot, so
        // a record read from the wrong place differs in several slots.
        std::vector<float>& step = film.AddStep(k, 20 + k, 10 + k, 50 + k);
        step.back() = 1000.0f + k; // moisture flux at surface 2
    }
    film.TotalHours = count - 1;
    return film;
}

class FIDFileTest : public ::testing::Test {
protected:
    // A second film written under the same name replaces the first, so the loops below let one
    // reader go out of scope before they write the next film. The layout, if given, receives the
    // positions of the fields.
    QString write(const FIDFilm& film, const QString& name = QStringLiteral("film.fid"),
                  FIDLayout* layout = nullptr) {
        const QString path = m_dir.filePath(name);
        WriteFIDFile(path, film, layout);
        return path;
    }
    QString writeBytes(const QByteArray& bytes, const QString& name = QStringLiteral("bad.fid")) {
        const QString path = m_dir.filePath(name);
        WriteBytes(path, bytes);
        return path;
    }
    static float time(const TFilmDataSource& film) { return film.Values[kSlotTime]; }

    QTemporaryDir m_dir;
    Owner m_owner;
};

} // namespace

TEST_F(FIDFileTest, OpensHeaderGeometryAndFirstStep) {
    FIDFilm film = hourlyFilm(3);
    // Tables of different lengths and the optional block lie between the layers and the dates. If
    // one of them were skipped by a wrong length, the dates and the first record would be read
    // from the wrong place.
    film.Materials[1].Table1 = {{1, 2, 3}, {4, 5, 6}};
    film.Materials[0].Tables[2] = {{1, 2}};
    film.HasOptionalBlock = true;
    film.OptionalBlock.fill(QByteArray("abcd"));
    TFIDFile fid(&m_owner, write(film));
    ASSERT_TRUE(fid.Valid) << fid.OpenError().toStdString();

    EXPECT_EQ(fid.Location, QStringLiteral("Holzkirchen"));
    EXPECT_EQ(m_owner.title, QStringLiteral("North wall"));
    EXPECT_TRUE(fid.HasLayerData);
    EXPECT_EQ(fid.ElementCount, 5);
    EXPECT_EQ(fid.LayerCount, 2);
    EXPECT_EQ(fid.LastStep, 2);
    EXPECT_EQ(fid.StartDate, date(2004, 3, 15));
    EXPECT_EQ(fid.TotalHours, 2.0);
    EXPECT_EQ(fid.TimeStep, 1.0f);
    EXPECT_EQ(fid.Values.size(), 16u + 15u + 6u);

    EXPECT_EQ(fid.Layers[0].Name, QStringLiteral("Plaster"));
    EXPECT_EQ(fid.Layers[1].Name, QStringLiteral("Brick"));
    EXPECT_EQ(fid.Layers[1].BulkDensity, 1800.0);
    EXPECT_EQ(fid.Layers[1].Color, 0x00204080u);
    EXPECT_EQ(fid.Layers[0].ElementCount, 2);
    EXPECT_EQ(fid.Layers[1].ElementCount, 3);
    EXPECT_NEAR(fid.Layers[0].Thickness, 2.0, 1e-5);
    // The last layer ends at the centre of the last element: 2 + 5 cm.
    EXPECT_NEAR(fid.Layers[1].Thickness, 5.0, 1e-5);

    // The inner centres are midway between the boundaries, (1 + 2) / 2 = 1.5 for element 1, but
    // the first and last centres lie on the surfaces, 0 and 7, not at 0.5 and 6.5.
    const std::vector<float> boundaries = {0, 1, 2, 4, 6, 7};
    const std::vector<float> centres = {0, 1.5, 3, 5, 7};
    for (int i = 0; i <= 5; ++i)
        EXPECT_NEAR(fid.Boundaries[i], boundaries[i], 1e-5) << i;
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(fid.Centres[i], centres[i], 1e-5) << i;
    EXPECT_EQ(fid.ElementDensity, (std::vector<float>{1200, 1200, 1800, 1800, 1800}));
    EXPECT_NEAR(fid.PositionAxis.Maximum, 7.0, 1e-5);
    EXPECT_EQ(fid.PositionAxis.Increment, 10);
    EXPECT_EQ(fid.TemperatureAxis.Minimum, -20);
    EXPECT_EQ(fid.WaterContentAxis.Maximum, 500);
    EXPECT_EQ(fid.HumidityAxis.Increment, 20);
    EXPECT_EQ(fid.VapourPressureAxis.Maximum, 20);

    // Comparing the whole vector covers all 37 slots, including those no other check names.
    EXPECT_EQ(fid.Values, film.Steps[0]);
}

// Whatever lies between the layer records and the dates, they are read past to the same film.
TEST_F(FIDFileTest, HeaderVariantsReadPastToTheSameDates) {
    const std::vector<std::pair<const char*, std::function<void(FIDFilm&)>>> variants = {
        {"plain", [](FIDFilm&) {}},
        {"material tables",
         [](FIDFilm& f) {
             f.Materials[0].Table1.resize(7);
             for (auto& table : f.Materials[1].Tables)
                 table.resize(3);
         }},
        {"optional block",
         [](FIDFilm& f) {
             f.HasOptionalBlock = true;
             f.OptionalBlock.fill(QByteArray(40, 'x'));
         }},
        {"long names", [](FIDFilm& f) { f.Materials[0].Name = QString(300, u'n'); }},
        {"optional block and header padding",
         [](FIDFilm& f) {
             f.HasOptionalBlock = true;
             f.OptionalBlock.fill(QByteArray(3, 'x'));
             f.HeaderPadding = 100;
         }},
    };
    for (const auto& [name, change] : variants) {
        FIDFilm film = hourlyFilm(4);
        // The last record is at hour 3, so 3.5 can only come from the header field and not from
        // the records.
        film.TotalHours = 3.5;
        change(film);
        TFIDFile fid(nullptr, write(film));
        ASSERT_TRUE(fid.Valid) << name << ": " << fid.OpenError().toStdString();
        EXPECT_EQ(fid.TotalHours, 3.5) << name;
        EXPECT_EQ(fid.StartDate, date(2004, 3, 15)) << name;
        EXPECT_EQ(fid.LastStep, 3) << name;
        EXPECT_EQ(fid.Layers[0].Name, film.Materials[0].Name) << name;
        // The second record is right only if both the start of the records and their size were
        // found, which the first record alone would not show.
        fid.Next();
        EXPECT_EQ(fid.Values, film.Steps[1]) << name;
    }
}

TEST_F(FIDFileTest, StepsForwardAndBack) {
    const FIDFilm film = hourlyFilm(4);
    TFIDFile fid(nullptr, write(film));
    ASSERT_TRUE(fid.Valid);
    EXPECT_TRUE(fid.AtLimit(true));
    // Previous at the first step must neither move nor disturb the loaded values; the same holds
    // for Next at the end of forward play.
    fid.Previous(); // at step 0: nothing
    EXPECT_EQ(fid.Values, film.Steps[0]);
    for (int k = 1; k <= 3; ++k) {
        fid.Next();
        EXPECT_EQ(fid.Values, film.Steps[k]) << k;
        EXPECT_EQ(fid.CurrentStep(), k);
    }
    fid.Previous();
    fid.Previous();
    EXPECT_EQ(fid.Values, film.Steps[1]);
    fid.Previous();
    EXPECT_EQ(fid.Values, film.Steps[0]);
    fid.First();
    EXPECT_EQ(fid.CurrentStep(), 0);
}

// Forward play ends at the last record even when its time equals the stated total hours, and
// backward play ends at the first record even when the film starts after hour 0.
TEST_F(FIDFileTest, PlayingEndsAtBothEnds) {
    struct Case {
        const char* name;
        double firstHour;
        double totalHours;
        int forwardEnd; // step where forward play stops
    };
    // Forward play stops at the first record that reaches the total: with 1.5 h it still shows the
    // record at 2 h and then ends. With 100 h no record reaches the total, so the last record ends
    // it.
    const Case cases[] = {
        {"last time equals total hours", 0, 3, 3},
        {"total hours beyond the last record", 0, 100, 3},
        {"records beyond total hours", 0, 1.5, 2},
        {"film starting after hour 0", 5, 8, 3},
    };
    for (const Case& c : cases) {
        FIDFilm film = hourlyFilm(4);
        for (auto& step : film.Steps)
            step[0] += float(c.firstHour);
        film.TotalHours = c.totalHours;
        TFIDFile fid(nullptr, write(film));
        ASSERT_TRUE(fid.Valid) << c.name;
        int moves = 0;
        // The bound of 10 moves makes a limit that is never reported fail the checks below instead
        // of looping forever.
        while (!fid.AtLimit(false) && moves < 10) {
            fid.Next();
            ++moves;
        }
        EXPECT_EQ(fid.CurrentStep(), c.forwardEnd) << c.name;
        EXPECT_EQ(moves, c.forwardEnd) << c.name;
        fid.Next();
        EXPECT_EQ(fid.CurrentStep(), c.forwardEnd) << c.name;
        moves = 0;
        while (!fid.AtLimit(true) && moves < 10) {
            fid.Previous();
            ++moves;
        }
        EXPECT_EQ(fid.CurrentStep(), 0) << c.name;
    }
}

TEST_F(FIDFileTest, IncompleteLastRecordIsIgnored) { // #12
    const FIDFilm film = hourlyFilm(3);
    FIDLayout layout;
    QByteArray bytes = EncodeFIDFile(film, &layout);
    // Half of the third record is missing, so two whole ones remain and step 1 is the last.
    // Stepping and both seeks beyond the end must stop there and never show a partly filled step.
    bytes.chop(layout.RecordSize / 2);
    TFIDFile fid(nullptr, writeBytes(bytes));
    ASSERT_TRUE(fid.Valid) << fid.OpenError().toStdString();
    EXPECT_EQ(fid.LastStep, 1);
    EXPECT_EQ(fid.Reader()->RecordCount(), 2);
    fid.Next();
    fid.Next();
    EXPECT_EQ(fid.Values, film.Steps[1]);
    EXPECT_TRUE(fid.AtLimit(false));
    EXPECT_TRUE(fid.SeekDate(1e11));
    EXPECT_EQ(fid.Values, film.Steps[1]);
    EXPECT_TRUE(fid.SeekDate(fid.StartDate + 10));
    EXPECT_EQ(fid.Values, film.Steps[1]);
}

TEST_F(FIDFileTest, SeekDateUsesTheTimeIndex) {
    m_owner.absolute = true;
    const FIDFilm film = hourlyFilm(6);
    TFIDFile fid(&m_owner, write(film));
    ASSERT_TRUE(fid.Valid);
    const double start = fid.StartDate;
    struct Case {
        double date;
        int step;
    };
    // The 1e-9 days in the last case are 2.4e-8 h, well within the 1e-6 h that a seek tolerates,
    // so the date still counts as hour 1. Without the tolerance, rounding in the date arithmetic
    // could land one step too early.
    const Case cases[] = {
        {start + 3.0 / 24, 3},        // exactly a step
        {start + 3.5 / 24, 3},        // between steps: the one before
        {start - 1, 0},               // before the start
        {start + 100, 5},             // after the end
        {2e10, 5},                    // "the end"
        {start + 1.0 / 24 - 1e-9, 1}, // within the tolerance
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(fid.SeekDate(c.date));
        EXPECT_EQ(fid.Values, film.Steps[c.step]) << c.date;
        EXPECT_EQ(fid.CurrentStep(), c.step) << c.date;
    }
    EXPECT_EQ(m_owner.seeks, int(std::size(cases))); // #21: the commands refresh after each
    // A seek must also set the position from which stepping goes on: after landing on step 2, Next
    // has to load step 3.
    fid.SeekDate(start + 2.0 / 24);
    fid.Next();
    EXPECT_EQ(fid.Values, film.Steps[3]);
}

// The duplicated start step keeps a slot of its own: seeking a stored time lands one step later.
TEST_F(FIDFileTest, DuplicatedStartShiftsTheTimeIndex) {
    FIDFilm film = twoLayerFilm();
    for (float t : {0.0f, 0.0f, 1.0f, 2.0f, 3.0f})
        film.AddStep(t, t);
    film.TotalHours = 3;
    TFIDFile fid(nullptr, write(film));
    ASSERT_TRUE(fid.Valid);
    // The time step is the time of the second record, which is 0 here, so it cannot be used to
    // compute a position from a date.
    EXPECT_EQ(fid.TimeStep, 0.0f);
    fid.SeekDate(fid.ShownStartDate() + 2.0 / 24);
    // The index counts the records as 0, 1, 2, 3 and 4 h although they store 0, 0, 1, 2 and 3.
    // Hour 2 therefore finds record 2, whose own time is 1.
    EXPECT_EQ(fid.CurrentStep(), 2);
    EXPECT_EQ(time(fid), 1.0f);
    TReader1D& reader = *fid.Reader();
    EXPECT_EQ(reader.IndexTime(0), 0.0);
    EXPECT_EQ(reader.IndexTime(1), 1.0);
    EXPECT_EQ(reader.IndexTime(4), 4.0);
}

// Films whose times exercise the ends of forward play and of the time index.
struct TimedFilm {
    const char* name;
    std::vector<float> times;
    double totalHours;
    // The last entry of times is then written only in part, so the reader has one record fewer
    // than the list.
    bool cutLastRecord = false; // an incomplete record follows the last whole one
};

const TimedFilm kTimedFilms[] = {
    {"hourly", {0, 1, 2, 3, 4, 5}, 5},
    {"records beyond total hours", {0, 1, 2, 3, 4, 5}, 2.5},
    {"first record past the total", {3, 4, 5}, 1},
    {"duplicated start", {0, 0, 1, 2, 3, 4}, 4},
    {"duplicated start, three records", {0, 0, 1}, 1},
    {"plateaus", {0, 1, 1, 1, 2, 2, 7}, 1},
    {"irregular", {0, 0.5f, 0.75f, 2, 2.000001f, 10, 11}, 11},
    {"incomplete last record", {0, 1, 2, 3}, 10, true},
};

// Going to step k directly lands where First and k times Next land.
TEST_F(FIDFileTest, GoToStepLandsWhereSteppingLands) {
    for (const TimedFilm& c : kTimedFilms) {
        FIDFilm film = twoLayerFilm();
        // The second value, k, tells records with equal times apart. Without it, landing on the
        // wrong record of a plateau would leave the loaded values the same.
        for (std::size_t k = 0; k < c.times.size(); ++k)
            film.AddStep(c.times[k], float(k));
        film.TotalHours = c.totalHours;
        QByteArray bytes = EncodeFIDFile(film);
        if (c.cutLastRecord)
            bytes.chop(film.RecordSize() / 2);
        const QString path = writeBytes(bytes);
        TFIDFile direct(nullptr, path);
        TFIDFile stepped(nullptr, path);
        ASSERT_TRUE(direct.Valid) << c.name;
        // Counting on to two steps past the list checks that GoToStep stops at the end of forward
        // play and returns the moves really made, not the step asked for.
        for (int k = 0; k <= int(c.times.size()) + 2; ++k) {
            stepped.First();
            int moves = 0;
            for (; moves < k && !stepped.AtLimit(false); ++moves)
                stepped.Next();
            EXPECT_EQ(direct.GoToStep(k), moves) << c.name << " " << k;
            EXPECT_EQ(direct.CurrentStep(), stepped.CurrentStep()) << c.name << " " << k;
            EXPECT_EQ(direct.Values, stepped.Values) << c.name << " " << k;
            EXPECT_EQ(direct.AtLimit(false), stepped.AtLimit(false)) << c.name << " " << k;
        }
    }
}

// A date seek lands on the last record whose time, as the time index counts it, is at most the
// target plus 1e-6 h: times after a duplicated start move on by one step when there are at least
// four records; before the first record the first one is taken.
TEST_F(FIDFileTest, SeekTimeKeepsTheTimeIndexRules) {
    for (const TimedFilm& c : kTimedFilms) {
        FIDFilm film = twoLayerFilm();
        for (float t : c.times)
            film.AddStep(t);
        film.TotalHours = c.totalHours;
        QByteArray bytes = EncodeFIDFile(film);
        if (c.cutLastRecord)
            bytes.chop(film.RecordSize() / 2);
        TFIDFile fid(nullptr, writeBytes(bytes));
        ASSERT_TRUE(fid.Valid) << c.name;
        // This rebuilds the index independently of the reader. For 0, 0, 1, 2, 3, 4 the shift is 1
        // - 0 = 1 and the index becomes 0, 1, 2, 3, 4, 5. The film with 0, 0, 1 has fewer than
        // four records and stays as it is.
        std::vector<double> index(c.times.begin(), c.times.end());
        if (c.cutLastRecord)
            index.pop_back();
        if (index.size() >= 4 && std::abs(index[1] - index[0]) < 1e-8) {
            const double shift = index[2] - index[1];
            for (std::size_t k = 1; k < index.size(); ++k)
                index[k] += shift;
        }
        // Besides the two targets far outside, each index time is tried just inside the tolerance
        // (5e-7) and just outside it (1e-5). A target 1e-5 h before a record must find an earlier
        // one, a target 5e-7 h before it the record itself.
        std::vector<double> targets = {-100, 1e6};
        for (double t : index)
            for (double d : {-1e-5, -5e-7, 0.0, 5e-7, 1e-5, 0.3})
                targets.push_back(t + d);
        for (double hours : targets) {
            // The last match wins, so a target of 1 on the times 0, 1, 1, 1, 2 takes step 3. If
            // nothing matches, as for -100, step 0 remains.
            std::size_t expected = 0;
            for (std::size_t k = 0; k < index.size(); ++k)
                if (index[k] - hours <= 1e-6)
                    expected = k;
            // SeekTime returns the time as the index counts it, while the loaded record shows its
            // stored time. After a duplicated start the two differ, hence the separate checks.
            // ReadStep has to follow, since it loads the record that was found.
            EXPECT_EQ(fid.Reader()->SeekTime(hours), index[expected]) << c.name << " " << hours;
            fid.ReadStep();
            EXPECT_EQ(fid.CurrentStep(), int(expected)) << c.name << " " << hours;
            EXPECT_EQ(time(fid), c.times[expected]) << c.name << " " << hours;
        }
    }
}

// Stepping reads ahead in blocks; every step still shows its own record, in both directions and
// after jumps, across many block boundaries.
TEST_F(FIDFileTest, SteppingAcrossReadAheadBlocks) {
    FIDFilm film = twoLayerFilm();
    constexpr int kSteps = 20'000; // about 3 MB
    film.GeneratedSteps = kSteps;
    // The time is the first slot of a record and the flux the last, so a record put together from
    // two wrong pieces at a block boundary shows up at one end. The second pattern repeats every
    // 1009 steps, while the time never repeats.
    film.StepGenerator = [](int k, std::vector<float>& values) {
        values[kSlotTime] = float(k);
        values.back() = float(k % 1009);
    };
    film.TotalHours = kSteps - 1;
    TFIDFile fid(nullptr, write(film));
    ASSERT_TRUE(fid.Valid);
    // A failed ASSERT in here leaves only the lambda, not the test.
    const auto expectStep = [&](int k) {
        ASSERT_EQ(time(fid), float(k));
        ASSERT_EQ(fid.Values.back(), float(k % 1009));
    };
    for (int k = 1; k < kSteps; ++k) {
        fid.Next();
        expectStep(k);
    }
    for (int k = kSteps - 2; k >= 0; --k) {
        fid.Previous();
        expectStep(k);
    }
    // After each jump the film is played back by up to 9000 steps and then forward again past the
    // jump. This covers a change of direction in the middle of a block as well as blocks that
    // touch the start or the end of the film.
    for (int jump : {12'345, 7, 19'998, 6'000}) {
        EXPECT_EQ(fid.GoToStep(jump), jump);
        for (int k = jump - 1; k >= std::max(jump - 9000, 0); --k) {
            fid.Previous();
            expectStep(k);
        }
        for (int k = std::max(jump - 9000, 0) + 1; k < std::min(jump + 9000, kSteps); ++k) {
            fid.Next();
            expectStep(k);
        }
    }
}

// Scanning hands, in runs, exactly the records stepping loads, up to where forward play ends,
// across read blocks, and leaves the film at the last record taken.
TEST_F(FIDFileTest, ScanForwardHandsWhatSteppingLoads) {
    struct Case {
        const char* name;
        int steps;
        double totalHours;
        int from;      // step shown when the scan starts
        int takeUpTo;  // the visitor takes records up to this step
        int lastShown; // step the film shows afterwards
    };
    // In the case taking none, the shown step 2 is already past the limit of 1, so the visitor
    // refuses the first record and the film must stay at step 2.
    const Case cases[] = {
        {"whole film", 4, 3, 0, 100, 3},
        {"records beyond total hours", 4, 1.5, 0, 100, 2},
        {"from the middle, stopping early", 4, 3, 1, 2, 2},
        {"taking none", 4, 3, 2, 1, 2},
        {"across many blocks", 20'000, 19'999, 5, 100'000, 19'999},
        {"stopping in a later block", 20'000, 19'999, 0, 12'345, 12'345},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FIDFilm film = twoLayerFilm();
        film.GeneratedSteps = c.steps;
        film.StepGenerator = [](int k, std::vector<float>& values) {
            values[kSlotTime] = float(k);
            for (std::size_t i = 1; i < values.size(); ++i)
                values[i] = float(k % 1009) + float(i);
        };
        film.TotalHours = c.totalHours;
        TFIDFile fid(nullptr, write(film));
        ASSERT_TRUE(fid.Valid);
        fid.GoToStep(c.from);
        TFIDFile stepped(nullptr, fid.FileName);
        stepped.GoToStep(c.from);
        // Counts the records taken over all runs, because the visitor is called again for each
        // further run and its local count starts at 0 each time.
        int handed = 0;
        bool same = true;
        fid.ScanForward([&](const float* records, std::size_t count) {
            std::size_t taken = 0;
            // Records lie one after another, each as long as Values. Taking fewer than were
            // offered ends the scan.
            for (; taken < count && c.from + handed <= c.takeUpTo; ++taken, ++handed) {
                // The first record handed over is the step already shown, so the stepping reader
                // moves only from the second one on.
                if (handed > 0)
                    stepped.Next();
                same = same && std::equal(stepped.Values.begin(), stepped.Values.end(),
                                          records + taken * fid.Values.size());
            }
            return TFilmDataSource::RunTaken{taken};
        });
        EXPECT_TRUE(same);
        // The shown step is among those taken, so n records lead n - 1 steps on: from step 1,
        // taking 2 records ends at step 2. The maximum covers the case where none is taken.
        EXPECT_EQ(std::max(handed - 1, 0) + c.from, c.lastShown);
        EXPECT_EQ(fid.CurrentStep(), c.lastShown);
        EXPECT_EQ(time(fid), float(c.lastShown));
        // Every slot after the time is k % 1009 plus its index. For step 12,345 the last slot
        // holds 237 + 36 = 273.
        EXPECT_EQ(fid.Values.back(), float(c.lastShown % 1009) + float(fid.Values.size() - 1));
    }
}

// A film cut short while it is open fails with a text naming the file when a step beyond the cut
// is read; it never crashes.
TEST_F(FIDFileTest, FilmCutShortWhileOpenFailsWithAText) {
    FIDFilm film = twoLayerFilm();
    constexpr int kSteps = 20'000;
    film.GeneratedSteps = kSteps;
    film.StepGenerator = [](int k, std::vector<float>& values) { values[kSlotTime] = float(k); };
    film.TotalHours = kSteps - 1;
    const QString path = write(film);
    TFIDFile fid(nullptr, path);
    ASSERT_TRUE(fid.Valid);
    fid.Next();
    fid.Next();
    // The file is cut to half while the reader holds it open, so the records near the start still
    // exist and those in the second half are gone. The step count found on opening still includes
    // them.
    ASSERT_TRUE(QFile::resize(path, QFileInfo(path).size() / 2));
    // Only EFilmFile is caught. An exception of another type passes through and fails the test,
    // and a move that succeeds is reported as a missing error.
    const auto failsNamingTheFile = [&](const std::function<void()>& move) {
        try {
            move();
            ADD_FAILURE() << "no error";
        } catch (const EFilmFile& e) {
            EXPECT_TRUE(QString::fromStdString(e.what()).contains(path)) << e.what();
        }
    };
    failsNamingTheFile([&] {
        while (!fid.AtLimit(false))
            fid.Next();
    });
    failsNamingTheFile([&] { fid.GoToStep(kSteps - 1); });
    failsNamingTheFile([&] { fid.SeekDate(1e11); });
    // The failed moves must leave the reader usable: it goes back to step 2, which still exists,
    // and the scan starts from there and runs into the cut.
    fid.GoToStep(2);
    failsNamingTheFile([&] {
        fid.ScanForward(
            [](const float*, std::size_t count) { return TFilmDataSource::RunTaken{count}; });
    });
    // After four failures a record before the cut can still be read, so an error does not spoil
    // the position or the buffered data for good.
    EXPECT_EQ(fid.GoToStep(3), 3);
    EXPECT_EQ(time(fid), 3.0f);
}

TEST_F(FIDFileTest, OneStepAndZeroSpanFilms) {
    struct Case {
        const char* name;
        std::vector<float> times;
        double totalHours;
    };
    const Case cases[] = {
        {"one step", {0}, 0},
        {"one step at hour 5", {5}, 5},
        {"duplicated start only", {0, 0}, 0},
        {"duplicated start, four steps", {0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        for (bool absolute : {false, true}) {
            FIDFilm film = twoLayerFilm();
            for (float t : c.times)
                film.AddStep(t);
            film.TotalHours = c.totalHours;
            m_owner.absolute = absolute;
            TFIDFile fid(&m_owner, write(film));
            ASSERT_TRUE(fid.Valid) << c.name;
            // A total of 0 h is replaced by 1, which gives the film a span to relate its progress
            // to.
            EXPECT_EQ(fid.TotalHours, c.totalHours == 0 ? 1.0 : c.totalHours) << c.name;
            // The time step is the time of the second record, or of the first if there is only
            // one. The film with a single step at hour 5 therefore has a time step of 5.
            EXPECT_EQ(fid.TimeStep, c.times.size() > 1 ? c.times[1] : c.times[0]) << c.name;
            // The dates are the start, a day later and two far outside. Films with no time span
            // have nothing between their ends, yet each seek must still find a record and the
            // progress must stay a finite number.
            for (double d : {fid.ShownStartDate(), fid.ShownStartDate() + 1, 2e10, -1e6}) {
                EXPECT_TRUE(fid.SeekDate(d)) << c.name;
                EXPECT_TRUE(std::isfinite(fid.Progress())) << c.name;
            }
            fid.First();
            fid.Next();
            EXPECT_LE(fid.CurrentStep(), int(c.times.size()) - 1) << c.name;
        }
    }
}

// Seeking the date a film shows at a step lands on that step, with and without absolute years,
// for films that start in a leap year, on 28 February, on 29 February (shown as 1 March) or on
// 1 March, and that cross several leap days. #29
TEST_F(FIDFileTest, SeekingAShownDateLandsOnItsStep) {
    const double starts[] = {date(2001, 1, 1),     date(2004, 1, 1), date(2004, 2, 28),
                             date(2004, 2, 29, 6), date(2004, 3, 1), date(2003, 12, 31, 18)};
    constexpr int kSteps = 4 * 365 * 4 + 8; // six-hourly, four years and two days
    for (const double start : starts) {
        FIDFilm film = twoLayerFilm();
        film.StartDate = start;
        for (int k = 0; k <= kSteps; ++k)
            film.AddStep(6.0 * k);
        film.TotalHours = 6.0 * kSteps;
        const QString path = write(film);
        for (const bool absolute : {true, false}) {
            m_owner.absolute = absolute;
            TFIDFile fid(&m_owner, path);
            ASSERT_TRUE(fid.Valid);
            // 37 steps of six hours are 9 days and 6 hours, so the samples move through the hours
            // of the day as well as through the months and the leap days.
            for (int k = 0; k <= kSteps; k += 37) {
                fid.GoToStep(k);
                // The date has to be taken before First, which moves the film. First also makes
                // sure that the seek really travels and does not just stay on step k.
                const double shown = fid.CurrentDate();
                fid.First();
                fid.SeekDate(shown);
                ASSERT_EQ(fid.CurrentStep(), k)
                    << start << (absolute ? " absolute " : " 2001 ") << shown;
            }
        }
    }
    // Hand-computed: a film from 1 January 2001 shows 1 March 2004 after 3 × 365 + 59 days.
    FIDFilm film = twoLayerFilm();
    film.StartDate = date(2001, 1, 1);
    for (int k = 0; k <= 2000; ++k)
        film.AddStep(24.0 * k);
    film.TotalHours = 24.0 * 2000;
    m_owner.absolute = false;
    TFIDFile fid(&m_owner, write(film));
    fid.SeekDate(date(2004, 3, 1));
    // The calendar has 1155 days between these dates, because 2004 has a 29 February. Films skip
    // that day, so 1 March is reached after 1154 days, or 27,696 h.
    EXPECT_EQ(time(fid), (3 * 365 + 59) * 24.0f);
}

TEST_F(FIDFileTest, IdentificationAndVersionErrors) {
    const QString missing = m_dir.filePath(QStringLiteral("missing.fid"));
    struct Case {
        const char* name;
        QByteArray identification;
        QString message; // %1: the file
    };
    // In the foreign text, \x0E is the length byte, 14 for "SOMETHING ELSE", quoted as an escape
    // so that the message stays readable. A version is shown with points whatever separates its
    // numbers, and missing digits count as 0.
    const Case cases[] = {
        // One line that quotes the start readably and says what a film starts with. // #30
        {"foreign id", "SOMETHING ELSE",
         QStringLiteral("Not a film: it starts with \"\\x0ESOMETHING ELSE\", a film with one "
                        "length byte and \"@TAVO-SOFT:TAVOSIMULATION VERSION:\".")},
        {"version 3.3.5", "@TAVO-SOFT:TAVOSIMULATION VERSION:3.3.5",
         QStringLiteral("Unknown file version: 3.3.5")},
        {"version 3-10-4", "@TAVO-SOFT:TAVOSIMULATION VERSION:3-10-4",
         QStringLiteral("Unknown file version: 3.10.4")},
        {"no digits", "@TAVO-SOFT:TAVOSIMULATION VERSION:x",
         QStringLiteral("Unknown file version: 0.0.0")},
        // The known text is found, but the version is read at its length from the start.
        {"text before the id", "xx@TAVO-SOFT:TAVOSIMULATION VERSION:3.3.4",
         QStringLiteral("Unknown file version: 0.0.3")},
    };
    for (const Case& c : cases) {
        FIDFilm film = hourlyFilm(2);
        film.Identification = c.identification;
        const QString path = write(film);
        // The path is filled in only where a text has a place for it, since Qt warns when arg
        // finds no place marker.
        const QString expected = c.message.contains(u"%1") ? c.message.arg(path) : c.message;
        TFIDFile fid(nullptr, path);
        EXPECT_FALSE(fid.Valid) << c.name;
        EXPECT_EQ(fid.OpenError(), expected) << c.name;
    }
    // The reader itself throws, with a type of its own for an unknown version. TFIDFile turns the
    // same failure into Valid = false and the text in OpenError.
    EXPECT_THROW(TReader1D{write([] {
                     FIDFilm f = hourlyFilm(2);
                     f.Identification = "@TAVO-SOFT:TAVOSIMULATION VERSION:3.3.5";
                     return f;
                 }())},
                 EUnknownVersion);
    TFIDFile none(nullptr, missing);
    EXPECT_FALSE(none.Valid);
    EXPECT_EQ(none.OpenError(), QStringLiteral("File %1 does not exist.").arg(missing));
    // Without a file, moves do nothing, a seek reports false and the date is 0, so a caller need
    // not check Valid before each of them.
    none.First();
    none.Next();
    none.Previous();
    EXPECT_FALSE(none.SeekDate(0));
    EXPECT_EQ(none.CurrentDate(), 0);
}

// Counts the file cannot hold are refused with a text naming the file, before any allocation.
TEST_F(FIDFileTest, DamagedHeaderIsRefused) {
    using Patch = std::function<void(QByteArray&, const FIDLayout&)>;
    // Each case damages one field at the position the encoder reported. Counts are tried as huge,
    // negative and too small: one boundary encloses no element, and a film needs at least one
    // layer. Layer numbers of elements start at 1, so 0 is refused like 7. The offset of 16 bytes
    // reaches the fifth element's number, four bytes each.
    const std::vector<std::pair<const char*, Patch>> cases = {
        {"header length negative",
         [](QByteArray& b, const FIDLayout& l) { PatchValue<qint64>(b, l.HeaderLength, -5); }},
        {"header length beyond the file",
         [](QByteArray& b, const FIDLayout& l) {
             PatchValue<qint64>(b, l.HeaderLength, qint64(1) << 60);
         }},
        {"header length inside the header",
         [](QByteArray& b, const FIDLayout& l) { PatchValue<qint64>(b, l.HeaderLength, 300); }},
        {"boundary count huge",
         [](QByteArray& b, const FIDLayout& l) {
             PatchValue<qint32>(b, l.BoundaryCount, 1 << 30);
         }},
        {"boundary count negative",
         [](QByteArray& b, const FIDLayout& l) { PatchValue<qint32>(b, l.BoundaryCount, -2); }},
        {"boundary count one",
         [](QByteArray& b, const FIDLayout& l) { PatchValue<qint32>(b, l.BoundaryCount, 1); }},
        {"layer count huge",
         [](QByteArray& b, const FIDLayout& l) { PatchValue<qint32>(b, l.LayerCount, 1 << 29); }},
        {"layer count zero",
         [](QByteArray& b, const FIDLayout& l) { PatchValue<qint32>(b, l.LayerCount, 0); }},
        {"name length huge",
         [](QByteArray& b, const FIDLayout& l) {
             PatchValue<qint32>(b, l.NameLengths[1], 0x7fffffff);
         }},
        {"name length negative",
         [](QByteArray& b, const FIDLayout& l) { PatchValue<qint32>(b, l.NameLengths[0], -1); }},
        {"table row count huge",
         [](QByteArray& b, const FIDLayout& l) {
             // A hundred million rows would fit the number type but not the file, so the count has
             // to be compared with the bytes that are left.
             PatchValue<qint32>(b, l.TableCounts[0][0], 100'000'000);
         }},
        {"table row count negative",
         [](QByteArray& b, const FIDLayout& l) { PatchValue<qint32>(b, l.TableCounts[1][4], -3); }},
        {"element in a layer that does not exist",
         [](QByteArray& b, const FIDLayout& l) { PatchValue<qint32>(b, l.ElementLayers, 7); }},
        {"element in layer zero",
         [](QByteArray& b, const FIDLayout& l) { PatchValue<qint32>(b, l.ElementLayers + 16, 0); }},
        {"start date absurd",
         [](QByteArray& b, const FIDLayout& l) { PatchValue<double>(b, l.StartDate, 1e300); }},
        {"total hours not a number",
         [](QByteArray& b, const FIDLayout& l) { PatchValue<double>(b, l.TotalHours, NAN); }},
        {"no whole record",
         [](QByteArray& b, const FIDLayout& l) { b.truncate(l.FirstRecord + 10); }},
    };
    for (const auto& [name, patch] : cases) {
        FIDLayout layout;
        // The film is encoded anew for each case, so that one patch does not add to another.
        QByteArray bytes = EncodeFIDFile(hourlyFilm(2), &layout);
        patch(bytes, layout);
        const QString path = writeBytes(bytes);
        TFIDFile fid(nullptr, path);
        EXPECT_FALSE(fid.Valid) << name;
        EXPECT_TRUE(fid.OpenError().contains(path))
            << name << ": " << fid.OpenError().toStdString();
        // The same bytes must also be refused by the bare reader, with the general film error that
        // TFIDFile turns into its text.
        EXPECT_THROW(TReader1D{path}, EFilmFile) << name;
    }
}

// A layer number that falls back starts that layer again: the geometry walk keeps the last run of
// each layer, and the counts never add up to more than the elements.
TEST_F(FIDFileTest, FallingLayerNumbersAreRead) { // #21
    FIDFilm film = hourlyFilm(2);
    // Layer 1 first gets elements 0 and 1, and starts again with element 4, so its count is 1, not
    // 3. Layer 2 keeps its 2, and the sum of 3 stays below the 5 elements. Densities follow each
    // element's own number, so element 4 has the 1200 of layer 1.
    film.ElementLayers = {1, 1, 2, 2, 1};
    TFIDFile fid(nullptr, write(film));
    ASSERT_TRUE(fid.Valid) << fid.OpenError().toStdString();
    EXPECT_EQ(fid.Layers[1].ElementCount, 2);
    EXPECT_EQ(fid.Layers[0].ElementCount, 1);
    EXPECT_EQ(fid.ElementDensity[3], 1800);
    EXPECT_EQ(fid.ElementDensity[4], 1200);
    fid.Next();
    EXPECT_EQ(fid.Values, film.Steps[1]);
}

TEST_F(FIDFileTest, TruncatedHeaderIsRefused) {
    FIDFilm film = hourlyFilm(1);
    film.HasOptionalBlock = true;
    film.OptionalBlock.fill(QByteArray("12345"));
    FIDLayout layout;
    const QByteArray bytes = EncodeFIDFile(film, &layout);
    // Every field's first and last byte, and a sample of the bytes between.
    std::vector<qint64> sizes;
    // The stride of 11 samples cuts over the whole file. The positions added below bring in the
    // cuts just before, at and just after each field, where a length check that is off by one byte
    // would show.
    for (qint64 size = 0; size < layout.FirstRecord + layout.RecordSize; size += 11)
        sizes.push_back(size);
    for (qint64 field :
         {layout.HeaderStart, layout.HeaderLength, layout.TextLengths, layout.Location,
          layout.BoundaryCount, layout.ElementLayers, layout.LayerCount, layout.NameLengths[1],
          layout.TableCounts[1][3], layout.OptionalBlock, layout.TotalHours, layout.StartDate,
          layout.FirstRecord, layout.FirstRecord + layout.RecordSize})
        for (qint64 size : {field - 1, field, field + 1})
            if (size < layout.FirstRecord + layout.RecordSize)
                sizes.push_back(size);
    // The size of the complete file is never among these sizes, so each cut must be refused and
    // give a text.
    for (qint64 size : sizes) {
        TFIDFile fid(nullptr, writeBytes(bytes.left(size)));
        EXPECT_FALSE(fid.Valid) << size;
        EXPECT_FALSE(fid.OpenError().isEmpty()) << size;
    }
    // The uncut bytes open, which shows that the refusals above come from the cuts and not from
    // the film.
    TFIDFile whole(nullptr, writeBytes(bytes));
    EXPECT_TRUE(whole.Valid);
}

TEST_F(FIDFileTest, FactoryChoosesTheFidReader) {
    const QByteArray bytes = EncodeFIDFile(hourlyFilm(2));
    // The endings .fid and .FID lead to this reader in any case of letters; for .tmp the content
    // has to decide.
    for (const char* name : {"a.fid", "B.FID", "c.tmp"}) {
        auto source = CreateFilmDataSource(&m_owner, writeBytes(bytes, QString::fromLatin1(name)));
        ASSERT_NE(dynamic_cast<TFIDFile*>(source.get()), nullptr) << name;
        EXPECT_TRUE(source->Valid) << name;
    }
    // A length byte below 4 before "@ORB" is no FEX film: the FID reader tries and fails.
    auto notFex = CreateFilmDataSource(
        nullptr, writeBytes(QByteArray("\x03@ORBxxxxxxxx", 13), QStringLiteral("d.tmp")));
    // The factory still returns a source and not null, so a caller has to look at Valid to learn
    // whether the film opened. A missing .tmp file has no content to look at and ends in the same
    // way.
    ASSERT_NE(dynamic_cast<TFIDFile*>(notFex.get()), nullptr);
    EXPECT_FALSE(notFex->Valid);
    auto missing = CreateFilmDataSource(nullptr, m_dir.filePath(QStringLiteral("gone.tmp")));
    ASSERT_NE(dynamic_cast<TFIDFile*>(missing.get()), nullptr);
    EXPECT_FALSE(missing->Valid);
}
