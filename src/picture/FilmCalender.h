#pragma once

#include "picture/FilmVisualElement.h"

#include <QFontMetrics>
#include <QPoint>
#include <QRect>

#include <array>
#include <cstdint>
#include <vector>

class QPainter;

namespace kinetra {

class TFilmCanvas;

// Clock, date box and progress bar right of the graphs: the disc is light by day, dark by night
// and red for a step with a convergence error. Hidden, the date and time go to the bottom-right
// corner of the picture instead (the averaged period after a mean).
class TFilmCalender : public TFilmVisualElement {
public:
    explicit TFilmCalender(TFilmCanvas* canvas);

    QPoint HourHandEnd;
    QPoint Centre;
    QPoint MinuteHandEnd;
    int Left = 0;   // left column of the clock disc
    int Top = 0;    // top row of the clock disc
    int Radius = 0; // r, pixels
    int RingWidth = 4;
    std::array<QPoint, 5> DateBox{}; // closed outline
    TFilmCanvas* Canvas = nullptr;   // not owned
    std::uint32_t RingPenColor = 0x000000;
    std::uint32_t DayColor = 0; // 0x00BBGGRR, set by the constructor
    std::uint32_t NightColor = 0;
    std::uint32_t RingColor = 0;
    std::uint32_t ProgressColor = 0;
    bool Visible = true;

    // Position and size from the canvas's layout; `textHeight` is the height of "0" in the
    // picture's font (the date box's height).
    void Layout(int textHeight);
    // The hour ring (when visible).
    void DrawFace(QPainter& painter);
    // Disc, hands, date and progress when visible; the corner text when hidden. Nothing for a
    // film without a current date.
    void DrawStep(QPainter& painter);
    // The point at `angle` (radians, 0 at twelve o'clock, clockwise) and `distance` pixels from
    // the centre.
    QPoint PointAt(double angle, double distance) const;
    // Day from 06:00 to 18:00 inclusive.
    static bool IsDay(double date);
    // Grey of the date of a film that waits for the common clock (films synchronised by date).
    static constexpr std::uint32_t kNotStartedColor = 0x00808080;
    // The translated mark of such a film.
    static QString NotStartedText();
    // The text the hidden calendar writes in the corner.
    QString CornerText() const;
    // Width in `metrics` of the widest date the box shows for the film's year setting.
    int DateWidth(const QFontMetrics& metrics) const;
    // Width of the date box inside its outline.
    int DateBoxWidth() const;
    // The disc and the progress bar (layout results): drawings no text may cover.
    std::vector<QRect> Areas() const;

    bool HitTest(int x, int y) const override;
    void DescribePoint(int x, int y, QString& caption, QString& positionText,
                       QString& valueText) override;

private:
    int boxLeft() const { return DateBox[0].x(); }
    int boxTop() const { return DateBox[0].y(); }
    int m_boxHeight = 0;
};

} // namespace kinetra
