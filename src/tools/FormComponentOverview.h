#pragma once

#include "assessment/ComponentOverview.h"
#include "tools/ExportToAskedPath.h"

#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace kinetra {

// "Component Overview": the safety overview of one film in a window of its own. The numbers are
// computed on a worker thread from the film's file, with progress and Cancel in the window, so
// the viewer stays responsive; a changed mould class or an added element computes them again.
class TFormComponentOverview : public QWidget {
    Q_OBJECT
public:
    // The film opened from `path`, shown as `filmName`; dates as its pictures show them.
    TFormComponentOverview(const QString& path, const QString& filmName, bool absoluteYears,
                           TComponentOverview::Classes classes, QWidget* parent = nullptr);
    // Cancels a computation and waits for its thread.
    ~TFormComponentOverview() override;

    // Set by the viewer. A row was clicked: move the film to `date` (days since 1899-12-30 as
    // shown) and select `element`.
    std::function<void(int element, double date)> RowChosen;
    // The mould classes changed; the viewer keeps them for the film.
    std::function<void(const TComponentOverview::Classes&)> ClassesChanged;
    // Lets the user pick an element of the film; nullopt when none was picked.
    std::function<std::optional<int>()> PickElement;
    AskExportPathFunction AskExportPath;
    std::function<void(const QString&)> ShowError;

    // Starts computing (again); a running computation is cancelled first.
    void Compute();
    void Cancel();
    bool Computing() const { return m_worker.joinable(); }
    const std::vector<TPositionSummary>& Summaries() const { return m_summaries; }
    // The class of row `row` (its element keeps it).
    void SetRowClass(int row, MouldSensitivity sensitivity);
    void ChooseRow(int row);
    void AddElement();
    void ExportCsv();
    void ExportPdf();
    QTableWidget* Table() const { return m_table; }

signals:
    // A computation ended: finished, cancelled or failed.
    void ComputationEnded();

private:
    void startWorker();
    void workerEnded(std::uint64_t generation,
                     std::optional<std::vector<TPositionSummary>> summaries, QString error);
    void showProgress(std::uint64_t generation, int percent);
    void fillTable();
    void exportFile(const QString& title, const QString& filter, const QString& suffix,
                    const std::function<QByteArray()>& bytes);

    QString m_path;
    QString m_filmName;
    bool m_absoluteYears;
    TComponentOverview::Classes m_classes;
    std::vector<int> m_added;
    std::vector<TPositionSummary> m_summaries;

    std::thread m_worker;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    std::uint64_t m_generation = 0;
    bool m_again = false; // compute again once the running worker ended

    QLabel* m_state = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QTableWidget* m_table = nullptr;
    QPushButton* m_csvButton = nullptr;
    QPushButton* m_pdfButton = nullptr;
};

} // namespace kinetra
