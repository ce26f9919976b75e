/*
 * Builds the texts of the module's exceptions, folding each message into a single line before it
 * reaches the standard exception base, and offers the check that film methods can make before they
 * touch a closed film.
 */
#include "ModuleErrors.h"

#include <QRegularExpression>

namespace kinetra {

namespace {

// Readers' messages may come in several lines.
std::string oneLine(const QString& text) {
    // Takes the blanks around a break along with it, so "cannot read\r\n  header" becomes "cannot
    // read header". Trimming first keeps a final line break from turning into a trailing space.
    static const QRegularExpression lineBreaks(QStringLiteral("\\s*[\\r\\n]+\\s*"));
    return text.trimmed().replace(lineBreaks, QStringLiteral(" ")).toStdString();
}

} // namespace

// The path is put in front only when the reason does not mention it already.
TFilmFault::TFilmFault(const QString& path, const QString& reason)
    : std::runtime_error(
          oneLine(reason.contains(path) ? reason : QStringLiteral("%1: %2").arg(path, reason))) {}

TOutputFault::TOutputFault(const QString& text)
    : std::runtime_error(oneLine(text)) {}

TArgumentFault::TArgumentFault(const QString& text)
    : std::invalid_argument(oneLine(text)) {}

void RequireOpen(bool open) {
    if (!open)
        throw TArgumentFault(QStringLiteral("I/O operation on a closed film"));
}

} // namespace kinetra
