#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace kinetra {

// One film written by WriteDemoFilms: its path and a line that says what it shows.
struct DemoFilm {
    QString path;
    QString description;
};

// Names of what WriteDemoFilms writes into a folder: film files, their companion files (measured
// data, layer colours, display settings) and the result folder.
QStringList DemoFilmNames();

// Writes the demo films into `folder` (created when missing), overwriting only files of the
// names above: the two-year wall film, a short film with a step that carries convergence
// figures, a membrane result folder and two film exports of the wall. The FID films and the
// result folder get display settings (".kfg", loaded by the viewer with the film) whose
// water-content scale fits the film; the exports carry theirs in their parameter block. Needs
// a QGuiApplication (the settings are those of a film picture). Throws std::runtime_error with a
// text that names the file when something cannot be written.
std::vector<DemoFilm> WriteDemoFilms(const QString& folder);

// A variant of the demo wall for a parameter study: the insulation's thickness (cm, 8 in the
// demo), the mean indoor relative humidity (%, 50 in the demo; the seasonal swing stays) and
// the months of hourly steps from 1 October 2001.
struct DemoWallVariant {
    double insulationCm = 8;
    double indoorHumidity = 50;
    int months = 24;
};

// Writes the variant as a FID film at `path`. Throws std::runtime_error with a text that names
// the file when it cannot be written.
DemoFilm WriteDemoWallVariant(const QString& path, const DemoWallVariant& variant);

} // namespace kinetra
