#pragma once

#include <QString>

namespace kinetra {

// The program version as four decimal numbers "a.b.c.d".
QString VersionText();

} // namespace kinetra
