#pragma once

#include <QString>

namespace kinetra {

// A path read from a file, a command line or a socket with every "\" turned into "/".
QString FromAnySeparators(const QString& path);

// `relative` inside the installation folder `instDir`, which may end with a separator or not; an
// empty `instDir` leaves the path relative. Separators come out as "/".
QString InInstallFolder(const QString& instDir, const QString& relative);

// The path of `name` in `folder`: the exact name when it exists, otherwise the first entry of the
// folder whose name equals it without regard to case, otherwise the exact name (which then does
// not exist). For file names a format fixes.
QString FindFileIgnoringCase(const QString& folder, const QString& name);

} // namespace kinetra
