#pragma once

#include <QDockWidget>
#include <QElapsedTimer>

#include <functional>

class QAction;
class QLabel;
class QSlider;
class QToolButton;

namespace kinetra {

class TFilmCanvas;
class TFilmMaster;

// The film player's panel: reset, play and step in both directions, and the speed. It docks at
// the right (vertical buttons), at the top beside the tool bar (one row) or floats, and arranges
// its buttons for each. Buttons and the keys F4 to F8 send their Tag to HandleCommand.
class TFilmControl : public QDockWidget {
    Q_OBJECT
public:
    enum Layout : quint8 { kHorizontal = 0, kVertical = 1, kFloating = 2 };

    // The panel commands `master`, which must outlive it.
    explicit TFilmControl(TFilmMaster& master, QWidget* parent = nullptr);

    quint8 DockLayout = kFloating;
    bool AllowRelayout = true;

    QToolButton* spbBackward = nullptr;     // Tag 5
    QToolButton* spbForward = nullptr;      // Tag 8
    QToolButton* spbBackwardStep = nullptr; // Tag 6
    QToolButton* spbForwardStep = nullptr;  // Tag 7
    QToolButton* spbReset = nullptr;        // Tag 4
    QLabel* lblSpeed = nullptr;
    QSlider* trbSpeed = nullptr;
    // The time bar: the "Synchronise by Date" toggle, the time slider (film minutes from the
    // start of what it spans) and the date and time the films show.
    QToolButton* spbSync = nullptr;
    // "Follow": the active film shows each new step while a simulation writes it.
    QToolButton* spbFollow = nullptr;
    QSlider* trbTime = nullptr;
    QLabel* lblTime = nullptr;

    // The film of the active document window, which the time slider spans while the films are
    // not synchronised; unassigned or null: none.
    std::function<TFilmCanvas*()> ActiveCanvas;
    // The checkable "Synchronise by Date" command (the toggle's and the Window menu's); toggling
    // it switches the master.
    QAction* SyncAction() const { return m_syncAction; }
    // The checkable "Follow" command of the active film (the toggle's and the film's pop-up
    // menu's); whoever knows the films acts on its toggling.
    QAction* FollowAction() const { return m_followAction; }

    // Hints and the speed label from the film texts.
    void Translate();
    // While a film plays every command stops it; otherwise 4 reset, 5 play backward, 6 step
    // backward, 7 step forward, 8 play forward.
    void HandleCommand(int tag);
    void ArrangeButtons(int layout);
    void UpdateButtons(int positionState, int activity);
    // Re-arranges after a dock operation: at the right vertically, at the top in one row,
    // floating as a small window.
    void DockEnded(Qt::DockWidgetArea area, bool floating);

    // The time slider follows the films: its span, its position and (unless `throttled` and the
    // text changed less than a moment ago) the date and time. Cheap enough for every frame.
    void UpdateTimeSlider(bool throttled);
    // A date (days since 1899-12-30) in full: the locale's long date with a four-digit year and
    // the time on the 24-hour clock.
    static QString TimeText(double date);

    // The widget that holds the buttons (its size is the panel's size).
    QWidget* Panel() const { return m_panel; }
    // The widget that holds the toggle, the time slider and its text.
    QWidget* TimeBar() const { return m_timeBar; }
    static int Tag(const QWidget* button);

private:
    // What the time slider spans: dates in days since 1899-12-30, the step in hours.
    struct TimeSpan {
        bool valid = false;
        double start = 0;
        double end = 0;
        double current = 0;
        double stepHours = 1;
    };
    QToolButton* addButton(int tag);
    void buildTimeBar();
    void arrangeTimeBar(int layout, int v);
    void speedChanged(int position);
    TimeSpan timeSpan() const;
    // Where the time slider would draw its handle for `value` (pixels along the slider).
    int handlePixel(int value) const;
    // Moves the films to the slider's position, through the seek of "Jump To".
    void seekTime(int minutes);

    TFilmMaster& m_master;
    QWidget* m_panel = nullptr;
    QWidget* m_timeBar = nullptr;
    QAction* m_syncAction = nullptr;
    QAction* m_followAction = nullptr;
    double m_timeOrigin = 0; // the date of the slider's minimum
    QElapsedTimer m_textClock;
};

} // namespace kinetra
