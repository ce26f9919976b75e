/*
 * Builds the bar's caption from a translated prefix and the quantity's name.
 */
#include "film/FilmBar.h"

#include "film/FilmLabels.h"

namespace kinetra {

TFilmBar::TFilmBar(const QString& quantityName)
    : QuantityName(quantityName) {
    Caption = TranslateFilmText(QStringLiteral("Boundary Cond. ")) + quantityName;
}

} // namespace kinetra
