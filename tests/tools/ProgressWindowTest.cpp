/*
 * Checks how progress values become bar positions and how the progress window lives through an
 * operation. ShowProgress opens the window and fixes its range, SetProgress moves the bar, and
 * CloseProgress removes the window. Cancelling by button or close box only raises a flag, which
 * the running operation has to query.
 */
#include "tools/ProgressWindow.h"
#include "tools/FormProgress.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace kinetra;

TEST(ProgressPosition, SixtiethsRoundedHalfToEven) {
    // A value is multiplied by 60 and rounded, with halves going to the even neighbour: 1.5 / 60
    // gives 1.5 and so 2, but 2.5 / 60 gives 2.5 and also 2. Values too large for an int stop at
    // its maximum.
    const struct {
        double value;
        int position;
    } cases[] = {{1.5, 90},     {0.5 / 60, 0},  {1.5 / 60, 2},
                 {2.5 / 60, 2}, {-0.5 / 60, 0}, {1e300, 2147483647}};
    for (const auto& c : cases)
        EXPECT_EQ(ProgressPosition(c.value), c.position) << c.value;
}

TEST(ProgressWindow, OneWindowKeepsItsRangeAndCancelOnlyAsks) {
    TProgressWindow progress;
    progress.ClearCancel();
    progress.ShowProgress(10, 2);
    TFormProgress* window = progress.Window();
    ASSERT_NE(window, nullptr);
    progress.ShowProgress(100, 50);
    EXPECT_EQ(progress.Window(), window);
    // Still the range of the first call, 2 × 60 to 10 × 60; the second would have given 3000 to
    // 6000.
    EXPECT_EQ(window->Bar()->minimum(), 120);
    EXPECT_EQ(window->Bar()->maximum(), 600);
    progress.SetProgress(1.5 + 2);
    EXPECT_EQ(window->Bar()->value(), 210);

    window->CancelButton()->click();
    EXPECT_TRUE(progress.CancelRequested());
    EXPECT_EQ(progress.Window(), window); // open until the operation closes it
    progress.CloseProgress();
    EXPECT_EQ(progress.Window(), nullptr);
}

TEST(ProgressWindow, CloseBoxAsksToCancel) {
    TProgressWindow progress;
    progress.ShowProgress(1, 0);
    progress.Window()->close();
    EXPECT_TRUE(progress.CancelRequested());
    progress.CloseProgress();
}

// #30: the window names its task and period, shows the share done, and forgets the task when
// the operation closes it.
TEST(ProgressWindow, NamesItsTaskAndShowsAPercentage) {
    TProgressWindow progress;
    // The task is set before any window exists, so it has to be kept until ShowProgress opens one.
    progress.SetTask(QStringLiteral("Mean Up To 31.03.01 00:00, from 01.01.01 00:00"));
    progress.ShowProgress(10, 0);
    TFormProgress* window = progress.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Task()->text(),
              QStringLiteral("Mean Up To 31.03.01 00:00, from 01.01.01 00:00"));
    EXPECT_FALSE(window->Task()->isHidden());
    EXPECT_GE(window->width(), window->Task()->sizeHint().width());
    // 2.5 × 60 = 150 of 600 positions, hence 25 %.
    progress.SetProgress(2.5);
    EXPECT_EQ(window->Bar()->text(), QStringLiteral("25 %"));
    progress.CloseProgress();
    progress.ShowProgress(1, 0);
    EXPECT_TRUE(progress.Window()->Task()->isHidden());
    EXPECT_EQ(progress.Window()->size(), QSize(185, 74));
    progress.CloseProgress();
}
