#pragma once

#include "climate/ClimateSettings.h"
#include "climate/ClimateSource.h"

#include <memory>

namespace kinetra {

// The format code (ClimateFormat) of a file name, from its upper-cased extension.
int ClimateFormatOf(const QString& fileName);

// Opens a climate file with the reader of its format, positioned before the record that holds
// settings.CalculationStart. Throws EClimateError: "No Climate File selected" for an empty name,
// kind 3 for a missing file, "The type of the selected climate file is not supported" for an
// unknown extension, and the readers' own failures.
std::shared_ptr<IClimateSource> OpenClimateFile(const QString& fileName,
                                                const ClimateSettings& settings);

} // namespace kinetra
