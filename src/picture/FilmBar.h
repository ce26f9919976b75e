#pragma once

#include "picture/FilmVisualElement.h"

#include <QFontMetrics>
#include <QImage>
#include <QRect>

#include <cstdint>
#include <utility>
#include <vector>

class QPainter;

namespace kinetra {

class TFilmCanvas;

// Which boundary condition a bar shows.
enum class TFilmBarKind {
    Radiation, // short-wave radiation beside the heat graph
    Rain,      // rain beside the moisture graph, logarithmic scale
    LongWave,  // long-wave radiation of result-folder films, in the rain bar's place
};

// Icon states of a bar.
enum FilmBarIcon : std::uint8_t {
    kBarIconClear = 0,
    kBarIconActive = 1,
    kBarIconSnow = 2,
    kBarIconNone = 0xff, // nothing drawn yet since the last frame (a relayout wiped it)
};

// A boundary-condition bar left of a profile graph: a scale with tick labels, a coloured column
// for the step's value and a weather icon at its top. The canvas lays it out (Top, Height, Left,
// Width, IconTop) and sets Visible from its display settings.
class TFilmBar : public TFilmVisualElement {
public:
    TFilmBar(TFilmCanvas* canvas, TFilmBarKind kind);

    TFilmCanvas* Canvas = nullptr; // not owned
    TFilmBarKind Kind = TFilmBarKind::Radiation;
    QString QuantityName;
    bool Visible = true;
    int Top = 0;             // top row of the column area
    int Height = 0;          // pixels
    int Left = 0;            // left column
    int Width = 0;           // pixels
    int IconTop = 0;         // top row of the icon and the unit label
    std::uint32_t Color = 0; // column fill, 0x00BBGGRR
    bool Logarithmic = false;
    QImage ActiveIcon; // sun, rain, or clear sky for long-wave radiation
    QImage SnowIcon;   // rain bar only
    QImage ClearIcon;
    int RecordIndex = 0; // slot of the value in the source's Values
    double Value = 0;    // display units
    std::uint8_t IconState = kBarIconClear;
    QString UnitText;
    double Maximum = 0;
    // Linear: distance between ticks. Logarithmic: bottom of the scale.
    double IncrementOrMinimum = 0;

    // Unit text and scale of the canvas's unit system.
    void SetScaleForUnits();
    // Outline, unit label and tick labels (when visible). The icon is drawn again with the next
    // value, as the frame comes with a wiped picture.
    void DrawFrame(QPainter& painter);
    // Column, grid lines and, when its state changed, the icon (when visible).
    void DrawValue(QPainter& painter);
    // Pixel row of a value; rows above Top for values above the maximum.
    int ValueToRow(double v) const;
    // Width of the widest tick label in `metrics`.
    int ScaleWidth(const QFontMetrics& metrics) const;
    // Where the icon goes, for the height of the per-step text.
    QRect IconRect(int textHeight) const;
    // The scale's tick values with their labels, bottom up; the maximum carries a ">".
    std::vector<std::pair<double, QString>> TickLabels() const;
    // The icon state a display value gives (clear, active or snow).
    std::uint8_t IconStateFor(double value) const;

    bool HitTest(int x, int y) const override;
    void DescribePoint(int x, int y, QString& caption, QString& positionText,
                       QString& valueText) override;

private:
    // Calls visit(v) for every tick value from the bottom up to the maximum; a scale that would
    // give an endless or huge walk stops early.
    template <typename Visit>
    void forEachTick(double first, bool includeMaximum, Visit visit) const;
    const QImage& iconFor(std::uint8_t state) const;
};

} // namespace kinetra
