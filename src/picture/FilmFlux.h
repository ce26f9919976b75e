#pragma once

#include "picture/FilmVisualElement.h"

#include <vector>

class QPainter;

namespace kinetra {

class TFilmKurve;

// The flux strip above a profile graph: one horizontal arrow per layer interface, pointing right
// for a positive and left for a negative flux, its length proportional to the flux (or to its
// logarithm over three decades). The heat strip belongs to the temperature curve, the moisture
// strip to the water-content curve (condensate-layer thickness for result-folder films).
class TFilmFlux : public TFilmVisualElement {
public:
    // `curve` owns the strip; `condensate` for the moisture strip of a result-folder film.
    TFilmFlux(TFilmKurve* curve, bool heat, bool condensate);

    int Top = 0;                 // pixel row
    int Height = 0;              // pixels; 0 when not shown
    TFilmKurve* Curve = nullptr; // not owned
    bool Heat = true;            // heat flux, else moisture flux or condensate layer
    int FirstIndex = 0;          // slot of interface 0's value in the source's Values
    int Count = 0;               // interfaces: layers + 1
    double Scale = 0;            // flux of the full arrow length, display units; 0: none yet
    int MaximumLength = 0;       // pixels
    std::vector<int> XPositions; // pixel column of each interface
    std::vector<double> Values;  // flux of each interface, display units
    QString UnitText;
    bool Visible = true;
    bool Logarithmic = false;
    bool GlobalMaximum = false; // scale from the film's largest flux, else from the step's

    // Visible and its curve visible.
    bool Shown() const;

    // Interfaces, their columns, the initial scale and the arrow length, from the canvas's
    // layout. Called by the curve's Reset.
    void Reset();
    // The step's fluxes (0 in the mean picture). Called by the curve's LoadStep.
    void LoadStep();
    // Arrows, frame lines and interface lines; the strip's rows are wiped first.
    void DrawStep(QPainter& painter);
    // Signed arrow length in pixels for one flux with the current scale.
    int ArrowLength(double value) const;

    bool HitTest(int x, int y) const override;
    void DescribePoint(int x, int y, QString& caption, QString& positionText,
                       QString& valueText) override;

private:
    int displayType() const;
};

} // namespace kinetra
