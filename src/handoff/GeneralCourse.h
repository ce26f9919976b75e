#pragma once

#include "handoff/PostProc.h"

namespace kinetra {

// A general-course program (descriptions ID_50 ... ID_199): the time and the width-weighted
// means of temperature, relative humidity (as a fraction) and water content over a picked
// range of elements through the whole film. Needs the parameters of a pick.
class TGeneralCourse : public TPostProc {
public:
    using TPostProc::TPostProc;
    void Execute(int caseNumber, const QString& action,
                 const std::optional<QStringList>& parameters,
                 const QString& filmFileName) override;

protected:
    QString FilePrefix() const override { return QStringLiteral("GeneralCourse_"); }
    bool ReadsAreaSelection() const override { return true; }

private:
    QStringList describe(const THandOffFilm& film, int caseNumber,
                         const QStringList& parameters) const;
};

} // namespace kinetra
