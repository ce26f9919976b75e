#include "assessment/AssessmentFiles.h"

#include "common/FilmDisplay.h"
#include "common/NumberFormat.h"
#include "common/OutputFile.h"
#include "common/TextCodec.h"

#include <QFileInfo>

#include <cmath>
#include <stdexcept>

namespace kinetra {

namespace {

const QChar kTab = u'\t';

QString number(double value) {
    return std::isfinite(value) ? FormatGeneral(value, 5) : QString();
}

// Date and time of day as two columns.
QString dateColumns(double date, bool absoluteYears) {
    const int minutes = int(std::llround((date - std::floor(date)) * 24 * 60) % (24 * 60));
    return FormatFilmDate(date, absoluteYears) + kTab +
           QStringLiteral("%1:%2")
               .arg(minutes / 60, 2, 10, QChar(u'0'))
               .arg(minutes % 60, 2, 10, QChar(u'0'));
}

int displayType(CourseQuantity quantity) {
    switch (quantity) {
    case CourseQuantity::Temperature:
        return kQuantityTemperature;
    case CourseQuantity::RelativeHumidity:
        return kQuantityHumidity;
    case CourseQuantity::WaterContent:
        return kQuantityWaterContent;
    }
    return kQuantityHumidity;
}

double shown(CourseQuantity quantity, bool si, double value) {
    return FilmToDisplay(displayType(quantity), si, false, value);
}

QString unitOf(CourseQuantity quantity, bool si) {
    if (!si && quantity == CourseQuantity::Temperature)
        return QStringLiteral("°F");
    if (!si && quantity == CourseQuantity::WaterContent)
        return QStringLiteral("lb/ft³");
    return CourseQuantityUnit(quantity);
}

QString bracketed(const QString& unit) {
    return u'[' + unit + u']';
}

QString elementTitle(const TElementCourse& course, bool si) {
    return course.LayerName() + u' ' +
           FormatGeneral(FilmToDisplay(kQuantityLengthCm, si, false, course.CentreCm()), 4);
}

QByteArray fileBytes(const QStringList& lines) {
    return EncodeWindows1252(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

} // namespace

QString MouldVerdictText(const MouldAssessment& assessment) {
    return QStringLiteral("Mould index (M <= 3): ") +
           (assessment.Passed ? QStringLiteral("passed") : QStringLiteral("failed"));
}

QString Ashrae160Verdict(const Ashrae160& ashrae) {
    if (ashrae.AssessedHours <= 0)
        return QStringLiteral("not assessed");
    return ashrae.Passed ? QStringLiteral("passed") : QStringLiteral("failed");
}

QString Ashrae160VerdictText(const Ashrae160& ashrae) {
    return QStringLiteral("ASHRAE 160 (met when no hour is flagged): %1, %2 h flagged of %3 h "
                          "assessed, %4 h not assessed (the first 30 days)")
        .arg(Ashrae160Verdict(ashrae), number(ashrae.Hours), number(ashrae.AssessedHours),
             number(ashrae.UnassessedHours));
}

QByteArray AssessmentFileBytes(const TElementCourse& course, const MouldSettings& settings,
                               const MouldAssessment& assessment, bool si, bool absoluteYears) {
    const auto t = CourseQuantity::Temperature;
    const auto rh = CourseQuantity::RelativeHumidity;
    const QString mean = QStringLiteral(" (30-Day Mean)");
    QStringList lines;
    lines << QStringLiteral("TAVO Export Assessment");
    lines << elementTitle(course, si) + kTab + QStringLiteral("Growth: ") +
                 MouldSensitivityName(settings.SpeedClass) + kTab + QStringLiteral("Mmax: ") +
                 MouldSensitivityName(settings.MaximumClass) + kTab + QStringLiteral("Cmat: ") +
                 number(settings.DeclineFactor) + kTab + MouldVerdictText(assessment) + kTab +
                 Ashrae160VerdictText(assessment.Ashrae);
    lines << QStringLiteral("Time\t\t") + CourseQuantityName(t) + kTab + CourseQuantityName(rh) +
                 QStringLiteral("\tMould Index\t") + CourseQuantityName(t) + mean + kTab +
                 CourseQuantityName(rh) + mean;
    lines << QStringLiteral("\t\t") + bracketed(unitOf(t, si)) + kTab + bracketed(unitOf(rh, si)) +
                 QStringLiteral("\t[-]\t") + bracketed(unitOf(t, si)) + kTab +
                 bracketed(unitOf(rh, si));
    const std::vector<CourseStep>& steps = course.Steps();
    for (size_t k = 0; k < steps.size(); ++k)
        lines << dateColumns(steps[k].Date, absoluteYears) + kTab +
                     number(shown(t, si, steps[k].Temperature)) + kTab +
                     number(steps[k].RelativeHumidity) + kTab + number(assessment.Index[k]) + kTab +
                     number(shown(t, si, assessment.Ashrae.MeanTemperature[k])) + kTab +
                     number(assessment.Ashrae.MeanHumidity[k]);
    return fileBytes(lines);
}

QByteArray EventFileBytes(const TElementCourse& course, const ThresholdRule& rule,
                          const ThresholdEvents& events, bool si, bool absoluteYears) {
    const CourseQuantity q = rule.Quantity;
    QStringList lines;
    lines << QStringLiteral("TAVO Export Events");
    lines << elementTitle(course, si) + kTab + CourseQuantityName(q) +
                 (rule.Above ? QStringLiteral(" > ") : QStringLiteral(" < ")) +
                 number(shown(q, si, rule.Threshold)) + u' ' + unitOf(q, si) + kTab +
                 QStringLiteral("at least ") + number(rule.MinimumHours) + QStringLiteral(" h");
    lines << QStringLiteral("Start\t\tEnd\t\tHours\t") +
                 (rule.Above ? QStringLiteral("Maximum") : QStringLiteral("Minimum"));
    lines << QStringLiteral("\t\t\t\t[h]\t") + bracketed(unitOf(q, si));
    for (const ThresholdEvent& event : events.Events)
        lines << dateColumns(event.Start, absoluteYears) + kTab +
                     dateColumns(event.End, absoluteYears) + kTab + number(event.Hours) + kTab +
                     number(shown(q, si, event.Extreme));
    lines << QStringLiteral("Total\t\t\t\t") + number(events.TotalHours);
    return fileBytes(lines);
}

void WriteExportFile(const QString& path, const QByteArray& bytes) {
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
        throw std::runtime_error(
            QStringLiteral("%1: the folder does not exist").arg(path).toStdString());
    QString error;
    if (!OutputFile::write(path, bytes, error))
        throw std::runtime_error(error.toStdString());
}

} // namespace kinetra
