#pragma once

#include "demo/DemoFilms.h"

namespace kinetra {

// "Demo Climate.epw": a year of the demo climate as a weather file, for `kinetra-cli climate`.
QString DemoClimateFileName();

// Writes it into `folder` (which exists) from 1 January, hourly. Throws std::runtime_error
// naming the file when it cannot be written.
DemoFilm WriteDemoClimateFile(const QString& folder);

} // namespace kinetra
