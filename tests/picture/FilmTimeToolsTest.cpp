/*
 * Checks averaging a film up to a date, and jumping to a date, on small in-memory films whose
 * temperature rises one degree per hourly step, so that a mean tells which steps went into it. A
 * film is built and opened, then moves into a canvas; the call under test advances it while a
 * recording sink stores the progress reports and can ask for a cancel. The assertions then compare
 * the canvas's curve, the count and start of its mean, and the time slot of its source.
 */
#include "picture/FilmTimeTools.h"

#include "common/FilmCalendar.h"
#include "common/ProgressSink.h"
#include "film/FilmErrors.h"
#include "picture/FilmCanvas.h"

#include "MemoryFilm.h"

#include <gtest/gtest.h>

using namespace kinetra;
using kinetra::test::MemoryFilm;

namespace {

constexpr double kStart = 36892; // 2001-01-01 00:00

// Hourly steps 0..steps-1 with temperature 10 + step (°C), one layer of 4 elements.
std::unique_ptr<MemoryFilm> hourlyFilm(int steps) {
    auto film = std::make_unique<MemoryFilm>();
    film->SetLayers({{QStringLiteral("Brick"), 20, 4}});
    for (int s = 0; s < steps; ++s)
        film->AddStep(s, float(10 + s));
    film->Open(kStart, steps - 1);
    return film;
}

// A film whose reader fails when it reaches the step `failAt`.
class FailingFilm : public MemoryFilm {
public:
    // With the default 0 a Next() at position 0 would throw, so a test sets this before the film
    // is stepped.
    int failAt = 0;
    void Next() override {
        if (Position == failAt)
            throw EFilmFile(QStringLiteral("broken.fid: the file ends early"));
        MemoryFilm::Next();
    }
};

std::unique_ptr<TFilmCanvas> canvasOf(std::unique_ptr<MemoryFilm> film) {
    auto canvas = std::make_unique<TFilmCanvas>(std::move(film));
    canvas->Resize(400, 300);
    return canvas;
}

double shownTemperature(const TFilmCanvas& canvas) {
    return canvas.HeatGraph->FirstCurve->Values[0];
}

// Records the reports and cancels after a number of steps.
class RecordingProgress : public TProgressSink {
public:
    // Compared with the number of reports, so -1 never matches and the run is not cancelled.
    int cancelAfter = -1;
    double minimum = 0, maximum = 0;
    std::vector<double> values;
    bool cancelled = false, open = false;
    void ShowProgress(double max, double min) override {
        maximum = max;
        minimum = min;
        open = true;
    }
    void SetProgress(double value) override {
        values.push_back(value);
        if (int(values.size()) == cancelAfter)
            cancelled = true;
    }
    void CloseProgress() override { open = false; }
    bool CancelRequested() const override { return cancelled; }
    void ClearCancel() override { cancelled = false; }
};

double hoursAfterStart(double hours) {
    return AddFilmHours(hours, kStart);
}

} // namespace

TEST(MeanUpTo, TargetOnAStoredStepTakesTheNextStepToo) {
    auto canvas = canvasOf(hourlyFilm(10));
    canvas->ShowStep(true, TStepMove::Forward); // at hour 1
    RecordingProgress progress;
    ASSERT_TRUE(MeanUpToDate(*canvas, hoursAfterStart(4), progress));
    // Steps 1 to 5 averaged: 11..15 °C.
    EXPECT_EQ(canvas->MeanCount, 5);
    EXPECT_DOUBLE_EQ(shownTemperature(*canvas), 13.0);
    EXPECT_EQ(canvas->Source->Values[kSlotTime], 5.0f);
    EXPECT_DOUBLE_EQ(canvas->MeanStart, hoursAfterStart(1));
    EXPECT_EQ(progress.minimum, 1.0);
    EXPECT_EQ(progress.maximum, 4.0);
    // One report per step read after the starting one. The last, 5, lies past the maximum of 4
    // because the mean takes in the step after the target.
    EXPECT_EQ(progress.values, (std::vector<double>{2, 3, 4, 5}));
    EXPECT_FALSE(progress.open);
    EXPECT_FALSE(canvas->MeanMode);
}

