#pragma once

#include "handoff/PostProc.h"

namespace kinetra {

// The mould-growth program (description ID_2): the time, temperature and relative humidity (as
// a fraction) of one element through the whole film.
class TTAVOBio : public TPostProc {
public:
    using TPostProc::TPostProc;
    // Without parameters the element is the film's last one (the interior surface).
    void Execute(int caseNumber, const QString& action,
                 const std::optional<QStringList>& parameters,
                 const QString& filmFileName) override;

protected:
    QString FilePrefix() const override { return QStringLiteral("TAVO-Bio_"); }

private:
    QStringList describe(const THandOffFilm& film, int caseNumber,
                         const std::optional<QStringList>& parameters) const;
};

} // namespace kinetra
