/*
 * Builds the text exports of an assessment and of threshold events in memory, then writes finished
 * bytes to disk as a separate step. Both builders collect their heading lines first and pass
 * values and units through the same small helpers, so a converted number and the unit above it
 * follow the same `si` choice. The text is encoded only once it is complete, and the caller hands
 * the result to WriteExportFile, so a failure while formatting leaves the disk untouched.
 */
#include "assessment/AssessmentFiles.h"

#include "common/FilmDateText.h"
#include "common/FilmDisplay.h"
#include "common/NumberFormat.h"
#include "common/OutputFile.h"
#include "common/TextCodec.h"

#include <QFileInfo>
#include <QLocale>

#include <cmath>
#include <stdexcept>

namespace kinetra {

namespace {

const QChar kTab = u'\t';

// A value that is not finite becomes empty text, so no "nan" reaches a file or a verdict line.
QString number(double value) {
    return std::isfinite(value) ? FormatGeneral(value, 5) : QString();
}

// Date and time of day as two columns.
QString dateColumns(TFilmDateText& dates, double date) {
    return dates.Date(date) + kTab + dates.ClockTime(date);
}

// number() appended after a tab.
void appendNumber(QString& text, double value, QChar separator) {
    // The tab goes in even when no number follows: an unassessed mean leaves an empty column and
    // the columns after it keep their places.
    text += kTab;
    if (std::isfinite(value))
        AppendGeneral(text, value, 5, separator);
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
    // A quantity without a case above is converted as a humidity.
    return kQuantityHumidity;
}

double shown(CourseQuantity quantity, bool si, double value) {
    return FilmToDisplay(displayType(quantity), si, false, value);
}

// Has to agree with displayType(): shown() converts the number, this labels it. A quantity that
// gains a converted IP value needs its unit here too, or it would carry the one from
// CourseQuantityUnit.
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

// The last line gets its line end as well, so rows can be appended to the result directly.
QString joined(const QStringList& lines) {
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

} // namespace

QString MouldVerdictText(const MouldAssessment& assessment) {
    return QStringLiteral("Mould index (M <= 3): ") +
           (assessment.Passed ? QStringLiteral("passed") : QStringLiteral("failed"));
}

QString Ashrae160Verdict(const Ashrae160& ashrae) {
    // Tested before Passed, which is also false when nothing was assessed: a course of 20 days has
    // no assessed hours and must not read as "failed".
    if (ashrae.AssessedHours <= 0)
        return QStringLiteral("not assessed");
    return ashrae.Passed ? QStringLiteral("passed") : QStringLiteral("failed");
}

QString Ashrae160VerdictText(const Ashrae160& ashrae) {
    // One arg() call with all four texts fills the places in a single pass, so inserted text is
    // not searched for further place markers.
    return QStringLiteral("ASHRAE 160 (met when no hour is flagged): %1, %2 h flagged of %3 h "
                          "assessed, %4 h not assessed (the first 30 days)")
        .arg(Ashrae160Verdict(ashrae), number(ashrae.Hours), number(ashrae.AssessedHours),
             number(ashrae.UnassessedHours));
}

// `assessment` must have been evaluated from the steps of this same `course`: the rows below index
// its vectors with the step number and do not check their sizes.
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
    // Two tabs follow "Time" because dateColumns() fills two columns, date and clock time; the
    // units line starts with two tabs for the same reason.
    lines << QStringLiteral("Time\t\t") + CourseQuantityName(t) + kTab + CourseQuantityName(rh) +
                 QStringLiteral("\tMould Index\t") + CourseQuantityName(t) + mean + kTab +
                 CourseQuantityName(rh) + mean;
    lines << QStringLiteral("\t\t") + bracketed(unitOf(t, si)) + kTab + bracketed(unitOf(rh, si)) +
                 QStringLiteral("\t[-]\t") + bracketed(unitOf(t, si)) + kTab +
                 bracketed(unitOf(rh, si));
    const std::vector<CourseStep>& steps = course.Steps();
    QString text = joined(lines);
    // About 60 characters a step.
    text.reserve(text.size() + qsizetype(steps.size()) * 64);
    TFilmDateText dates(absoluteYears);
    // Taken from the default locale once, then used for all numbers in the rows.
    const QChar separator = QLocale().decimalPoint().front();
    for (size_t k = 0; k < steps.size(); ++k) {
        text += dateColumns(dates, steps[k].Date);
        appendNumber(text, shown(t, si, steps[k].Temperature), separator);
        appendNumber(text, steps[k].RelativeHumidity, separator);
        appendNumber(text, assessment.Index[k], separator);
        appendNumber(text, shown(t, si, assessment.Ashrae.MeanTemperature[k]), separator);
        appendNumber(text, assessment.Ashrae.MeanHumidity[k], separator);
        text += QStringLiteral("\r\n");
    }
    return EncodeWindows1252(text);
}

// The threshold in the heading and the extreme of each event go through the same conversion, so
// they can be compared directly in the file.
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
    TFilmDateText dates(absoluteYears);
    for (const ThresholdEvent& event : events.Events)
        lines << dateColumns(dates, event.Start) + kTab + dateColumns(dates, event.End) + kTab +
                     number(event.Hours) + kTab + number(shown(q, si, event.Extreme));
    // Four tabs skip the rest of the start and end columns, which puts the total in the fifth
    // column, under the hours of the events.
    lines << QStringLiteral("Total\t\t\t\t") + number(events.TotalHours);
    return EncodeWindows1252(joined(lines));
}

void WriteExportFile(const QString& path, const QByteArray& bytes) {
    // Checked first so that a missing folder is reported as such; for "out/a.txt" the folder
    // tested is "out", made absolute.
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
        throw std::runtime_error(
            QStringLiteral("%1: the folder does not exist").arg(path).toStdString());
    // The writer reports failure by its return value and this text; callers here get an exception
    // instead.
    QString error;
    if (!OutputFile::write(path, bytes, error))
        throw std::runtime_error(error.toStdString());
}

} // namespace kinetra
