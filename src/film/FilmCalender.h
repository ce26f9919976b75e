#pragma once

#include "film/FilmVisualElement.h"

namespace kinetra {

// Clock, date box and progress right of the graphs. The canvas reserves its column while it is
// visible; the clock itself is drawn by the calendar drawing that builds on this layout.
class TFilmCalender : public TFilmVisualElement {
public:
    TFilmCalender();

    bool Visible = true;
};

} // namespace kinetra
