/*
 * Launches an external program independently of this process and reports both a file that cannot
 * be run and a failed start with one message.
 */
#include "handoff/ToolLauncher.h"

#include "common/PropTrans.h"

#include <QFileInfo>
#include <QProcess>

namespace kinetra {

using namespace Qt::StringLiterals;

std::optional<QString> StartTool(const QString& program, const QStringList& arguments) {
    const QFileInfo info(program);
    if (info.isFile() && info.isExecutable()) {
        QProcess process;
        // The absolute path keeps a bare name from being searched for in PATH.
        process.setProgram(info.absoluteFilePath());
        process.setArguments(arguments);
        process.setStandardInputFile(QProcess::nullDevice());
        if (process.startDetached())
            return std::nullopt;
    }
    return FormatTranslated(u"Program: %s\"%s\" can not be started."_s, {u"\n"_s, program});
}

} // namespace kinetra
