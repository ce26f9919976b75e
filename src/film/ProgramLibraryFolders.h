#pragma once

#include <QString>
#include <QStringList>

namespace kinetra {

// Folder, relative to the program's bin folder, where an installation keeps the run-time
// libraries ("prefix/bin/../lib/kinetra"); CMake installs them there.
inline constexpr char16_t kInstalledLibraryFolder[] = u"../lib/kinetra";

// The folders where the program looks for its own run-time libraries, in order: beside the
// program, the installation's library folder (../lib/kinetra) and the build tree's (../lib).
// `programFolder` empty means the folder of the running program (none without a
// QCoreApplication: the list is then empty). Paths are cleaned; folders need not exist.
QStringList ProgramLibraryFolders(const QString& programFolder = {});

} // namespace kinetra
