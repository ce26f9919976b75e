#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace kinetra {

// The viewer's command line as `kinetra --help` prints it and its manual page describes it.
struct ViewerHelp {
    QString usage;                                    // the arguments after "kinetra"
    QString summary;                                  // what the program does
    std::vector<std::pair<QString, QString>> options; // argument as written, what it does
};
const ViewerHelp& TheViewerHelp();

// The text of `kinetra --help`.
QString ViewerHelpText();

} // namespace kinetra
