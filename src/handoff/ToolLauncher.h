#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kinetra {

// Starts a result-analysis program detached, with its arguments passed as they are: no shell
// ever sees them, so blanks, quotes, "&" or "$(...)" in paths run nothing. Returns the message
// to show when `program` is not an executable file or does not start; empty when started.
std::optional<QString> StartTool(const QString& program, const QStringList& arguments);

} // namespace kinetra
