#pragma once

#include <QString>

namespace kinetra {

// Every text of the film picture that is translated at run time passes through here, so that the
// film elements have one place where translation happens.
QString TranslateFilmText(const QString& text);

// Unit-system rows the film picture shows.
enum FilmUnitRow {
    kUnitRowThicknessCm = 16,
    kUnitRowHeatFlux = 21,
    kUnitRowMoistureFlux = 25,
};

// The unit label of a quantity-table row in SI or IP, optionally as "[" label "]".
QString FilmUnitLabel(int row, bool si, bool brackets);

// A curve unit label, reduced ("²" -> "^2" ...) when the machine setting asks for reduced units.
QString ReduceFilmUnitText(const QString& label);

} // namespace kinetra
