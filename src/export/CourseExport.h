#pragma once

#include <QByteArray>
#include <QString>

namespace kinetra {

class TCourseData;

// The course file: two title lines, the names and units of temperature, humidity, water
// content, dewpoint and the layer mean, then one line per slot of the course (date, time of day
// and the five values with 5 significant digits), tab-separated, Windows-1252 with CRLF.
QByteArray CourseFileBytes(const TCourseData& course);

// Writes CourseFileBytes to `path`, replacing an existing file only once the new one is
// complete. Throws std::runtime_error naming the file when it cannot be written.
void ExportCourse(const TCourseData& course, const QString& path);

// The film path with the extension ".asc"; empty for a temporary film (".tmp").
QString DefaultCourseFileName(const QString& filmPath);

} // namespace kinetra
