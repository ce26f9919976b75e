/*
 * Sets a flux strip's caption once, at construction, and combines its own visibility with its
 * curve's.
 */
#include "film/FilmFlux.h"

#include "film/FilmKurve.h"
#include "film/FilmLabels.h"

namespace kinetra {

TFilmFlux::TFilmFlux(TFilmKurve* curve, bool heat, bool condensate)
    : Curve(curve)
    , Heat(heat) {
    // Heat is tested first, so `condensate` has no effect on a heat strip.
    if (heat)
        Caption = TranslateFilmText(QStringLiteral("Heat Flux"));
    else if (condensate)
        Caption = TranslateFilmText(QStringLiteral("Condesate Layer"));
    else
        Caption = TranslateFilmText(QStringLiteral("Moisture Flux"));
}

bool TFilmFlux::Shown() const {
    // A strip without a curve counts as hidden.
    return Visible && Curve && Curve->Visible;
}

} // namespace kinetra
