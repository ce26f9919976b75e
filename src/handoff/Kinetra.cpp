/*
 * Starts the program on the result film of the owner's current project, or reports that there are
 * no results when no project is set or its film is not available.
 */
#include "handoff/Kinetra.h"

#include "handoff/PostProcs.h"
#include "handoff/Project.h"

namespace kinetra {

using namespace Qt::StringLiterals;

TKinetra::TKinetra(TPostProcs& owner)
    : TPostProc(owner) {
    WindowClassName = u"TFormMainKinetra"_s;
    ExeName = owner.InstallRoot + u"TAVO5/kinetra"_s;
}

void TKinetra::Execute(int caseNumber, const QString& action, const std::optional<QStringList>&,
                       const QString&) {
    const TProject* project = Owner().CurrentProject;
    const QString film =
        project ? TResultFile::FileName(Owner().SaveFolder(), u'F', project->CaseNumber)
                : QString();
    // The null test must come first, because TimeStepRecords is read through the project pointer.
    if (!project || !TResultFile::Available(film, project->TimeStepRecords)) {
        Owner().ShowNoResults();
        return;
    }
    StartProgram(film, action, CaseID(caseNumber));
}

} // namespace kinetra
