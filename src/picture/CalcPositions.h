#pragma once

#include "film/FilmLayer.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>

#include <vector>

namespace kinetra {

// Text measuring for the label placement, so that placement can be computed with the canvas's
// font or with fixed widths.
class TTextMeasure {
public:
    virtual ~TTextMeasure() = default;
    virtual int TextWidth(const QString& text) const = 0;
    virtual int TextHeight(const QString& text) const = 0;
};

// Measures with a font, as the canvas draws.
class TFontTextMeasure : public TTextMeasure {
public:
    explicit TFontTextMeasure(const QFont& font)
        : m_metrics(font) {}
    int TextWidth(const QString& text) const override { return m_metrics.horizontalAdvance(text); }
    int TextHeight(const QString&) const override { return m_metrics.height(); }

private:
    QFontMetrics m_metrics;
};

// One placed label: left pixel column, row offset in pixels below the label row, text.
struct TLayerLabel {
    int X = 0;
    int Y = 0;
    QString Text;
};

struct TLayerNamePlacement {
    std::vector<TLayerLabel> Labels; // one per layer; empty text for a layer outside the x range
    int Rows = 0;                    // rows used
};

// Layer names under the plot (left column `left`, `width` pixels, `rightMargin` pixels to the
// canvas's right edge) on at most `maxRows` rows, over the visible range xMin..xMax in cm. Names
// are cut before "(" and ","; names that cannot be placed are shortened with "...".
TLayerNamePlacement PlaceLayerNames(int left, int width, int rightMargin, int maxRows,
                                    const std::vector<TFilmLayer>& layers, double xMax, double xMin,
                                    const TTextMeasure& measure);

// Thickness numbers (3 significant digits) on one row, neighbours pushed apart. The range is in
// display units; the layer thicknesses (cm) are divided by `unitDivisor` (1 for cm, 2.54 for in).
std::vector<TLayerLabel> PlaceThicknessLabels(int left, int width, int rightMargin,
                                              double unitDivisor,
                                              const std::vector<TFilmLayer>& layers, double xMax,
                                              double xMin, const TTextMeasure& measure);

} // namespace kinetra
