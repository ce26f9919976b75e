/*
 * Checks how a master moves several films together, first step by step and then by a common clock.
 * Films register through AddCanvas, and the master drives them through ShowStep and ResetToStart
 * and reads their data source. Play blocks until the films end or Stop is called, so the fixture
 * replaces its pauses and event processing with recorders, and a test acts in the middle of a play
 * through onFrame. The dated films are real files in a temporary folder, because the clock depends
 * on start dates and step lengths.
 */
#include "picture/FilmMaster.h"

#include "MemoryFilm.h"
#include "TestFilmOwner.h"
#include "common/FilmCalendar.h"
#include "film/FIDFile.h"
#include "writers/FIDWriter.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace kinetra;
using kinetra::test::MemoryFilm;

namespace {

// A film of `steps` hourly steps that counts what the master asks of it.
class CountingFilm : public TMasteredFilm {
public:
    // The steps are one hour apart from hour 0, so the total is steps - 1 hours.
    explicit CountingFilm(int steps) {
        m_source.SetLayers({{QStringLiteral("Brick"), 10, 4}});
        for (int i = 0; i < steps; ++i)
            m_source.AddStep(i);
        m_source.Open(40000, steps - 1);
    }
    void ShowStep(bool draw, TFilmMove move) override {
        // Thrown before the source moves and before anything is counted, so the film stays at
        // FailAtStep. Stay is exempt: the step itself can still be shown, only leaving it fails.
        if (FailAtStep >= 0 && Step() == FailAtStep && move != TFilmMove::Stay)
            throw std::runtime_error("results.dat: line 7 is damaged");
        if (move == TFilmMove::Forward)
            m_source.Next();
        else if (move == TFilmMove::Backward)
            m_source.Previous();
        ++Shown;
        if (draw)
            ++Drawn;
    }
    void ResetToStart() override {
        m_source.First();
        ++Resets;
    }
    TFilmDataSource* FilmSource() override { return &m_source; }
    // Position counts from 1, whereas the tests count steps from 0.
    int Step() const { return m_source.Position - 1; }
    void GoToEnd() {
        while (!m_source.AtLimit(false))
            m_source.Next();
    }

    int Shown = 0;
    int Drawn = 0;
    int Resets = 0;
    // A negative value means that no step fails.
    int FailAtStep = -1;

private:
    MemoryFilm m_source;
};

struct Report {
    int position;
    int activity;
};

// A master that neither sleeps nor processes events, recording what it reports.
struct MasterFixture : ::testing::Test {
    MasterFixture() {
        master.Sleep = [this](int ms) { pauses.push_back(ms); };
        // Runs once in each frame of a play, so frames counts the frames. The count goes up before
        // onFrame is called, which therefore sees 1 in the first frame.
        master.ProcessEvents = [this] {
            ++frames;
            if (onFrame)
                onFrame();
        };
        master.OnPanelUpdate = [this](int position, int activity) {
            reports.push_back({position, activity});
        };
        master.OnStepError = [this](const QString& text) { errors << text; };
    }
    TFilmMaster master;
    std::vector<Report> reports;
    std::vector<int> pauses;
    QStringList errors;
    int frames = 0;
    std::function<void()> onFrame;
};

} // namespace

// With no film nothing can move, yet Play still runs one frame before it finds every film at its
// end. The last report must be idle, or a panel would go on showing a play.
TEST_F(MasterFixture, WithoutFilmsEverythingCountsAsAtTheEnd) {
    EXPECT_EQ(master.PositionState(), kAllAtEnd);
    EXPECT_TRUE(master.AllAtEnd(TFilmMove::Forward));
    master.Play(TFilmMove::Backward);
    EXPECT_EQ(frames, 1);
    EXPECT_FALSE(master.Playing);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().activity, kIdle);
    EXPECT_EQ(reports.back().position, kAllAtEnd);
}

