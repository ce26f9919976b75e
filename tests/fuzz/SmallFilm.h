#pragma once

#include "writers/FIDWriter.h"

// A wall of two layers and three steps, for the targets that need a film to work on.
inline kinetra::FIDFilm SmallFuzzFilm() {
    kinetra::FIDFilm film;
    film.SetLayers({{QStringLiteral("Brick"), 24, 4, 1800, 0x003050C0},
                    {QStringLiteral("Insulation"), 8, 2, 60, 0x0060F0F0}});
    for (int s = 0; s < 3; ++s)
        film.AddStep(s, 10.0f + s, 20, 60);
    film.TotalHours = 2;
    film.StartDate = 36526;
    return film;
}
