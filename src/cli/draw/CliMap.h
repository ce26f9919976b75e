#pragma once

#include "common/ProgressSink.h"
#include "picture/TimeDepthMap.h"

namespace kinetra {

class TFilmDataSource;

// Builds the time-depth map of the film opened from `film`; CliError naming the film when it
// cannot be read or the period holds no step.
TTimeDepthMap BuildCliMap(TFilmDataSource& source, const TTimeDepthMapRequest& request,
                          const QString& film, TProgressSink& progress);

// Writes `map` of `source`, the film opened from `film` (or a difference), to `output` with its
// provenance; CliError naming the output when it cannot be written, or the film when it cannot be
// read for its checksum.
void WriteCliMap(const TTimeDepthMap& map, const TFilmDataSource& source, const QString& film,
                 bool absoluteYears, const QString& output);

} // namespace kinetra