TEST_F(MasterFixture, FilmsOfDifferentLengthPlayUntilTheLongerEnds) {
    CountingFilm shorter(3);
    CountingFilm longer(6);
    master.AddCanvas(&shorter);
    master.AddCanvas(&longer);
    EXPECT_EQ(master.PositionState(), kAllAtStart);
    master.Play(TFilmMove::Forward);
    // The longer film needs five moves from step 0 to step 5. The shorter one reaches step 2 after
    // two of them and stands there for the other three.
    EXPECT_EQ(frames, 5);
    EXPECT_EQ(shorter.Step(), 2);
    EXPECT_EQ(longer.Step(), 5);
    EXPECT_EQ(master.PositionState(), kAllAtEnd);
    // Played, reported again after the first frame, then idle at the end.
    ASSERT_GE(reports.size(), 3u);
    EXPECT_EQ(reports.back().activity, kIdle);
    EXPECT_EQ(reports.back().position, kAllAtEnd);
    int playingReports = 0;
    for (const Report& report : reports)
        if (report.activity == kPlayingForward) {
            ++playingReports;
            EXPECT_EQ(report.position, kPositionBetween);
        }
    // Reports are not sent for each frame: five frames give only two while playing.
    EXPECT_EQ(playingReports, 2);
}

TEST_F(MasterFixture, PlayingAtTheEndRunsOneFrame) {
    CountingFilm film(4);
    film.GoToEnd();
    master.AddCanvas(&film);
    master.Play(TFilmMove::Forward);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(film.Step(), 3);
    EXPECT_EQ(reports.back().position, kAllAtEnd);
}

// At high speed every step is still taken, but few are drawn. 8759 moves are frames 0 to 8758; the
// multiples of 730 among them are 0 to 11 times 730, twelve drawings, and the last step is the
// thirteenth.
TEST_F(MasterFixture, Speed100DrawsEvery730thFrameAndTheLastStep) {
    CountingFilm film(8760);
    master.AddCanvas(&film);
    master.Speed = 100;
    master.Play(TFilmMove::Forward);
    EXPECT_EQ(film.Step(), 8759);
    // Frames 0, 730, ..., 8030 and the final step.
    EXPECT_EQ(film.Drawn, 13);
    // A pause of 0 ms must skip Sleep altogether, not call it with 0.
    EXPECT_TRUE(pauses.empty());
}

// The rows fit two ranges. Up to speed 90 each frame is drawn and the pause is 180 - 2 * speed ms:
// 40 at speed 70, 0 at speed 90. Above it there is no pause, and a frame is drawn when its number
// is a multiple of 73 * (speed - 90): 73 at speed 91, 730 at speed 100.
TEST(FilmMasterPacing, SpeedGivesPauseAndDrawing) {
    const struct {
        int speed;
        qint32 frame;
        bool draw;
        int pause;
    } cases[] = {
        {70, 5, true, 40},  {0, 1, true, 180}, {90, 3, true, 0},     {91, 73, true, 0},
        {91, 72, false, 0}, {100, 0, true, 0}, {100, 729, false, 0},
    };
    for (const auto& c : cases) {
        const TFilmMaster::Pacing pacing = TFilmMaster::FramePacing(c.speed, c.frame);
        EXPECT_EQ(pacing.draw, c.draw) << c.speed << " " << c.frame;
        EXPECT_EQ(pacing.pauseMs, c.pause) << c.speed << " " << c.frame;
    }
}

TEST_F(MasterFixture, StopDuringPlayKeepsTheStepReached) {
    CountingFilm film(50);
    master.AddCanvas(&film);
    onFrame = [this] {
        if (frames == 3)
            master.Stop();
    };
    master.Play(TFilmMove::Forward);
    EXPECT_FALSE(master.Playing);
    // The request must be cleared when the play ends, otherwise it would still be pending for the
    // next one.
    EXPECT_FALSE(master.StopRequested);
    EXPECT_EQ(film.Step(), 3);
    // Three entries of 40 ms, one for each frame, the stopped one included; 40 is the pause of
    // speed 70.
    EXPECT_EQ(pauses, std::vector<int>(3, 40));
    // A play while playing does nothing.
    onFrame = [this] {
        // Called from inside the running play. It has to return at once: a nested play would call
        // onFrame again and so recurse. The step going from 3 to 4 shows that the backward call
        // moved nothing.
        master.Play(TFilmMove::Backward);
        master.Stop();
    };
    frames = 0;
    master.Play(TFilmMove::Forward);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(film.Step(), 4);
}

// The exception from ShowStep must not leave Play. It becomes one OnStepError text that keeps the
// file name, and the play goes idle with the film at the last step it could show.
TEST_F(MasterFixture, ReadErrorDuringPlayEndsThePlayWithOneMessage) {
    CountingFilm film(20);
    film.FailAtStep = 4;
    master.AddCanvas(&film);
    master.Play(TFilmMove::Forward);
    EXPECT_FALSE(master.Playing);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("results.dat")));
    EXPECT_EQ(reports.back().activity, kIdle);
    EXPECT_EQ(film.Step(), 4);
    // The next play starts again and fails again, cleanly.
    master.Play(TFilmMove::Forward);
    // The film still stands at step 4, so the second play fails on its first move and adds one
    // more message.
    EXPECT_EQ(errors.size(), 2);
    EXPECT_FALSE(master.Playing);
}

