#pragma once

#include "assessment/MouldAssessment.h"
#include "assessment/ThresholdEvents.h"
#include "film/ElementCourse.h"
#include "tools/ExportToAskedPath.h"
#include "tools/FormMouldRisk.h"

#include <QWidget>

#include <functional>

class QChartView;
class QLabel;
class QPushButton;
class QTableWidget;

namespace kinetra {

// An assessment at one element of a film, with what the window shows about it.
struct MouldRiskResult {
    TElementCourse Course;
    MouldRiskChoice Choice;
    MouldAssessment Assessment;
    ThresholdEvents Events;
    QString FilmName;   // shown in the caption
    QString ExportBase; // the film's path without extension; empty: no proposal
    bool SI = true;
    bool AbsoluteYears = false;

    // Evaluates the mould index, the ASHRAE criterion and the events of `course`.
    static MouldRiskResult Evaluate(TElementCourse course, const MouldRiskChoice& choice);
};

// The window of an assessment: the course of the mould index in a chart beside the element's
// temperature and relative humidity over a shared date axis (with the line M = 3), the highest
// index and its date, the verdict against M <= 3, the hours of the ASHRAE 160-2009 criterion and
// the threshold events in a table with their total; buttons export the assessment and the
// events. It holds its own copy of the result and outlives the film.
class TFormMouldResult : public QWidget {
    Q_OBJECT
public:
    explicit TFormMouldResult(MouldRiskResult result, QWidget* parent = nullptr);

    const MouldRiskResult& Result() const { return m_result; }

    // Set by the viewer.
    AskExportPathFunction AskExportPath;
    // Shows an error text. Set by the viewer.
    std::function<void(const QString&)> ShowError;

    // Asks for a file and writes the assessment file, or the event list, into it.
    void ExportAssessment();
    void ExportEvents();

    QLabel* MaximumLabel() const { return m_maximum; }
    QLabel* VerdictLabel() const { return m_verdict; }
    QLabel* AshraeLabel() const { return m_ashrae; }
    QLabel* TotalLabel() const { return m_total; }
    QTableWidget* EventTable() const { return m_table; }
    QChartView* Chart() const { return m_chart; }

private:
    QWidget* buildSummary();
    QWidget* buildChart();
    QWidget* buildEvents();
    void exportFile(const QString& title, const QString& suffix,
                    const std::function<QByteArray()>& bytes);

    MouldRiskResult m_result;
    QLabel* m_maximum = nullptr;
    QLabel* m_verdict = nullptr;
    QLabel* m_ashrae = nullptr;
    QLabel* m_total = nullptr;
    QTableWidget* m_table = nullptr;
    QChartView* m_chart = nullptr;
};

} // namespace kinetra
