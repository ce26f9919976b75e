// Films that a simulation is still writing: what a look at the files takes in, and what a watcher
// delivers while a writer on another thread appends, half-writes and starts anew.
#include "QtPrinters.h"
#include "TestFilmOwner.h"
#include "writers/DATFolderAppender.h"
#include "writers/FEXWriter.h"
#include "writers/FIDAppender.h"

#include "film/FilmDataSourceFactory.h"
#include "film/FilmParameterLibrary.h"
#include "film/FilmWatcher.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

using namespace kinetra;

namespace {

using Owner = kinetra::test::TestFilmOwner;

// Step k of run r: every element at 20 + k + 100 r °C, except that step 0 is the same in every
// run (a new run of a case starts from the same state).
float temperatureOf(int run, int k) {
    return float(20 + k + (k > 0 ? 100 * run : 0));
}

// A film as a running simulation writes it, in one of the three forms.
class GrowingFilm {
public:
    virtual ~GrowingFilm() = default;
    // Writes steps 0 .. count - 1 of run 0 and returns the path that opens the film.
    virtual QString Begin(int count) = 0;
    virtual void Append(int k) = 0;
    // Step k written only in part; CompleteHalf writes the rest.
    virtual void AppendHalf(int k) = 0;
    virtual void CompleteHalf() = 0;
    // A new run: steps 0 .. count - 1 of it, written anew.
    virtual void Restart(int run, int count) = 0;
    virtual const char* Name() const = 0;

    QTemporaryDir dir;
    int run = 0;
};

// 1 cm of plaster in 2 elements, 4 cm of brick in 2: n = 4, L = 2.
class GrowingFID : public GrowingFilm {
public:
    static FIDFilm film(int run, int count) {
        FIDFilm film;
        film.SetLayers({{QStringLiteral("Plaster"), 1, 2, 1200}, {QStringLiteral("Brick"), 4, 2}});
        film.StartDate = 36892; // 1 January 2001
        film.TotalHours = 100;
        for (int k = 0; k < count; ++k)
            film.AddStep(k, temperatureOf(run, k));
        return film;
    }
    std::vector<float> step(int k) const { return film(run, k + 1).Steps[std::size_t(k)]; }

    QString Begin(int count) override {
        m_writer = std::make_unique<FIDAppender>(dir.filePath(QStringLiteral("wall.fid")),
                                                 film(run, count));
        return m_writer->Path();
    }
    void Append(int k) override { m_writer->Append(step(k)); }
    void AppendHalf(int k) override { m_writer->AppendPart(step(k), 40); }
    void CompleteHalf() override { m_writer->CompletePart(); }
    void Restart(int newRun, int count) override {
        run = newRun;
        m_writer->Restart(film(run, count));
    }
    const char* Name() const override { return "FID"; }
    FIDAppender& Writer() { return *m_writer; }

private:
    std::unique_ptr<FIDAppender> m_writer;
};

// An export written anew after every step, renamed over the old one; the half step and its rest
// are written in place, as an exporter without a spare file writes.
class GrowingFEX : public GrowingFilm {
public:
    QString Begin(int count) override {
        m_path = dir.filePath(QStringLiteral("wall.tmp"));
        m_film.layers = {{QStringLiteral("Plaster"), 1, 2, 1200}, {QStringLiteral("Brick"), 4, 2}};
        for (int k = 0; k < count; ++k)
            addStep(k);
        WriteFEXFilm(m_path, m_film);
        return m_path;
    }
    void Append(int k) override {
        addStep(k);
        RewriteFEXFilm(m_path, m_film);
    }
    void AppendHalf(int k) override {
        addStep(k);
        const QByteArray bytes = FEXFileBytes(m_film);
        WriteBytes(m_path, bytes.left(bytes.size() - 30));
    }
    void CompleteHalf() override { WriteFEXFilm(m_path, m_film); }
    void Restart(int newRun, int count) override {
        run = newRun;
        m_film.steps.clear();
        for (int k = 0; k < count; ++k)
            addStep(k);
        RewriteFEXFilm(m_path, m_film);
    }
    const char* Name() const override { return "FEX"; }

private:
    void addStep(int k) { m_film.addStep(float(k), temperatureOf(run, k)); }