TEST(MeanUpTo, EndOfFilmAndTargetsNotAfterTheStep) {
    auto canvas = canvasOf(hourlyFilm(6));
    RecordingProgress progress;
    ASSERT_TRUE(MeanUpToDate(*canvas, EndOfFilmDate, progress));
    EXPECT_EQ(canvas->MeanCount, 6);
    // Steps 0 to 5 hold 10..15 °C, and 75 / 6 = 12.5.
    EXPECT_DOUBLE_EQ(shownTemperature(*canvas), 12.5);
    EXPECT_TRUE(canvas->Source->AtLimit(false));

    auto other = canvasOf(hourlyFilm(6));
    other->ShowStep(true, TStepMove::Forward);
    // A target on the step shown, or half an hour before it, leaves nothing to average: the call
    // returns false and the film stays at hour 1.
    EXPECT_FALSE(MeanUpToDate(*other, hoursAfterStart(1), progress));
    EXPECT_FALSE(MeanUpToDate(*other, hoursAfterStart(0.5), progress));
    EXPECT_EQ(other->Source->Values[kSlotTime], 1.0f);
}

TEST(MeanUpTo, CancelShowsTheMeanGatheredSoFar) {
    auto canvas = canvasOf(hourlyFilm(100));
    RecordingProgress progress;
    progress.cancelAfter = 3;
    ASSERT_TRUE(MeanUpToDate(*canvas, hoursAfterStart(90), progress));
    // The third report, for step 3, sets the cancel; with the starting step that makes four, and
    // (10 + 11 + 12 + 13) / 4 = 11.5.
    EXPECT_EQ(canvas->MeanCount, 4);
    EXPECT_DOUBLE_EQ(shownTemperature(*canvas), 11.5);
    EXPECT_EQ(canvas->Source->Values[kSlotTime], 3.0f);
}

TEST(MeanUpTo, ReaderErrorPutsTheFilmBackAndPropagates) {
    auto film = std::make_unique<FailingFilm>();
    film->SetLayers({{QStringLiteral("Brick"), 20, 4}});
    for (int s = 0; s < 10; ++s)
        film->AddStep(s, float(10 + s));
    film->Open(kStart, 9);
    film->failAt = 6;
    auto canvas = canvasOf(std::move(film));
    canvas->ShowStep(true, TStepMove::Forward);
    canvas->ShowStep(true, TStepMove::Forward); // hour 2
    RecordingProgress progress;
    EXPECT_THROW(MeanUpToDate(*canvas, hoursAfterStart(8), progress), EFilmFile);
    EXPECT_FALSE(progress.open);
    // Back at hour 2, where the averaging began, with that step's own 12 °C instead of a partial
    // mean.
    EXPECT_EQ(canvas->Source->Values[kSlotTime], 2.0f);
    EXPECT_DOUBLE_EQ(shownTemperature(*canvas), 12.0);
    EXPECT_FALSE(canvas->MeanMode);
}

TEST(JumpTo, SeeksAndRelaysOutOnlyWhenTheDateIsMet) {
    auto canvas = canvasOf(hourlyFilm(10));
    ASSERT_TRUE(JumpToFilmDate(*canvas, hoursAfterStart(7)));
    EXPECT_DOUBLE_EQ(shownTemperature(*canvas), 17.0);
    EXPECT_DOUBLE_EQ(canvas->MeanStart, hoursAfterStart(7));
    // No step lies at 2.5 h, so the call returns false and the curves keep the 17 °C of hour 7.
    EXPECT_FALSE(JumpToFilmDate(*canvas, hoursAfterStart(2.5)));
    EXPECT_DOUBLE_EQ(shownTemperature(*canvas), 17.0);
}
