/*
 * Gives drawable elements neutral defaults, so a derived class overrides only what it needs:
 * status texts or hit testing.
 */
#include "picture/FilmVisualElement.h"

namespace kinetra {

void TFilmVisualElement::DescribePoint(int, int, QString& caption, QString& positionText,
                                       QString& valueText) {
    caption = Caption;
    positionText.clear();
    valueText.clear();
}

bool TFilmVisualElement::HitTest(int, int) const {
    return false;
}

} // namespace kinetra
