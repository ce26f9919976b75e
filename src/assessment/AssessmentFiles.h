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

// One line per step: date, time, temperature, relative humidity, mould index and the two 30-day
// means.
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
