#pragma once

#include "handoff/PostProc.h"

namespace kinetra {

// The viewer itself as the built-in entry 0 of the list, for the suite's programs that start it
// with the film ("F" result file) of the current calculation project. The viewer never opens a
// project, so there it only reports that there are no results.
class TKinetra : public TPostProc {
public:
    explicit TKinetra(TPostProcs& owner);
    void Execute(int caseNumber, const QString& action,
                 const std::optional<QStringList>& parameters,
                 const QString& filmFileName) override;

protected:
    QString FilePrefix() const override { return {}; }
};

} // namespace kinetra
