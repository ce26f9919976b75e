#include "app/FilmControl.h"

#include "picture/FilmMaster.h"

#include <QLabel>
#include <QSlider>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace kinetra;

TEST(FilmControl, ArrangeButtonsPlacesEveryControl) {
    TFilmMaster master;
    TFilmControl control(master);
    struct Expected {
        int layout;
        QRect backward, forward, backwardStep, forwardStep, reset;
        QSize panel;
        Qt::Orientation orientation;
        bool label;
    };
    const Expected cases[] = {
        {TFilmControl::kVertical,
         {0, 0, 33, 33},
         {33, 0, 33, 33},
         {0, 33, 33, 33},
         {33, 33, 33, 33},
         {0, 66, 66, 33},
         {66, 264},
         Qt::Vertical,
         true},
        {TFilmControl::kFloating,
         {0, 0, 33, 33},
         {33, 0, 33, 33},
         {0, 33, 33, 33},
         {33, 33, 33, 33},
         {0, 66, 66, 33},
         {66 + 33, 99},
         Qt::Vertical,
         true},
        {TFilmControl::kHorizontal,
         {44, 0, 22, 22},
         {110, 0, 22, 22},
         {66, 0, 22, 22},
         {88, 0, 22, 22},
         {0, 0, 44, 22},
         {6 * 22 + 66 + 4, 22},
         Qt::Horizontal,
         false},
    };
    for (const Expected& c : cases) {
        control.ArrangeButtons(c.layout);
        SCOPED_TRACE(c.layout);
        EXPECT_EQ(control.DockLayout, c.layout);
        EXPECT_EQ(control.spbBackward->geometry(), c.backward);
        EXPECT_EQ(control.spbForward->geometry(), c.forward);
        EXPECT_EQ(control.spbBackwardStep->geometry(), c.backwardStep);
        EXPECT_EQ(control.spbForwardStep->geometry(), c.forwardStep);
        EXPECT_EQ(control.spbReset->geometry(), c.reset);
        EXPECT_EQ(control.Panel()->size(), c.panel);
        EXPECT_EQ(control.trbSpeed->orientation(), c.orientation);
        EXPECT_EQ(control.lblSpeed->isVisibleTo(&control), c.label);
        EXPECT_EQ(control.windowTitle().isEmpty(), c.layout != TFilmControl::kFloating);
    }
    control.ArrangeButtons(TFilmControl::kVertical);
    const int labelBottom = control.lblSpeed->geometry().bottom() + 1;
    EXPECT_EQ(control.trbSpeed->geometry(), QRect(16, labelBottom, 38, 132));
    EXPECT_EQ(control.lblSpeed->pos(), QPoint(16, 99));
}

TEST(FilmControl, SpeedSurvivesRedockingAndVerticalBarsShowItReversed) {
    TFilmMaster master;
    master.Speed = 30;
    TFilmControl control(master);
    control.ArrangeButtons(TFilmControl::kVertical);
    EXPECT_EQ(control.trbSpeed->value(), 70);
    control.ArrangeButtons(TFilmControl::kHorizontal);
    EXPECT_EQ(control.trbSpeed->value(), 30);
    EXPECT_EQ(master.Speed, 30);
    control.trbSpeed->setValue(80);
    EXPECT_EQ(master.Speed, 80);
    control.ArrangeButtons(TFilmControl::kFloating);
    EXPECT_EQ(control.trbSpeed->value(), 20);
    control.trbSpeed->setValue(10);
    EXPECT_EQ(master.Speed, 90);
    // Docking ends re-arrange only while allowed.
    control.DockEnded(Qt::TopDockWidgetArea, false);
    EXPECT_EQ(control.DockLayout, TFilmControl::kHorizontal);
    control.DockEnded(Qt::RightDockWidgetArea, false);
    EXPECT_EQ(control.DockLayout, TFilmControl::kVertical);
    control.AllowRelayout = false;
    control.DockEnded(Qt::NoDockWidgetArea, true);
    EXPECT_EQ(control.DockLayout, TFilmControl::kVertical);
}

TEST(FilmControl, UpdateButtonsEnablesAndPressesByActivity) {
    TFilmMaster master;
    TFilmControl control(master);
    // Forward, ForwardStep, Backward, BackwardStep, Reset enabled; Forward, Backward pressed.
    struct Case {
        int position, activity;
        bool enabled[5];
        bool pressedForward, pressedBackward;
    };
    const Case cases[] = {
        {kAllAtEnd, kIdle, {false, false, true, true, true}, false, false},
        {kAllAtStart, kIdle, {true, true, false, false, true}, false, false},
        {kPositionBetween, kIdle, {true, true, true, true, true}, false, false},
        {kPositionBetween, kPlayingForward, {true, false, false, false, false}, true, false},
        {kPositionBetween, kBusy, {false, false, false, false, false}, false, false},
        {kAllAtStart, kIdle, {true, true, false, false, true}, false, false},
        {kPositionBetween, kPlayingBackward, {false, false, false, false, false}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << "/" << c.activity);
        control.UpdateButtons(c.position, c.activity);
        QToolButton* buttons[5] = {control.spbForward, control.spbForwardStep, control.spbBackward,
                                   control.spbBackwardStep, control.spbReset};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(buttons[i]->isEnabled(), c.enabled[i]) << i;
        EXPECT_EQ(control.spbForward->isChecked(), c.pressedForward);
        EXPECT_EQ(control.spbBackward->isChecked(), c.pressedBackward);
    }
}

TEST(FilmControl, HintsComeFromTheFilmTexts) {
    TFilmMaster master;
    TFilmControl control(master);
    EXPECT_EQ(control.spbForwardStep->toolTip(), QStringLiteral("Step Forward (F7)"));
    EXPECT_EQ(control.spbForwardStep->statusTip(), QStringLiteral("Show the next Timestep"));
    EXPECT_EQ(TFilmControl::Tag(control.spbReset), 4);
    EXPECT_EQ(control.lblSpeed->text(), QStringLiteral("Speed"));
}
