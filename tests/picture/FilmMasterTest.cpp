#include "picture/FilmMaster.h"

#include "MemoryFilm.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

using namespace kinetra;
using kinetra::test::MemoryFilm;

namespace {

// A film of `steps` hourly steps that counts what the master asks of it.
class CountingFilm : public TMasteredFilm {
public:
    explicit CountingFilm(int steps) {
        m_source.SetLayers({{QStringLiteral("Brick"), 10, 4}});
        for (int i = 0; i < steps; ++i)
            m_source.AddStep(i);
        m_source.Open(40000, steps - 1);
    }
    void ShowStep(bool draw, TFilmMove move) override {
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
    int Step() const { return m_source.Position - 1; }
    void GoToEnd() {
        while (!m_source.AtLimit(false))
            m_source.Next();
    }

    int Shown = 0;
    int Drawn = 0;
    int Resets = 0;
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

TEST_F(MasterFixture, Speed100DrawsEvery730thFrameAndTheLastStep) {
    CountingFilm film(8760);
    master.AddCanvas(&film);
    master.Speed = 100;
    master.Play(TFilmMove::Forward);
    EXPECT_EQ(film.Step(), 8759);
    // Frames 0, 730, ..., 8030 and the final step.
    EXPECT_EQ(film.Drawn, 13);
    EXPECT_TRUE(pauses.empty());
}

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
    EXPECT_FALSE(master.StopRequested);
    EXPECT_EQ(film.Step(), 3);
    EXPECT_EQ(pauses, std::vector<int>(3, 40));
    // A play while playing does nothing.
    onFrame = [this] {
        master.Play(TFilmMove::Backward);
        master.Stop();
    };
    frames = 0;
    master.Play(TFilmMove::Forward);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(film.Step(), 4);
}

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
    EXPECT_EQ(b.Resets, 1);
    EXPECT_EQ(reports.back().position, kAllAtStart);
    master.RemoveCanvas(&a);
    master.RemoveCanvas(&b);
    EXPECT_EQ(master.PositionState(), kAllAtEnd);
}

TEST_F(MasterFixture, FilmClosedDuringPlayIsNotStepped) {
    auto closing = std::make_unique<CountingFilm>(30);
    CountingFilm staying(30);
    master.AddCanvas(closing.get());
    master.AddCanvas(&staying);
    onFrame = [&] {
        if (frames == 2) {
            master.RemoveCanvas(closing.get());
            closing.reset();
        }
        if (frames == 5)
            master.Stop();
    };
    master.Play(TFilmMove::Forward);
    EXPECT_EQ(staying.Step(), 5);
}
