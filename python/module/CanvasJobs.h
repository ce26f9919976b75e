#pragma once

#include "QStringCaster.h"

#include <pybind11/pybind11.h>

#include <QString>

#include <optional>

namespace kinetra {

// What the film picture is drawn of and how.
struct PictureRequest {
    QString output; // .png, .bmp, .svg or .pdf
    std::optional<int> step;
    std::optional<double> date; // days since 1899-12-30, as shown
    std::optional<int> width;   // pixels; default: the settings file's, else 857 × 600
    std::optional<int> height;
    bool ip = false;
    std::optional<QString> kfg; // display settings
    int scale = 1;
};

// The jobs that need a film canvas, each on a canvas of its own that opens the film at `path`
// again. One at a time in the process; the GIL is released while they read and draw. Dates are
// those of the film.

// Per element statistics of the steps from `from` through the first at or after `to` (days since
// 1899-12-30, as shown): minimum, maximum, time-weighted mean, 5 % and 95 % of each quantity.
pybind11::dict FilmStatistics(const QString& path, bool absoluteYears, double from, double to,
                              bool ip);

// Writes the film picture, with its provenance, as the viewer draws it.
void RenderFilm(const QString& path, bool absoluteYears, const PictureRequest& request);

} // namespace kinetra
