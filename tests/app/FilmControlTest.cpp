/*
 * Tests a dockable playback panel against the film master it is built over. Speed and clock live
 * in the master: moving a slider writes to it, and the panel reads the state back when it is
 * re-arranged or when UpdateButtons is called. The first tests call the panel directly. The time
 * slider tests need that return path wired, so a fixture routes the master's OnPanelUpdate to
 * UpdateButtons, then sends real key presses and clicks and compares slider, clock and film
 * positions in minutes.
 */
#include "app/FilmControl.h"

#include "MemoryFilm.h"
#include "common/FilmCalendar.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmMaster.h"

#include <QAction>
#include <QLabel>
#include <QLocale>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <cmath>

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
    // Buttons sit on a grid of 33 pixels in the two upright layouts and 22 in the row. In the row,
    // Reset takes two cells (0 to 44) and the four others follow at 44, 66, 88 and 110, so the
    // buttons end at 132 of the panel's 202 pixels.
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
        // One control goes through all the layouts in turn, so geometry left over from the
        // previous layout would fail the next row.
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
        // The control is never shown in this test, so isVisible() would be false in each layout;
        // isVisibleTo() asks whether the label would appear if its parent did.
        EXPECT_EQ(control.lblSpeed->isVisibleTo(&control), c.label);
        EXPECT_EQ(control.windowTitle().isEmpty(), c.layout != TFilmControl::kFloating);
        // The time bar lies wholly inside the panel, beside or below the buttons, and its
        // controls inside it.
        const QRect bar = control.TimeBar()->geometry();
        EXPECT_TRUE(control.widget()->rect().contains(bar));
        EXPECT_FALSE(bar.intersects(control.Panel()->geometry()));
        // A child's geometry is in its parent's coordinates, so it is compared with the bar's size
        // placed at the origin, not with the bar's own position in the panel.
        for (const QWidget* child :
             {static_cast<QWidget*>(control.spbSync), static_cast<QWidget*>(control.trbTime),
              static_cast<QWidget*>(control.lblTime)})
            EXPECT_TRUE(QRect(QPoint(), bar.size()).contains(child->geometry()))
                << child->objectName().toStdString();
    }
    control.ArrangeButtons(TFilmControl::kVertical);
    // QRect::bottom() is top + height - 1, so adding 1 gives the first row below the label, where
    // the slider must start.
    const int labelBottom = control.lblSpeed->geometry().bottom() + 1;
    EXPECT_EQ(control.trbSpeed->geometry(), QRect(16, labelBottom, 38, 132));
    EXPECT_EQ(control.lblSpeed->pos(), QPoint(16, 99));
}

