#pragma once

#include "film/FilmVisualElement.h"

namespace kinetra {

// A boundary-condition bar left of a profile graph. The canvas lays it out; its frame, scale,
// value and icon are drawn by the bar drawing that builds on this layout.
class TFilmBar : public TFilmVisualElement {
public:
    explicit TFilmBar(const QString& quantityName);

    QString QuantityName;
    bool Visible = true;
    int Top = 0;     // top row of the column area
    int Height = 0;  // pixels
    int Left = 0;    // left column
    int Width = 0;   // pixels
    int IconTop = 0; // top row of the icon and the unit label
};

} // namespace kinetra
