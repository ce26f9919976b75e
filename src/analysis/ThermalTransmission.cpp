/*
 * Whatever the arguments, old hand-off files are deleted first, then the owner reports no results.
 */
#include "analysis/ThermalTransmission.h"

#include "analysis/PostProcs.h"

namespace kinetra {

void TThermalTransmission::Execute(int, const QString&, const std::optional<QStringList>&,
                                   const QString&) {
    DeleteHandOffFiles();
    Owner().ShowNoResults();
}

} // namespace kinetra
