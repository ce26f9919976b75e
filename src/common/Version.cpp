/*
 * Compiles the KINETRA_VERSION macro, a string literal, into the program.
 */
#include "common/Version.h"

namespace kinetra {

QString VersionText() {
    return QStringLiteral(KINETRA_VERSION);
}

} // namespace kinetra