TEST_F(MasterFixture, StepAndReset) {
    CountingFilm a(5);
    CountingFilm b(5);
    master.AddCanvas(&a);
    master.AddCanvas(&b);
    master.StepAll(TFilmMove::Forward);
    master.StepAll(TFilmMove::Forward);
    EXPECT_EQ(a.Step(), 2);
    EXPECT_EQ(b.Step(), 2);
    EXPECT_EQ(reports.back().position, kPositionBetween);
    master.StepAll(TFilmMove::Backward);
    EXPECT_EQ(a.Step(), 1);
    master.ResetAll(true);
    EXPECT_EQ(a.Step(), 0);
    // A single ResetAll resets each film once, whatever step it is at.
    EXPECT_EQ(b.Resets, 1);
    EXPECT_EQ(reports.back().position, kAllAtStart);
    master.RemoveCanvas(&a);
    master.RemoveCanvas(&b);
    EXPECT_EQ(master.PositionState(), kAllAtEnd);
}

// The list of films changes while Play is running through it. The film that stays must still move
// once in each frame, without being skipped when the one before it disappears: five frames, step
// 5.
TEST_F(MasterFixture, FilmClosedDuringPlayIsNotStepped) {
    auto closing = std::make_unique<CountingFilm>(30);
    CountingFilm staying(30);
    master.AddCanvas(closing.get());
    master.AddCanvas(&staying);
    onFrame = [&] {
        if (frames == 2) {
            // The film belongs to the test and the master holds only a pointer, so it is taken off
            // the master before it is destroyed.
            master.RemoveCanvas(closing.get());
            closing.reset();
        }
        if (frames == 5)
            master.Stop();
    };
    master.Play(TFilmMove::Forward);
    EXPECT_EQ(staying.Step(), 5);
}

// --- synchronised by date (#17) --------------------------------------------------------------

namespace {

constexpr double kJan1st2001 = 36892; // days since 1899-12-30

// A FID film written by the project's writer: `steps` steps of `stepHours` from `start`.
QString writeDatedFilm(const QString& path, double start, double stepHours, int steps) {
    FIDFilm film;
    film.SetLayers({{QStringLiteral("Brick"), 10, 4}});
    // Step times are hours from the film's own start, not from midnight.
    for (int i = 0; i < steps; ++i)
        film.AddStep(i * stepHours, float(i));
    // The first step is at hour 0: 13 steps of ten minutes span two hours.
    film.TotalHours = (steps - 1) * stepHours;
    film.StartDate = start;
    WriteFIDFile(path, film);
    return path;
}

// A FID film as the master sees it, recording its not-started mark and its drawings.
class DatedFilm : public TMasteredFilm {
public:
    explicit DatedFilm(const QString& path)
        : m_source(&m_owner, path) {}
    void ShowStep(bool draw, TFilmMove move) override {
        if (move == TFilmMove::Forward)
            m_source.Next();
        else if (move == TFilmMove::Backward)
            m_source.Previous();
        if (draw)
            ++Drawn;
    }
    void ResetToStart() override { m_source.First(); }
    TFilmDataSource* FilmSource() override { return &m_source; }
    void MarkNotStarted(bool notStarted) override { NotStarted = notStarted; }
    void MarkEnded(bool ended) override { Ended = ended; }
    double Hours() const { return m_source.Values[kSlotTime]; }
    // Rounded rather than cut off, because a sixth of an hour has no exact binary value and could
    // come out just below the whole minute.
    int Minutes() const { return int(std::lround(Hours() * 60)); }