TEST(FilmControl, SpeedSurvivesRedockingAndVerticalBarsShowItReversed) {
    TFilmMaster master;
    master.Speed = 30;
    TFilmControl control(master);
    control.ArrangeButtons(TFilmControl::kVertical);
    // An upright slider holds 100 minus the speed, so speed 30 shows as 70; the row layout shows
    // the speed itself. Re-arranging must convert the slider value without writing the converted
    // number back as a new speed.
    EXPECT_EQ(control.trbSpeed->value(), 70);
    control.ArrangeButtons(TFilmControl::kHorizontal);
    EXPECT_EQ(control.trbSpeed->value(), 30);
    EXPECT_EQ(master.Speed, 30);
    control.trbSpeed->setValue(80);
    EXPECT_EQ(master.Speed, 80);
    control.ArrangeButtons(TFilmControl::kFloating);
    EXPECT_EQ(control.trbSpeed->value(), 20);
    // The conversion also applies when the user moves an upright slider: 10 on the slider becomes
    // speed 90.
    control.trbSpeed->setValue(10);
    EXPECT_EQ(master.Speed, 90);
    // Docking ends re-arrange only while allowed.
    control.DockEnded(Qt::TopDockWidgetArea, false);
    EXPECT_EQ(control.DockLayout, TFilmControl::kHorizontal);
    control.DockEnded(Qt::RightDockWidgetArea, false);
    EXPECT_EQ(control.DockLayout, TFilmControl::kVertical);
    // The layout is vertical from the call before, so a re-arrangement that ignored the flag would
    // show up as a changed DockLayout.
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
    // When idle, only the direction with no film left is disabled and Reset stays enabled. Playing
    // forward leaves just the Forward button enabled; playing backward disables all five yet still
    // shows Backward pressed. The rows share one control, so the second kAllAtStart row also
    // checks that buttons disabled by kBusy are enabled again.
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
        // This order must match the order of the enabled flags in Case.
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

namespace {

// A whole number is midnight, so adding 1 gives 2 January at 00:00.
constexpr double kJan1st2001 = 36892; // days since 1899-12-30

// An in-memory film with `steps` steps of `stepHours` from `start`, as the master moves it.
class ClockFilm : public TMasteredFilm {
public:
    // Step times are hours after start, so the last one is (steps - 1) * stepHours: 73 hourly
    // steps end at hour 72.
    ClockFilm(double start, double stepHours, int steps) {
        m_source.SetLayers({{QStringLiteral("Brick"), 10, 4}});
        for (int i = 0; i < steps; ++i)
            m_source.AddStep(i * stepHours);
        m_source.Open(start, (steps - 1) * stepHours);
    }
    void ShowStep(bool, TFilmMove move) override {
        if (move == TFilmMove::Forward)
            m_source.Next();
        else if (move == TFilmMove::Backward)
            m_source.Previous();
    }
    void ResetToStart() override { m_source.First(); }
    TFilmDataSource* FilmSource() override { return &m_source; }

private:
    test::MemoryFilm m_source;
};

// Sets the default locale for the lifetime of the object, so that expected date texts don't depend
// on the machine. The destructor sets the C locale, not whichever default was there before.
struct BritishLocale {
    BritishLocale() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    ~BritishLocale() { QLocale::setDefault(QLocale::c()); }
};

// The panel in one row, told of every change by its master, as the main window wires it.
struct TimeSliderFixture : ::testing::Test {
    TimeSliderFixture() {
        master.Sleep = [](int) {};
        master.ProcessEvents = [] {};
        master.OnPanelUpdate = [this](int position, int activity) {
            control.UpdateButtons(position, activity);
        };
        control.ArrangeButtons(TFilmControl::kHorizontal);
        control.show();
    }
    // The callback captures the fixture and uses control, which is destroyed before master.
    // Clearing it here, before any member goes, keeps a late notification from reaching a
    // destroyed panel.
    ~TimeSliderFixture() override { master.OnPanelUpdate = nullptr; }
    int minutesOfClock() {
        // The hours are a floating-point difference of dates, so the minutes are rounded;
        // truncation could turn 1439.9999 into 1439.
        return int(std::lround(FilmHoursBetween(master.ClockDate(), kJan1st2001) * 60));
    }
    void key(Qt::Key k) { QTest::keyClick(control.trbTime, k); }

    // Declaration order matters: the locale is set before the panel is built, and master is built
    // before control and outlives it.
    BritishLocale locale;
    TFilmMaster master;
    TFilmControl control{master};
};

} // namespace

TEST(FilmControl, TimeTextIsTheLongDateWithFourDigitYearAnd24HourTime) {
    const BritishLocale locale;
    EXPECT_EQ(TFilmControl::TimeText(EncodeDate({2026, 1, 1, 14, 5, 0, 0})),
              QStringLiteral("Thursday, 1 January 2026 14:05"));
    EXPECT_EQ(TFilmControl::TimeText(EncodeDate({2001, 12, 31, 0, 0, 0, 0})),
              QStringLiteral("Monday, 31 December 2001 00:00"));
}

TEST_F(TimeSliderFixture, SynchronisedSliderSpansTheFilmsDatesAndSeeksTheClock) { // #17
    // Together the films cover 1 to 4 January, 3 * 1440 = 4320 minutes. The slider's single step
    // comes from the finer film: a sixth of an hour is 10 minutes.
    ClockFilm hourly(kJan1st2001, 1, 73);                // 1 to 4 January, 00:00
    ClockFilm tenMinutes(kJan1st2001 + 1, 1.0 / 6, 145); // 2 January, 00:00 to 24:00
    master.AddCanvas(&hourly);
    master.AddCanvas(&tenMinutes);
    control.SyncAction()->setChecked(true);
    EXPECT_TRUE(master.SyncByDate());
    QSlider& slider = *control.trbTime;
    EXPECT_TRUE(slider.isEnabled());
    EXPECT_EQ(slider.minimum(), 0);
    EXPECT_EQ(slider.maximum(), 3 * 1440);
    EXPECT_EQ(slider.singleStep(), 10);
    EXPECT_EQ(slider.value(), 0);
    EXPECT_EQ(control.lblTime->text(), QStringLiteral("Monday, 1 January 2001 00:00"));

    // Page Up and Down move a day, Home and End to the ends; the films follow the clock.
    const struct {
        Qt::Key key;
        int minutes;
    } keys[] = {{Qt::Key_PageUp, 1440},
                {Qt::Key_PageUp, 2880},
                {Qt::Key_PageDown, 1440},
                {Qt::Key_End, 4320},
                {Qt::Key_Home, 0}};
    // Each key starts from where the last one left the slider: 0, 1440, 2880, back to 1440, then
    // the two ends.
    for (const auto& k : keys) {
        key(k.key);
        SCOPED_TRACE(k.minutes);
        EXPECT_EQ(slider.value(), k.minutes);
        EXPECT_EQ(minutesOfClock(), k.minutes);
    }
    key(Qt::Key_PageUp);
    // Minute 1440 is 2 January 00:00, the first step of the ten-minute film, whose own time is
    // therefore 0.
    EXPECT_EQ(tenMinutes.FilmSource()->Values[kSlotTime], 0.0f);
    EXPECT_EQ(control.lblTime->text(), QStringLiteral("Tuesday, 2 January 2001 00:00"));

    // A click on the groove goes there, not a page towards it.
    const QRect groove = slider.rect();
    QTest::mouseClick(&slider, Qt::LeftButton, {},
                      QPoint(groove.left() + groove.width() * 3 / 4, groove.center().y()));
    // Three quarters of 4320 is 3240; the tolerance allows for the handle's width and the pixel
    // rounding of the click.
    EXPECT_NEAR(slider.value(), 3240, 150);
    EXPECT_EQ(minutesOfClock(), slider.value());
    // The hourly film can only stand on whole hours, so it may differ from the clock by up to one.
    EXPECT_NEAR(hourly.FilmSource()->Values[kSlotTime], slider.value() / 60, 1);

    // Stepping moves the slider with the clock.
    master.ResetAll(true);
    // One step from the start moves the clock by the finer film's 10 minutes, although that film
    // only begins a day later.
    master.StepAll(TFilmMove::Forward);
    EXPECT_EQ(slider.value(), 10);
    // The master belongs to the fixture and outlives these local films, so they are taken out
    // before they are destroyed.
    master.RemoveCanvas(&hourly);
    master.RemoveCanvas(&tenMinutes);
}

TEST_F(TimeSliderFixture, UnsynchronisedSliderSpansTheActiveFilmAndJumpsIt) { // #17
    auto source = std::make_unique<test::MemoryFilm>();
    source->SetLayers({{QStringLiteral("Brick"), 10, 4}});
    // Half-hour steps 0 to 96 end at hour 48, which gives the slider 2 * 1440 minutes and a single
    // step of 30.
    for (int i = 0; i <= 96; ++i)
        source->AddStep(i * 0.5);
    source->Open(kJan1st2001, 48);
    TFilmCanvas canvas(std::move(source));
    canvas.Resize(400, 300);
    control.ActiveCanvas = [&canvas] { return &canvas; };
    // Setting ActiveCanvas does not by itself refresh the panel; the notification makes it ask for
    // the active film and set the slider's range.
    master.Notify(kIdle);
    QSlider& slider = *control.trbTime;
    EXPECT_EQ(slider.maximum(), 2 * 1440);
    EXPECT_EQ(slider.singleStep(), 30);
    key(Qt::Key_PageUp);
    EXPECT_EQ(canvas.Source->Values[kSlotTime], 24.0f);
    key(Qt::Key_End);
    EXPECT_TRUE(canvas.Source->AtLimit(false));
    // Right is pressed with the film already at its end, and Home must still bring it back to time
    // 0 afterwards.
    key(Qt::Key_Right);
    key(Qt::Key_Home);
    EXPECT_EQ(canvas.Source->Values[kSlotTime], 0.0f);
    // Without an active film there is nothing to span.
    control.ActiveCanvas = [] { return nullptr; };
    master.Notify(kIdle);
    EXPECT_FALSE(slider.isEnabled());
    EXPECT_TRUE(control.lblTime->text().isEmpty());
}
