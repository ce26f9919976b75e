#include "export/CourseExport.h"

#include "common/FilmDateText.h"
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

#include <stdexcept>

namespace kinetra {

namespace {

QString meanName(const TCourseData& course) {
    return course.WaterContentCurve.Name + u' ' + TranslateFilmText(QStringLiteral("(Mean)"));
}

} // namespace

QByteArray CourseFileBytes(const TCourseData& course) {
    const QChar tab = u'\t';
    const QChar separator = QLocale().decimalPoint().front();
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
    QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    // About 60 characters a step.
    text.reserve(text.size() + qsizetype(course.Times.size()) * 64);
    TFilmDateText dates(course.AbsoluteYears);
    for (size_t i = 0; i < course.Times.size(); ++i) {
        const double date = course.Times[i];
        text += dates.Date(date) + tab + dates.TimeOfDay(date);
        for (const std::vector<double>* values :
             {&course.Temperature, &course.Humidity, &course.WaterContent, &course.Dewpoint,
              &course.LayerMeanWaterContent}) {
            text += tab;
            AppendGeneral(text, i < values->size() ? (*values)[i] : 0.0, 5, separator);
        }
        text += QStringLiteral("\r\n");
    }
    return EncodeWindows1252(text);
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
