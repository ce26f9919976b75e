#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace kinetra {

// Asks for an export file: title, filter ("text|patterns"), default suffix and the path to
// propose; empty when cancelled. Set by the viewer on the windows that export.
using AskExportPathFunction =
    std::function<QString(const QString&, const QString&, const QString&, const QString&)>;

// Asks through `ask` for a file and writes `bytes()` into it, whole or not at all; a write error
// goes to `showError`. Does nothing without `ask` or when the user cancels.
void ExportToAskedPath(const AskExportPathFunction& ask,
                       const std::function<void(const QString&)>& showError, const QString& title,
                       const QString& filter, const QString& suffix, const QString& proposal,
                       const std::function<QByteArray()>& bytes);

} // namespace kinetra
