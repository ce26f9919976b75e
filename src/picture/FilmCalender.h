#pragma once

#include "picture/FilmVisualElement.h"

#include <QFont>
#include <QFontMetrics>
#include <QPoint>
#include <QRect>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

class QPainter;

namespace kinetra {

class TFilmCanvas;

// A 24-hour clock, date box and progress bar right of the graphs: the disc is light by day, dark
// by night and red for a step with a convergence error. The date box holds the date and time in
// full, on two lines, in a font that grows with the picture. Hidden, the date and time go to the
// bottom-right corner of the picture instead (the averaged period after a mean).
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

    QFont DateFont; // of the date box and the corner text; set by Layout

    // Position and size from the canvas's layout; the date box holds two lines of `dateFont`.
    void Layout(const QFont& dateFont);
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
    // The translated marks of such a film, before its start and after its end.
    static QString NotStartedText();
    static QString EndedText();
    // The text the hidden calendar writes in the corner.
    QString CornerText() const;
    // The two lines of the date box: date and time; a period's two ends; or the mark of a film
    // waiting for the common clock and the date it waits at.
    QStringList DateLines() const;
    // Width in `metrics` of the widest line the date box can show.
    static int DateWidth(const QFontMetrics& metrics);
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
    int barHeight() const { return m_lineHeight / 2; }
    // A waiting film's mark ("not started", "ended"); empty for one that follows the clock.
    QString waitingMark() const;
    void drawHourNumerals(QPainter& painter, std::uint32_t color) const;
    int m_lineHeight = 0;
    int m_boxHeight = 0;
};

} // namespace kinetra
