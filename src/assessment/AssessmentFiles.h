#pragma once

#include "assessment/MouldAssessment.h"
#include "assessment/ThresholdEvents.h"
#include "film/ElementCourse.h"

#include <QByteArray>
#include <QString>

namespace kinetra {

// The text exports of an assessment: a fixed title line, the element and the settings, column
// names and bracketed units, then the data; tab-separated, numbers with 5 significant digits in
// display units (SI, or IP when `si` is false), dates as the film shows them, Windows-1252 with
// CRLF line ends.

// The verdicts as the files and the result window give them: "Mould index (M <= 3): passed" and
// the ASHRAE 160 hours with their own verdict and the hours not assessed.
QString MouldVerdictText(const MouldAssessment& assessment);
QString Ashrae160VerdictText(const Ashrae160& ashrae);
// "passed", "failed", or "not assessed" when no hour had 30 days behind it.
QString Ashrae160Verdict(const Ashrae160& ashrae);

// The settings line carries both verdicts; then one line per step: date, time, temperature,
// relative humidity, the mould index at that date and the means of the 30 days before it (empty
// for the first 30 days, which are not assessed).
QByteArray AssessmentFileBytes(const TElementCourse& course, const MouldSettings& settings,
                               const MouldAssessment& assessment, bool si, bool absoluteYears);

// One line per event: start, end, hours and extreme value; a last line with the total hours.
QByteArray EventFileBytes(const TElementCourse& course, const ThresholdRule& rule,
                          const ThresholdEvents& events, bool si, bool absoluteYears);

// Writes `bytes` to `path`, replacing an existing file only once the new one is complete. Throws
// std::runtime_error naming the file when it cannot be written or is a symbolic link; a previous
// file then stays.
void WriteExportFile(const QString& path, const QByteArray& bytes);

} // namespace kinetra
