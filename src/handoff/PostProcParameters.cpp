/*
 * Writes a pick as "key=value" strings and finds a value again by key. The TAVO-Bio hand-off looks
 * up "ElementIndex", "LayerName" and "Depth" this way, so the spellings on both sides must stay
 * equal.
 */
#include "handoff/PostProcParameters.h"

#include "common/NumberFormat.h"

namespace kinetra {

using namespace Qt::StringLiterals;

QStringList BuildPostProcParameters(const TPostProcPick& pick) {
    QStringList parameters{
        u"LayerName="_s + pick.LayerName,
        u"BulkDensity="_s + FormatGeneral(pick.BulkDensity, 5),
        u"ElementIndex="_s + QString::number(pick.PickStart),
        u"Depth="_s + FormatGeneral(pick.PickDepth, 4),
    };
    if (pick.Range && pick.PickEnd != pick.PickStart) {
        parameters << u"ElementIndex2="_s + QString::number(pick.PickEnd)
                   << u"Depth2="_s + FormatGeneral(pick.PickDepth2, 4);
    }
    return parameters;
}

std::optional<QString> ParameterValue(const QStringList& parameters, const QString& key) {
    for (const QString& line : parameters) {
        // Splits at the first "=", so "LayerName=A=B" yields "A=B"; a line without one is skipped.
        const qsizetype equals = line.indexOf(u'=');
        if (equals >= 0 && QStringView(line).left(equals) == key)
            return line.mid(equals + 1);
    }
    return std::nullopt;
}

} // namespace kinetra
