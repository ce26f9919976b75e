#pragma once

#include "export/ExportProvenance.h"
#include "picture/CourseData.h"

#include <QDateTime>
#include <QDialog>

#include <functional>
#include <vector>

class QAction;
class QChart;
class QChartView;
class QMenu;
class QPrinter;
class QXYSeries;

namespace kinetra {

class TCourseChartView;

// The modal course window: the heat chart (temperature, dewpoint, measured temperature) above
// the moisture chart (water content, humidity on the right axis, layer mean, measured humidity),
// both over the course's dates, zoomed together, with export, clipboard, print and properties.
class TFormCourse : public QDialog {
    Q_OBJECT
public:
    // What the window asks of the user goes through here, so that tests never block.
    struct Dialogs {
        // A save dialog with overwrite prompt: title, filter ("text|patterns"), default suffix
        // and initial path; empty when cancelled.
        std::function<QString(const QString&, const QString&, const QString&, const QString&)>
            SaveFileName;
        // The print dialog; true when accepted.
        std::function<bool(QPrinter&)> AcceptPrint;
        std::function<void(const QString&)> ShowMessage;
        // The properties dialog of one chart, modal.
        std::function<void(QChart&)> EditChart;
        // Where the course came from, for the picture exports' metadata; unset: none. Throws
        // std::runtime_error naming the film when it cannot be read.
        std::function<TExportProvenance()> Provenance;
    };
    // Status texts: series title, date and value with unit; three empty texts off the points.
    using PointInfo = std::function<void(const QString&, const QString&, const QString&)>;

    TFormCourse(const TCourseData& course, Dialogs dialogs, PointInfo pointInfo,
                QWidget* parent = nullptr);

    QChartView& HeatView() const;
    QChartView& MoistureView() const;
    // A series of either chart by its object name ("Series1" ... "FastLineSeries5").
    QXYSeries* Series(const QString& name) const;
    QMenu& HeatMenu() const { return *m_ppmHeat; }
    QMenu& MoistureMenu() const { return *m_ppmMois; }
    // The window's client area as the picture export, the clipboard and the print take it.
    QImage Picture();

    void ExportCourse();
    void ExportPicture();
    void ExportPictureToClipboard();
    void Print();
    void EditProperties(bool moisture);
    // Keeps the two plot areas exactly under each other.
    void AlignCharts();
    // The status texts for a mouse position over a chart (view pixels).
    void ShowPointInfo(TCourseChartView& view, QPoint at);
    // The course of a film still being written grew (TCourseData::Extend): the new steps are
    // added to the curves; charts that showed the whole course show the whole course still.
    void AppendSteps(const TCourseData& course);

private:
    void createCharts();
    void createActions();
    void fillSeries();
    QMenu* createMenu(bool moisture);
    void zoomed(TCourseChartView& source, bool reset);
    QString unitOf(const QXYSeries& series) const;

    TCourseData m_course;
    Dialogs m_dialogs;
    PointInfo m_pointInfo;
    TCourseChartView* m_crtHeat = nullptr;
    TCourseChartView* m_crtMois = nullptr;
    QMenu* m_ppmHeat = nullptr;
    QMenu* m_ppmMois = nullptr;
    // Film dates of each series' points, by series.
    std::vector<std::pair<const QXYSeries*, std::vector<double>>> m_dates;
    int m_baseMargin = 0;  // a chart's own left and right margin
    QDateTime m_fullStart; // the whole course on the date axes
    QDateTime m_fullEnd;
};

} // namespace kinetra
