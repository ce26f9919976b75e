#pragma once

#include "analysis/PostProc.h"

namespace kinetra {

// The thermal-transmission program (description ID_1): it works on the time-step results of the
// current calculation project, which the viewer never opens, so here it only clears its old
// hand-off files and reports that there are no results.
class TThermalTransmission : public TPostProc {
public:
    using TPostProc::TPostProc;
    void Execute(int caseNumber, const QString& action,
                 const std::optional<QStringList>& parameters,
                 const QString& filmFileName) override;

protected:
    QString FilePrefix() const override { return QStringLiteral("ThermalTransmission_"); }
};

} // namespace kinetra
