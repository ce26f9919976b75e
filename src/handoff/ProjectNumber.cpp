/*
 * Parses a trimmed number text and accepts it within inclusive limits.
 */
#include "handoff/ProjectNumber.h"

#include "common/NumberFormat.h"

namespace kinetra {

std::optional<double> ReadProjectNumber(const QString& text, double minimum, double maximum) {
    const QString trimmed = text.trimmed();
    if (trimmed.endsWith(u'e', Qt::CaseInsensitive))
        return std::nullopt;
    const std::optional<double> value = ParseNumber(trimmed);
    // The negated range test also rejects NaN, for which both comparisons are false.
    if (!value || !(*value >= minimum && *value <= maximum))
        return std::nullopt;
    return value;
}

} // namespace kinetra
