#pragma once

#include <QDockWidget>

class QLabel;
class QSlider;
class QToolButton;

namespace kinetra {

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

    // The widget that holds the buttons (its size is the panel's size).
    QWidget* Panel() const { return m_panel; }
    static int Tag(const QWidget* button);

private:
    QToolButton* addButton(int tag);
    void speedChanged(int position);

    TFilmMaster& m_master;
    QWidget* m_panel = nullptr;
};

} // namespace kinetra
