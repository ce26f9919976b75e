/*
 * Registers the viewer's own program as a post-processor whose Execute ignores its arguments and
 * has the owner report no results.
 */
#include "analysis/Kinetra.h"

#include "analysis/PostProcs.h"

namespace kinetra {

using namespace Qt::StringLiterals;

TKinetra::TKinetra(TPostProcs& owner)
    : TPostProc(owner) {
    WindowClassName = u"TFormMainKinetra"_s;
    // InstallRoot is joined without a separator, so it has to end in one.
    ExeName = owner.InstallRoot + u"TAVO5/kinetra"_s;
}

void TKinetra::Execute(int, const QString&, const std::optional<QStringList>&, const QString&) {
    Owner().ShowNoResults();
}

} // namespace kinetra
