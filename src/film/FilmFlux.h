#pragma once

#include "film/FilmVisualElement.h"

namespace kinetra {

class TFilmKurve;

// The flux strip above a profile graph. The canvas lays it out (Top, Height) and decides whether it
// is shown; its arrows are drawn by the strip drawing that builds on this layout.
class TFilmFlux : public TFilmVisualElement {
public:
    // `curve` owns the strip; `condensate` for the moisture strip of a result-folder film.
    TFilmFlux(TFilmKurve* curve, bool heat, bool condensate);

    TFilmKurve* Curve = nullptr; // not owned
    bool Heat = true;            // heat flux, else moisture flux or condensate layer
    int Top = 0;                 // pixel row
    int Height = 0;              // pixels; 0 when not shown
    QString UnitText;
    bool Visible = true;
    bool Logarithmic = false;
    bool GlobalMaximum = false;

    // Visible and its curve visible.
    bool Shown() const;
};

} // namespace kinetra
