#include "export/CourseExport.h"

#include "common/FilmDisplay.h"
#include "common/NumberFormat.h"
#include "common/OutputFile.h"
#include "common/TextCodec.h"
#include "picture/CourseData.h"
#include "picture/FilmLabels.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>
#include <QTime>

#include <cmath>
#include <stdexcept>

namespace kinetra {

namespace {

QString timeOfDay(double date) {
    const qint64 minutes = qint64(std::llround((date - std::floor(date)) * 24 * 60)) % (24 * 60);
    return QLocale().toString(QTime(int(minutes / 60), int(minutes % 60)), QLocale::ShortFormat);
}

QString meanName(const TCourseData& course) {
    return course.WaterContentCurve.Name + u' ' + TranslateFilmText(QStringLiteral("(Mean)"));
}

} // namespace

QByteArray CourseFileBytes(const TCourseData& course) {
    const QChar tab = u'\t';
    const auto number = [](const std::vector<double>& values, size_t i) {
        return FormatGeneral(i < values.size() ? values[i] : 0.0, 5);
    };
    QStringList lines;
    lines << QStringLiteral("TAVO Export Courses");
    lines << course.Title();
    lines << QStringLiteral("Time\t\t") + course.TemperatureCurve.Name + tab +
                 course.HumidityCurve.Name + tab + course.WaterContentCurve.Name + tab +
                 course.DewpointCurve.Name + tab + meanName(course);
    lines << QStringLiteral("\t\t") + course.TemperatureCurve.BracketedUnit + tab +
                 course.HumidityCurve.BracketedUnit + tab + course.WaterContentCurve.BracketedUnit +
                 tab + course.DewpointCurve.BracketedUnit + tab +
                 course.WaterContentCurve.BracketedUnit;
    for (size_t i = 0; i < course.Times.size(); ++i) {
        const double date = course.Times[i];
        lines << FormatFilmDate(date, course.AbsoluteYears) + tab + timeOfDay(date) + tab +
                     number(course.Temperature, i) + tab + number(course.Humidity, i) + tab +
                     number(course.WaterContent, i) + tab + number(course.Dewpoint, i) + tab +
                     number(course.LayerMeanWaterContent, i);
    }
    return EncodeWindows1252(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

void ExportCourse(const TCourseData& course, const QString& path) {
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
        throw std::runtime_error(
            QStringLiteral("%1: the folder does not exist").arg(path).toStdString());
    QString error;
    if (!OutputFile::write(path, CourseFileBytes(course), error))
        throw std::runtime_error(error.toStdString());
}

QString DefaultCourseBaseName(const QString& filmPath, int element) {
    const QFileInfo film(filmPath);
    if (filmPath.isEmpty() || film.suffix().toLower() == u"tmp")
        return {};
    QString name = film.completeBaseName();
    // Courses of several elements of one film get names of their own.
    if (element >= 0)
        name += QStringLiteral(" element %1").arg(element);
    return film.dir().filePath(name);
}

QString DefaultCourseFileName(const QString& filmPath, int element) {
    const QString base = DefaultCourseBaseName(filmPath, element);
    return base.isEmpty() ? base : base + QStringLiteral(".asc");
}

} // namespace kinetra
