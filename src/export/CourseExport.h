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

// The film path without its extension, named after the element ("/a/wall element 12") when
// there is one (0 or above); empty for a temporary film (".tmp").
QString DefaultCourseBaseName(const QString& filmPath, int element);
// DefaultCourseBaseName with the extension ".asc".
QString DefaultCourseFileName(const QString& filmPath, int element);

} // namespace kinetra
