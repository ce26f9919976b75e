#pragma once

#include "handoff/PostProc.h"

namespace kinetra {

struct TProject;

// The thermal-transmission program (description ID_1): six channels of the current calculation
// project's time-step results and the component's R-values. In the viewer there is no project,
// so it only clears its old hand-off files and reports that there are no results.
class TThermalTransmission : public TPostProc {
public:
    using TPostProc::TPostProc;
    // The program's case ID carries the project's case number; the description's carries
    // `caseNumber`.
    void Execute(int caseNumber, const QString& action,
                 const std::optional<QStringList>& parameters,
                 const QString& filmFileName) override;

protected:
    QString FilePrefix() const override { return QStringLiteral("ThermalTransmission_"); }

private:
    QStringList describe(const TProject& project, int caseNumber) const;
};

} // namespace kinetra