    QString m_path;
    FEXFilm m_film;
};

// A result folder whose five tables grow by one line per hour.
class GrowingDAT : public GrowingFilm {
public:
    DATFolder folder(int count) const {
        DATFolder folder = DATFolder::Small(2, 0);
        for (int k = 0; k < count; ++k)
            folder.steps.push_back(step(k));
        for (int k = 0; k < 200; ++k) {
            folder.exterior.push_back({-5.0, 0.8, 100, 300});
            folder.interior.push_back({20, 0.5, 0, 0});
        }
        return folder;
    }
    DATStep step(int k) const {
        DATFolder one = DATFolder::Small(2, 0);
        return one.AddStep(k, temperatureOf(run, k));
    }
    QString Begin(int count) override {
        m_writer = std::make_unique<DATFolderAppender>(dir.path(), folder(count));
        return m_writer->OpenedPath();
    }
    void Append(int k) override { m_writer->Append(step(k)); }
    void AppendHalf(int k) override { m_writer->AppendPart(step(k), 3); }
    void CompleteHalf() override { m_writer->CompletePart(); }
    void Restart(int newRun, int count) override {
        run = newRun;
        m_writer->Restart(folder(count));
    }
    const char* Name() const override { return "DAT"; }

private:
    std::unique_ptr<DATFolderAppender> m_writer;
};

using Maker = std::function<std::unique_ptr<GrowingFilm>()>;

struct Form {
    const char* name;
    Maker make;
};

const Form kForms[] = {
    {"FID", [] { return std::make_unique<GrowingFID>(); }},
    {"FEX", [] { return std::make_unique<GrowingFEX>(); }},
    {"DAT", [] { return std::make_unique<GrowingDAT>(); }},
};

TFilmParameterLibrary& library() {
    auto& lib = TFilmParameterLibrary::Instance();
    if (!lib.IsLoaded())
        lib.Load(TFilmParameterLibrary::FileNameIn(QStringLiteral(KINETRA_PLUGIN_DIR)));
    return lib;
}

class FilmGrowthTest : public ::testing::TestWithParam<Form> {
protected:
    void SetUp() override {
        ASSERT_TRUE(library().IsLoaded());
        writer = GetParam().make();
    }
    std::unique_ptr<TFilmDataSource> open(const QString& path) {
        return CreateFilmDataSource(&owner, path);
    }
    // Temperature of the first element at step k, read through the film.
    static float temperatureAt(TFilmDataSource& film, int k) {
        EXPECT_EQ(film.GoToStep(k), k);
        return film.Values[kFilmHeaderSlots];
    }

    Owner owner;
    std::unique_ptr<GrowingFilm> writer;
};

std::string formName(const ::testing::TestParamInfo<Form>& info) {
    return info.param.name;
}

} // namespace

TEST_P(FilmGrowthTest, ALookTakesInWholeStepsOnlyAndTellsANewRun) { // #35
    const QString path = writer->Begin(3);
    std::unique_ptr<TFilmDataSource> film = open(path);
    ASSERT_TRUE(film && film->Valid);
    EXPECT_EQ(film->Refresh(), TFilmGrowth::Unchanged);
    film->GoToStep(1);

    writer->Append(3);
    EXPECT_EQ(film->Refresh(), TFilmGrowth::Grown);
    EXPECT_EQ(film->LastStep, 3);
    // The cursor stays where it was.
    EXPECT_EQ(film->Values[kSlotTime], 1.0f);

    // Half a step is no step, until its rest is written.
    writer->AppendHalf(4);
    EXPECT_EQ(film->Refresh(), TFilmGrowth::Unchanged);
    EXPECT_EQ(film->LastStep, 3);
    EXPECT_EQ(temperatureAt(*film, 3), temperatureOf(0, 3));
    EXPECT_TRUE(film->AtLimit(false));
    writer->CompleteHalf();
    EXPECT_EQ(film->Refresh(), TFilmGrowth::Grown);
    EXPECT_EQ(film->LastStep, 4);
    EXPECT_FALSE(film->AtLimit(false));
    film->Next();
    EXPECT_EQ(film->Values[kSlotTime], 4.0f);
    EXPECT_EQ(film->Values[kFilmHeaderSlots + 3 * (film->ElementCount - 1)], temperatureOf(0, 4));
    EXPECT_EQ(film->LastStepHours(), 4.0);

    // A new run that already wrote more than was held starts with the same step: the step
    // held last tells it apart.
    writer->Restart(1, 7);
    EXPECT_EQ(film->Refresh(), TFilmGrowth::Replaced);
    // Shorter than what was held.
    writer->Restart(2, 2);
    EXPECT_EQ(film->Refresh(), TFilmGrowth::Replaced);
    std::unique_ptr<TFilmDataSource> again = open(path);
    ASSERT_TRUE(again && again->Valid);
    EXPECT_EQ(again->LastStep, 1);
    EXPECT_EQ(temperatureAt(*again, 1), temperatureOf(2, 1));
}

INSTANTIATE_TEST_SUITE_P(Forms, FilmGrowthTest, ::testing::ValuesIn(kForms), formName);

TEST(FilmGrowth, AFIDHeaderWrittenAgainIsReadAgain) { // #35
    Owner owner;
    GrowingFID writer;
    std::unique_ptr<TFilmDataSource> film = CreateFilmDataSource(&owner, writer.Begin(2));
    ASSERT_TRUE(film && film->Valid);
    EXPECT_TRUE(film->StatesItsEnd());
    FIDFilm corrected = GrowingFID::film(0, 0);
    corrected.TotalHours = 48;
    corrected.Title = QStringLiteral("Corrected");
    writer.Writer().RewriteHeader(corrected);
    EXPECT_EQ(film->Refresh(), TFilmGrowth::Grown);
    EXPECT_EQ(film->TotalHours, 48.0);
    EXPECT_EQ(owner.title, QStringLiteral("Corrected"));
    EXPECT_EQ(film->LastStep, 1);
    // A header of another layout is another film.
    FIDFilm other = GrowingFID::film(0, 0);
    other.SetLayers({{QStringLiteral("Brick"), 5, 5}});
    writer.Writer().RewriteHeader(other);
    EXPECT_EQ(film->Refresh(), TFilmGrowth::Replaced);
}

