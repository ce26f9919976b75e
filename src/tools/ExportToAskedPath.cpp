/*
 * Asks for a path, then produces the bytes and writes them, sending an exception's text to a
 * callback.
 */
#include "tools/ExportToAskedPath.h"

#include "assessment/AssessmentFiles.h"
#include "common/PropTrans.h"

#include <exception>

namespace kinetra {

void ExportToAskedPath(const AskExportPathFunction& ask,
                       const std::function<void(const QString&)>& showError, const QString& title,
                       const QString& filter, const QString& suffix, const QString& proposal,
                       const std::function<QByteArray()>& bytes) {
    if (!ask)
        return;
    const QString path = ask(title, TranslateFilter(filter), suffix, proposal);
    if (path.isEmpty())
        return;
    try {
        // bytes() runs inside the try and before the write begins, so a failure while producing
        // the data is reported too and no write starts.
        WriteExportFile(path, bytes());
    } catch (const std::exception& e) {
        if (showError)
            showError(QString::fromUtf8(e.what()));
    }
}

} // namespace kinetra