    bool NotStarted = false;
    bool Ended = false;
    int Drawn = 0;

private:
    // Declared before m_source, whose constructor takes its address; members are built in this
    // order and destroyed in reverse.
    test::TestFilmOwner m_owner;
    TFIDFile m_source;
};

// An hourly film from 00:00 to 05:00 and a ten-minute film from 02:00 to 04:00, 1 January 2001.
struct SyncFixture : MasterFixture {
    SyncFixture()
        : hourly(writeDatedFilm(dir.filePath(QStringLiteral("hourly.fid")), kJan1st2001, 1, 6))
        , tenMinutes(writeDatedFilm(dir.filePath(QStringLiteral("ten.fid")), kJan1st2001 + 2.0 / 24,
                                    1.0 / 6, 13)) {
        master.AddCanvas(&hourly);
        master.AddCanvas(&tenMinutes);
        // Switched on after both films have joined, so the clock starts at 00:00, the earliest
        // date shown.
        master.SetSyncByDate(true);
    }
    ~SyncFixture() override {
        // The film members are destroyed before the master in the base fixture, so they are taken
        // off it while both still exist.
        master.RemoveCanvas(&hourly);
        master.RemoveCanvas(&tenMinutes);
    }
    // Minutes of the clock after 1 January 2001, 00:00.
    int clockMinutes() {
        return int(std::lround(FilmHoursBetween(master.ClockDate(), kJan1st2001) * 60));
    }
    void steps(int count, TFilmMove direction = TFilmMove::Forward) {
        for (int i = 0; i < count; ++i)
            master.StepAll(direction);
    }

    // Must stay ahead of the films: their initialisers write files into this folder and open them.
    QTemporaryDir dir;
    DatedFilm hourly;
    DatedFilm tenMinutes;
};

} // namespace

TEST_F(SyncFixture, StepMovesTheClockByTheSmallestStepAndFilmsShowTheirStepAtOrBeforeIt) {
    EXPECT_EQ(master.ClockStepHours() * 60, 10);
    EXPECT_EQ(clockMinutes(), 0);
    // The ten-minute film starts at 02:00: it waits at its first step, marked.
    EXPECT_TRUE(tenMinutes.NotStarted);
    EXPECT_FALSE(hourly.NotStarted);
    EXPECT_EQ(master.PositionState(), kAllAtStart);
    // The rows build on one another: steps is added to what the rows before have moved, 25 in all,
    // which brings the clock to 250 minutes. The film columns count from each film's own start, so
    // at clock 130 the ten-minute film is at 10. At 240 it stands on its last step but has not
    // ended; the mark comes with the next clock step, 250.
    const struct {
        int steps;
        int clock, hourly, tenMinutes;
        bool notStarted;
        bool ended; // #34: the ten-minute film's last step is at 04:00
    } cases[] = {
        {1, 10, 0, 0, true, false},        {5, 60, 60, 0, true, false},
        {6, 120, 120, 0, false, false},    {1, 130, 120, 10, false, false},
        {11, 240, 240, 120, false, false}, {1, 250, 240, 120, false, true},
    };
    // A film waiting for its start is neither moved nor drawn again.
    const int drawnWaiting = tenMinutes.Drawn;
    for (const auto& c : cases) {
        steps(c.steps);
        SCOPED_TRACE(c.clock);
        if (c.notStarted) {
            EXPECT_EQ(tenMinutes.Drawn, drawnWaiting);
        }
        EXPECT_EQ(clockMinutes(), c.clock);
        EXPECT_EQ(hourly.Minutes(), c.hourly);
        EXPECT_EQ(tenMinutes.Minutes(), c.tenMinutes);
        EXPECT_EQ(tenMinutes.NotStarted, c.notStarted);
        EXPECT_EQ(tenMinutes.Ended, c.ended);
        EXPECT_FALSE(hourly.Ended);
        EXPECT_EQ(reports.back().position, kPositionBetween);
    }
    // Backward: 04:00 shows the last step of both; then 03:50 the hourly film's 03:00.
    steps(1, TFilmMove::Backward);
    EXPECT_EQ(clockMinutes(), 240);
    EXPECT_EQ(tenMinutes.Minutes(), 120);
    EXPECT_FALSE(tenMinutes.Ended);
    steps(1, TFilmMove::Backward);
    EXPECT_EQ(hourly.Minutes(), 180);
    EXPECT_EQ(tenMinutes.Minutes(), 110);
}