namespace {

// What a reader saw of the steps written: the first moment each step of each run was read.
struct Seen {
    int run = 0;
    int k = 0;
    float temperature = 0;
    std::int64_t atMs = 0;
};

// One action of the writer thread, after a pause: the steps of the current run that are whole
// once it is done (-1: none more than before).
struct Action {
    int pauseMs;
    std::function<void(GrowingFilm&)> write;
    int wholeSteps;
};

} // namespace

TEST_P(FilmGrowthTest, AWatcherDeliversEveryWholeStepInOrderSoonAfterItIsWritten) { // #35
    const QString path = writer->Begin(3);
    std::unique_ptr<TFilmDataSource> film = open(path);
    ASSERT_TRUE(film && film->Valid);

    QElapsedTimer clock;
    clock.start();
    // When each step (run, k) became whole, as the writer saw it.
    std::mutex mutex;
    std::map<std::pair<int, int>, std::int64_t> written;
    std::vector<Action> actions;
    for (int k = 3; k < 8; ++k)
        actions.push_back({120, [k](GrowingFilm& w) { w.Append(k); }, k + 1});
    actions.push_back({120, [](GrowingFilm& w) { w.AppendHalf(8); }, 8});
    actions.push_back({500, [](GrowingFilm& w) { w.CompleteHalf(); }, 9});
    // A step is read before the next run replaces it, on a busy machine too.
    actions.push_back({1200, [](GrowingFilm& w) { w.Restart(1, 2); }, 2});
    for (int k = 2; k < 5; ++k)
        actions.push_back({150, [k](GrowingFilm& w) { w.Append(k); }, k + 1});
    std::atomic<bool> done = false;
    std::thread thread([&] {
        for (const Action& action : actions) {
            QThread::msleep(action.pauseMs);
            action.write(*writer);
            const std::lock_guard lock(mutex);
            for (int k = 0; k < action.wholeSteps; ++k)
                written.try_emplace({writer->run, k}, clock.elapsed());
        }
        done = true;
    });

    std::vector<Seen> seen;
    int run = 0;
    int last = film->LastStep;
    TFilmWatcher watcher(*film);
    const auto readNew = [&] {
        for (int k = last + 1; k <= film->LastStep; ++k)
            seen.push_back({run, k, temperatureAt(*film, k), clock.elapsed()});
        last = film->LastStep;
    };
    watcher.OnChange = [&](TFilmGrowth growth) {
        if (growth == TFilmGrowth::Replaced) {
            std::unique_ptr<TFilmDataSource> again;
            try {
                again = open(path);
            } catch (const std::exception&) {
                return; // the new run is still being written: the next look tries again
            }
            if (!again || !again->Valid)
                return;
            film = std::move(again);
            watcher.Watch(*film);
            ++run;
            last = -1;
        }
        readNew();
    };
    QEventLoop loop;
    QTimer finish;
    QElapsedTimer afterWriter;
    // Generous: the writer's last step must arrive on a busy machine too.
    QObject::connect(&finish, &QTimer::timeout, [&] {
        if (!done)
            afterWriter.restart();
        else if (afterWriter.elapsed() > 3000 || (run == 1 && last == 4))
            loop.quit();
    });
    afterWriter.start();
    finish.start(50);
    loop.exec();
    thread.join();

    // Exactly the whole steps written, in order: run 0 from step 3 (0 to 2 were there at
    // opening), then run 1 from its start.
    std::vector<std::pair<int, int>> expected;
    for (int k = 3; k < 9; ++k)
        expected.emplace_back(0, k);
    for (int k = 0; k < 5; ++k)
        expected.emplace_back(1, k);
    std::vector<std::pair<int, int>> got;
    for (const Seen& s : seen)
        got.emplace_back(s.run, s.k);
    EXPECT_EQ(got, expected);
    std::int64_t slowest = 0;
    for (const Seen& s : seen) {
        SCOPED_TRACE(testing::Message() << "run " << s.run << " step " << s.k);
        EXPECT_EQ(s.temperature, temperatureOf(s.run, s.k));
        const std::int64_t whole = written.at({s.run, s.k});
        // Never before it was whole: the half step waits for its rest.
        EXPECT_GE(s.atMs, whole);
        slowest = std::max(slowest, s.atMs - whole);
    }
    // Delivered within 1.5 s of the write; measured and reported, and held to twice that on a
    // machine busy with other work.
    RecordProperty("SlowestDeliveryMs", int(slowest));
    std::printf("[%s] slowest delivery %lld ms\n", GetParam().name, (long long)slowest);
    EXPECT_LE(slowest, 3000);
}
