#pragma once

#include "picture/FilmExtData.h"
#include "picture/FilmKurve.h"
#include "picture/FilmVisualElement.h"
#include "picture/YAxis.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QRect>

#include <memory>

class QPainter;

namespace kinetra {

class TFilmCanvas;

// A profile graph: the heat graph (index 0: temperature and dewpoint) or the moisture graph
// (index 1: water content and humidity), with its scales, its prepared background picture (white
// or the layer colours) and its labels.
class TFilmGraph : public TFilmVisualElement {
public:
    TFilmGraph(TFilmCanvas* canvas, int index);
    ~TFilmGraph() override;

    bool Visible = true;
    int Index = 0;
    TFilmCanvas* Canvas = nullptr; // not owned
    int Top = 0;                   // pixel row of the plot area
    int Height = 0;                // pixels
    QImage Background;             // PlotWidth × Height
    std::unique_ptr<TFilmKurve> FirstCurve;
    std::unique_ptr<TFilmKurve> SecondCurve;
    std::unique_ptr<TYAxis> LeftAxis;
    std::unique_ptr<TYAxis> RightAxis; // moisture graph only
    // Markers of the measured temperatures (heat graph) or humidities (moisture graph).
    std::unique_ptr<TFilmExtData> ExtData;
    bool ShowTraces = false;
    // Left columns of the rotated titles of the left and the right axis (layout results).
    int LeftTitleX = 0;
    int RightTitleX = 0;

    bool IsMoistureGraph() const { return Index == 1; }
    // The plot area: columns PlotLeft .. PlotLeft + PlotWidth - 1, rows Top .. Top + Height - 1.
    QRect ClipRect() const;

    // Rebuilds the background picture and resets both curves (new mean sums).
    void Prepare();
    // Puts the background on the plot area when visible and either forced or drawing without
    // traces: a copy of the prepared picture on the canvas's bitmap, drawn areas elsewhere.
    void DrawBackground(QPainter& painter, bool draw, bool force) const;
    // The rotated titles' columns, clear of the tick labels measured with `bold` (the layout's
    // font).
    void PlaceTitles(const QFontMetrics& bold);
    // How far the left title's column lies left of the plot, and the right one's right of it.
    int LeftTitleOffset(const QFontMetrics& bold) const;
    int RightTitleOffset(const QFontMetrics& bold) const;
    // Height of a rotated title's cell: three quarters of the layout's text, not below the
    // smallest readable text.
    int TitleCellHeight() const;
    void DrawLabels(QPainter& painter);
    void DrawStep(QPainter& painter);
    // The measured-data markers, outlined in their own colours when `trace`, else in black.
    void DrawExtData(QPainter& painter, bool trace) const;

    int ValueToY(bool rightAxis, double v) const;
    double YToValue(bool rightAxis, int y) const;

    bool HitTest(int x, int y) const override;
    void DescribePoint(int x, int y, QString& caption, QString& positionText,
                       QString& valueText) override;

private:
    const TYAxis& axis(bool right) const { return right && RightAxis ? *RightAxis : *LeftAxis; }
    // White plot area with the layer colours, its top left corner at (left, top).
    void paintLayers(QPainter& painter, int left, int top) const;
    void drawGrid(QPainter& painter) const;
    void drawLayerSeparators(QPainter& painter) const;
    void drawFrame(QPainter& painter) const;
    // Inside the plot's top left corner, while statistics bands or a mean are shown: what they
    // stand for and the period they cover.
    void drawPeriodLegend(QPainter& painter) const;
    // A film of differences: the line of zero on the left axis, and on the right one where its
    // zero lies elsewhere.
    void drawZeroLines(QPainter& painter) const;
    // Marker pixel of a measured value: depth in cm, value in °C or %.
    QPoint extDataPixel(double positionCm, double value) const;
    QFont titleFont(const QFont& layoutFont) const;
    void drawRotatedTitle(QPainter& painter, const TFilmKurve& curve, int x) const;
    void drawDimensionLine(QPainter& painter) const;
};

} // namespace kinetra