TEST_F(SyncFixture, PlayRunsTheClockUntilItPassedEveryEndAndResetGoesToTheEarliestStart) {
    int shown = 0;
    master.OnStepShown = [&] { ++shown; };
    master.Play(TFilmMove::Forward);
    // 00:00 to the hourly film's end at 05:00 in ten-minute frames; the shorter film stands at
    // its last step meanwhile.
    EXPECT_EQ(frames, 30);
    // Called once for each frame of the clock, although the hourly film changes only in every
    // sixth.
    EXPECT_EQ(shown, 30);
    EXPECT_EQ(clockMinutes(), 300);
    EXPECT_EQ(hourly.Minutes(), 300);
    EXPECT_EQ(tenMinutes.Minutes(), 120);
    EXPECT_TRUE(master.AllAtEnd(TFilmMove::Forward));
    EXPECT_EQ(reports.back().position, kAllAtEnd);
    // At the end, a play runs one frame and the clock stays.
    frames = 0;
    master.Play(TFilmMove::Forward);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(clockMinutes(), 300);

    onFrame = [this] {
        if (frames == 12)
            master.Stop();
    };
    frames = 0;
    master.Play(TFilmMove::Backward);
    // Twelve frames of ten minutes back from 300 give 180, which is one hour after the start of
    // the ten-minute film.
    EXPECT_EQ(clockMinutes(), 180);
    EXPECT_EQ(hourly.Minutes(), 180);
    EXPECT_EQ(tenMinutes.Minutes(), 60);

    master.ResetAll(true);
    EXPECT_EQ(clockMinutes(), 0);
    EXPECT_EQ(hourly.Minutes(), 0);
    EXPECT_EQ(tenMinutes.Minutes(), 0);
    EXPECT_TRUE(tenMinutes.NotStarted);
    EXPECT_EQ(reports.back().position, kAllAtStart);
}

TEST_F(SyncFixture, SeekingTheClockAndFilmsJoiningAtIt) {
    master.SeekClock(kJan1st2001 + (3 * 60 + 25) / 1440.0);
    // The clock keeps the exact date, 205 minutes, even between steps. Each film rounds down to
    // its own step: the hourly one to 180, and the other, 85 minutes after its start, to 80.
    EXPECT_EQ(clockMinutes(), 205);
    EXPECT_EQ(hourly.Minutes(), 180);
    EXPECT_EQ(tenMinutes.Minutes(), 80);
    // Beyond the films' span the clock is held at its end.
    master.SeekClock(kJan1st2001 + 3);
    EXPECT_EQ(clockMinutes(), 300);
    EXPECT_EQ(tenMinutes.Minutes(), 120);
    EXPECT_TRUE(tenMinutes.Ended); // #34
    // 00:30 is before the ten-minute film's start, so a jump back from the end has to swap the two
    // marks.
    master.SeekClock(kJan1st2001 + 0.5 / 24);
    EXPECT_TRUE(tenMinutes.NotStarted);
    EXPECT_FALSE(tenMinutes.Ended);

    // A film opened now joins at the clock's date, not at its first step.
    master.SeekClock(kJan1st2001 + 2.5 / 24);
    DatedFilm late(writeDatedFilm(dir.filePath(QStringLiteral("late.fid")), kJan1st2001, 0.5, 20));
    master.AddCanvas(&late);
    // 02:30 lies exactly on a step of the half-hourly film, the fifth after its first: 5 * 30 =
    // 150 minutes.
    EXPECT_EQ(late.Minutes(), 150);
    EXPECT_GE(late.Drawn, 1);
    // Ten minutes stay the smallest step.
    EXPECT_EQ(master.ClockStepHours() * 60, 10);
    // The film is local to this test and the fixture takes off only its own two.
    master.RemoveCanvas(&late);
}

TEST_F(SyncFixture, SwitchingOnStartsAtTheEarliestShownDateAndOffStepsAgain) {
    // Off, no film waits for the clock: neither mark stays.
    master.SeekClock(kJan1st2001 + 1);
    ASSERT_TRUE(tenMinutes.Ended);
    master.SetSyncByDate(false);
    EXPECT_FALSE(tenMinutes.NotStarted);
    EXPECT_FALSE(tenMinutes.Ended);
    master.ResetAll(true);
    // Step by step, as without the clock: each film moves one of its own steps.
    steps(3);
    EXPECT_EQ(hourly.Minutes(), 180);
    EXPECT_EQ(tenMinutes.Minutes(), 30);
    // The ten-minute film shows 02:30, the hourly one 03:00: the clock starts at 02:30.
    master.SetSyncByDate(true);
    EXPECT_EQ(clockMinutes(), 150);
    // Switching on moves the hourly film back from 03:00 to 02:00, its last step not after the
    // clock's 02:30; the ten-minute film is already there.
    EXPECT_EQ(hourly.Minutes(), 120);
    EXPECT_EQ(tenMinutes.Minutes(), 30);
}
