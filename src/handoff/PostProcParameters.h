#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kinetra {

// What a pick on a film canvas delivered, as the parameter list of a result-analysis tool needs
// it.
struct TPostProcPick {
    QString LayerName;
    double BulkDensity = 0; // kg/m³
    int PickStart = -2;     // element indices
    int PickEnd = -2;
    double PickDepth = 0; // m from the exterior surface
    double PickDepth2 = 0;
    bool Range = false; // a range pick rather than one position
};

// "LayerName", "BulkDensity", "ElementIndex", "Depth" and, for a range over more than one
// element, "ElementIndex2" and "Depth2", each as "key=value"; numbers with the locale's decimal
// separator.
QStringList BuildPostProcParameters(const TPostProcPick& pick);

// The value of the first "key=value" line of that key (compared exactly); empty when none.
std::optional<QString> ParameterValue(const QStringList& parameters, const QString& key);

} // namespace kinetra
