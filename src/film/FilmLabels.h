#pragma once

#include <QString>

namespace kinetra {

// Every text of the film picture that is translated at run time passes through here. Identity
// until the translation service is available to the film library; then this one function is
// switched to it.
QString TranslateFilmText(const QString& text);

// Unit-system rows the film picture shows.
enum FilmUnitRow {
    kUnitRowThicknessCm = 16,
    kUnitRowHeatFlux = 21,
    kUnitRowMoistureFlux = 25,
};

// The unit label of a quantity-table row in SI or IP, optionally as "[" label "]" with translated
// brackets. Only the rows the film picture uses are known here ("???" otherwise); this is the one
// place to switch to the shared unit system.
QString FilmUnitLabel(int row, bool si, bool brackets);

// Curve unit labels pass through ReduceFilmUnitText; it only rewrites "²", "³" and "°" when the
// machine setting for reduced units was switched on with SetFilmReducedUnits.
void SetFilmReducedUnits(bool reduced);
QString ReduceFilmUnitText(const QString& label);

} // namespace kinetra
