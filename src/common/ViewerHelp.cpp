/*
 * Keeps the viewer's command-line help as data and lays it out as plain text. TheViewerHelp builds
 * the record on its first call and returns the same object from then on; ViewerHelpText formats
 * that record, so a change of wording belongs in the data.
 */
#include "common/ViewerHelp.h"

namespace kinetra {

const ViewerHelp& TheViewerHelp() {
    // A local static is initialised once, even with several threads calling. The options are
    // printed in the order given here.
    static const ViewerHelp help{
        QStringLiteral("[FILM...] [/CaseID=ID] [/Action=open|newdata|closed] [/NOMUTEX]"),
        QStringLiteral("Kinetra shows films of one-dimensional heat-and-moisture simulations of "
                       "building components: per stored time step the temperature, water content "
                       "and humidity of every element across the layers, the fluxes at the layer "
                       "interfaces and the climate on both sides, animated and played together. "
                       "One viewer runs per user: a second start hands its command line to the "
                       "running one and ends. The jobs that need no display are kinetra-cli's."),
        {
            {QStringLiteral("FILM..."),
             QStringLiteral("films to open: .fid and .fex files, .tmp exports, a .dat table of a "
                            "result folder")},
            {QStringLiteral("/CaseID=ID"),
             QStringLiteral("the case the films belong to, for the simulation program that "
                            "started the viewer")},
            {QStringLiteral("/Action=open|newdata|closed"),
             QStringLiteral("open the films (default), or close the window of the case "
                            "(newdata, closed)")},
            {QStringLiteral("/NOMUTEX"),
             QStringLiteral("start a viewer of its own even when one runs already")},
            {QStringLiteral("--help, -h"), QStringLiteral("print this help")},
            {QStringLiteral("--version"), QStringLiteral("print the version a.b.c.d")},
        },
    };
    return help;
}

QString ViewerHelpText() {
    const ViewerHelp& help = TheViewerHelp();
    // Both texts go into one arg call, which replaces in a single pass, so a "%1" inside the usage
    // would not be filled by the summary.
    QString text = QStringLiteral("usage: kinetra %1\n\n%2\n\n").arg(help.usage, help.summary);
    // Names are padded to 28 characters and not cut: "/Action=open|newdata|closed" has 27 and just
    // fits, while a longer one would push its description out of the column.
    for (const auto& [name, what] : help.options)
        text += QStringLiteral("  %1  %2\n").arg(name.leftJustified(28), what);
    return text;
}

} // namespace kinetra
