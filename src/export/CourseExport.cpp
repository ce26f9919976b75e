#include "export/CourseExport.h"

#include "common/AppendInParts.h"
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

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace kinetra {

namespace {

QString meanName(const TCourseData& course) {
    return course.WaterContentCurve.Name + u' ' + TranslateFilmText(QStringLiteral("(Mean)"));
}

// About 60 bytes a row, with room to spare.
constexpr qsizetype kRowBytes = 64;

// Appends the rows of steps [first, last) as bytes, each date and time text encoded once: the
// encoding goes character by character, so the rows are the same as their text encoded at the
// end.
void appendStepRows(const TCourseData& course, std::size_t first, std::size_t last, char separator,
                    QByteArray& bytes) {
    bytes.reserve(bytes.size() + qsizetype(last - first) * kRowBytes);
    TFilmDateText dates(course.AbsoluteYears);
    QString day;
    QByteArray dayBytes;
    std::vector<QByteArray> timeBytes(24 * 60); // per minute of the day
    for (std::size_t i = first; i < last; ++i) {
        const double date = course.Times[i];
        if (const QString& text = dates.Date(date); text != day) {
            day = text;
            dayBytes = EncodeWindows1252(day);
        }
        QByteArray& time = timeBytes[std::size_t(TFilmDateText::MinuteOfDay(date))];
        if (time.isEmpty())
            time = EncodeWindows1252(dates.TimeOfDay(date));
        bytes += dayBytes;
        bytes += '\t';
        bytes += time;
        for (const std::vector<double>* values :
             {&course.Temperature, &course.Humidity, &course.WaterContent, &course.Dewpoint,
              &course.LayerMeanWaterContent}) {
            char number[kGeneralTextChars];
            char* end = WriteGeneral(number, i < values->size() ? (*values)[i] : 0.0, 5);
            std::replace(number, end, '.', separator);
            bytes += '\t';
            bytes.append(number, end - number);
        }
        bytes += "\r\n";
    }
}

// Steps a processor writes at least: fewer are not worth a thread.
constexpr std::size_t kStepsPerPart = 10'000;

} // namespace

QByteArray CourseFileBytes(const TCourseData& course) {
    const QChar tab = u'\t';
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
    QByteArray bytes =
        EncodeWindows1252(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    const char separator = EncodeWindows1252(QString(QLocale().decimalPoint().front())).front();
    // Room for every row, so the parts join without a copy.
    bytes.reserve(bytes.size() + qsizetype(course.Times.size()) * kRowBytes);
    AppendInParts(bytes, course.Times.size(), kStepsPerPart,
                  [&](std::size_t first, std::size_t last, QByteArray& part) {
                      appendStepRows(course, first, last, separator, part);
                  });
    return bytes;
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
