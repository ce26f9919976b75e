/*
 * Shows a table of position summaries that a worker thread computes for a film. Compute starts a
 * run, or marks one to follow if one is going. The worker gets copies of the inputs and reports
 * through calls queued to the widget's thread, where the table and the members are changed. Each
 * run has a generation number, by which showProgress and workerEnded drop calls of another run.
 * workerEnded joins the thread, then starts the waiting run or refills the table from m_summaries.
 * Row clicks and exports read the last m_summaries.
 */
#include "tools/FormComponentOverview.h"

#include "common/FilmDisplay.h"
#include "common/PropTrans.h"
#include "common/WorkerProgress.h"
#include "export/TableReport.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace kinetra {

using namespace Qt::StringLiterals;

namespace {

// This column holds a combo box per row; a click in it must not move the film.
constexpr int kClassColumn = 1;
constexpr MouldSensitivity kClasses[] = {
    MouldSensitivity::VerySensitive, MouldSensitivity::Sensitive, MouldSensitivity::MediumResistant,
    MouldSensitivity::Resistant};

// Light backgrounds, so that the cell's word stays legible on each.
QColor markColour(OverviewMark mark) {
    switch (mark) {
    case OverviewMark::Good:
        return QColor(198, 239, 206);
    case OverviewMark::Caution:
        return QColor(255, 229, 153);
    case OverviewMark::Beyond:
        return QColor(255, 180, 180);
    case OverviewMark::None:
        break;
    }
    // An invalid colour stands for no mark; fillTable tests for it and leaves such a cell in the
    // table's own colours.
    return {};
}

} // namespace

TFormComponentOverview::TFormComponentOverview(const QString& path, const QString& filmName,
                                               bool absoluteYears,
                                               TComponentOverview::Classes classes, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_path(path)
    , m_filmName(filmName)
    , m_absoluteYears(absoluteYears)
    , m_classes(std::move(classes)) {
    setObjectName(u"FormComponentOverview"_s);
    setWindowTitle(TranslateText(u"Component Overview"_s) + u" - "_s + filmName);
    auto* layout = new QVBoxLayout(this);

    auto* progressLine = new QHBoxLayout;
    m_state = new QLabel(this);
    m_state->setWordWrap(true);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    m_cancelButton = new QPushButton(TranslateText(u"Cancel"_s), this);
    connect(m_cancelButton, &QPushButton::clicked, this, &TFormComponentOverview::Cancel);
    progressLine->addWidget(m_state, 1);
    progressLine->addWidget(m_progress);
    progressLine->addWidget(m_cancelButton);
    layout->addLayout(progressLine);

    m_table = new QTableWidget(this);
    const QStringList headers = TComponentOverview::Headers();
    m_table->setColumnCount(int(headers.size()));
    QStringList translated;
    for (const QString& header : headers)
        translated << TranslateText(header);
    m_table->setHorizontalHeaderLabels(translated);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setToolTip(TranslateText(u"Click a row to move the film to its worst date"_s));
    connect(m_table, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column != kClassColumn)
            ChooseRow(row);
    });
    layout->addWidget(m_table, 1);

    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(TranslateText(u"Add Element..."_s), this);
    connect(add, &QPushButton::clicked, this, &TFormComponentOverview::AddElement);
    m_csvButton = new QPushButton(TranslateText(u"Export CSV..."_s), this);
    connect(m_csvButton, &QPushButton::clicked, this, &TFormComponentOverview::ExportCsv);
    m_pdfButton = new QPushButton(TranslateText(u"Export PDF..."_s), this);
    connect(m_pdfButton, &QPushButton::clicked, this, &TFormComponentOverview::ExportPdf);
    auto* close = new QPushButton(TranslateText(u"Close"_s), this);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(add);
    buttons->addStretch(1);
    buttons->addWidget(m_csvButton);
    buttons->addWidget(m_pdfButton);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    resize(1500, 460);
}

// The worker posts to this object, so it has to end before the members go; destroying a
// std::thread that is still joinable would also terminate the program. Setting the flag first asks
// the run to stop early, which shortens the wait in join. m_cancel is null when nothing was ever
// computed.
TFormComponentOverview::~TFormComponentOverview() {
    if (m_cancel)
        m_cancel->store(true);
    if (m_worker.joinable())
        m_worker.join();
}

void TFormComponentOverview::Compute() {
    if (Computing()) {
        // The running worker has the old inputs, so it is asked to stop and workerEnded starts the
        // next run. Several calls during one run lead to a single restart, which takes the inputs
        // as they are then.
        m_again = true;
        m_cancel->store(true);
        return;
    }
    startWorker();
}

void TFormComponentOverview::Cancel() {
    // Drops a waiting restart too; otherwise workerEnded would start computing again right after
    // the cancel.
    m_again = false;
    if (m_cancel)
        m_cancel->store(true);
}

// Needs m_worker to be not joinable, since assigning to a joinable std::thread terminates the
// program. Compute comes here only when no run is going, workerEnded only after its join.
void TFormComponentOverview::startWorker() {
    m_again = false;
    const std::uint64_t generation = ++m_generation;
    // A new flag for each run: the previous one may still be set from a cancel and would stop this
    // run at once.
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    m_state->setText(TranslateText(u"Computing over the whole film..."_s));
    m_progress->setValue(0);
    m_progress->show();
    m_cancelButton->show();
    m_csvButton->setEnabled(false);
    m_pdfButton->setEnabled(false);
    // The computation runs on the worker's thread, where widgets must not be touched, so the
    // percentage is queued to the widget's thread together with the run's number.
    auto progress = std::make_shared<TWorkerProgress>(m_cancel, [this, generation](int percent) {
        QMetaObject::invokeMethod(
            this, [this, generation, percent] { showProgress(generation, percent); },
            Qt::QueuedConnection);
    });
    // Path, classes and added elements are captured as copies, because the user can change
    // m_classes and m_added while the run goes on.
    m_worker = std::thread([this, generation, progress, path = m_path, absolute = m_absoluteYears,
                            added = m_added, classes = m_classes] {
        // Stays empty when the run was cancelled or failed, which is different from a vector
        // without entries: that is a finished run that found no position.
        std::optional<std::vector<TPositionSummary>> summaries;
        QString error;
        // An exception that left the thread function would terminate the program, so its text
        // travels to workerEnded instead.
        try {
            summaries = TComponentOverview::Compute(path, absolute, added, classes, *progress);
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        // Posted as the thread's last step, so the join in workerEnded has next to nothing to wait
        // for.
        QMetaObject::invokeMethod(
            this,
            [this, generation, summaries = std::move(summaries), error] {
                workerEnded(generation, summaries, error);
            },
            Qt::QueuedConnection);
    });
}

void TFormComponentOverview::showProgress(std::uint64_t generation, int percent) {
    if (generation == m_generation)
        m_progress->setValue(percent);
}

void TFormComponentOverview::workerEnded(std::uint64_t generation,
                                         std::optional<std::vector<TPositionSummary>> summaries,
                                         QString error) {
    if (generation != m_generation)
        return;
    // Needed although the work is done: a finished thread stays joinable until it is joined, and
    // startWorker below assigns a new one.
    m_worker.join();
    // The result belongs to outdated inputs and is dropped, even if it was completed.
    // ComputationEnded is not emitted for such a run, only for the one after which no restart is
    // waiting.
    if (m_again) {
        startWorker();
        return;
    }
    m_progress->hide();
    m_cancelButton->hide();
    // An error or a cancel leaves m_summaries and the table as they were.
    if (!error.isEmpty()) {
        m_state->setText(error);
        if (ShowError)
            ShowError(error);
    } else if (!summaries) {
        m_state->setText(TranslateText(u"Cancelled: the table shows the last numbers computed."_s));
    } else {
        m_summaries = std::move(*summaries);
        m_state->setText(
            m_summaries.empty()
                ? TranslateText(u"The component has no layer boundary: add an element."_s)
                : TranslateText(u"Click a row to move the film to its worst date."_s));
        fillTable();
    }
    // Judged by the numbers at hand, not by how this run ended: after a cancelled second run the
    // results of the first can still be exported.
    m_csvButton->setEnabled(!m_summaries.empty());
    m_pdfButton->setEnabled(!m_summaries.empty());
    emit ComputationEnded();
}

void TFormComponentOverview::fillTable() {
    m_table->clearContents();
    m_table->setRowCount(int(m_summaries.size()));
    // Table row and index in m_summaries are the same number. ChooseRow and SetRowClass rely on
    // it, so sorting the table by itself would make them pick the wrong position.
    for (int row = 0; row < int(m_summaries.size()); ++row) {
        const TPositionSummary& summary = m_summaries[std::size_t(row)];
        const std::vector<TOverviewCell> cells = TComponentOverview::Cells(summary);
        for (int column = 0; column < int(cells.size()); ++column) {
            const TOverviewCell& cell = cells[std::size_t(column)];
            auto* item = new QTableWidgetItem(cell.Text);
            if (const QColor colour = markColour(cell.Mark); colour.isValid()) {
                item->setBackground(colour);
                // The backgrounds are light, so the text is set to black; a dark theme's light
                // text would be hard to read on them.
                item->setForeground(Qt::black);
            }
            m_table->setItem(row, column, item);
        }
        auto* choice = new QComboBox(m_table);
        for (MouldSensitivity sensitivity : kClasses)
            choice->addItem(MouldSensitivityName(sensitivity), int(sensitivity));
        // A class that is not in kClasses gives index -1 and leaves the box without a selection.
        choice->setCurrentIndex(choice->findData(int(summary.Position.Mould.SpeedClass)));
        // activated comes from the user's choice alone, so the setCurrentIndex above starts no
        // computation. The handler only launches a run; the refill arrives later as a queued call
        // and does not replace this box while its signal is being handled.
        connect(choice, &QComboBox::activated, this, [this, row, choice](int index) {
            SetRowClass(row, MouldSensitivity(choice->itemData(index).toInt()));
        });
        m_table->setCellWidget(row, kClassColumn, choice);
    }
    m_table->resizeColumnsToContents();
    m_table->resizeRowsToContents();
}

void TFormComponentOverview::SetRowClass(int row, MouldSensitivity sensitivity) {
    if (row < 0 || row >= int(m_summaries.size()))
        return;
    // Kept by element rather than by row, so the choice still applies when a new run returns other
    // rows.
    m_classes[m_summaries[std::size_t(row)].Position.Element] = sensitivity;
    if (ClassesChanged)
        ClassesChanged(m_classes);
    Compute();
}

void TFormComponentOverview::ChooseRow(int row) {
    // Calling an empty std::function throws, so a click without a RowChosen handler is ignored
    // here.
    if (row < 0 || row >= int(m_summaries.size()) || !RowChosen)
        return;
    const TPositionSummary& summary = m_summaries[std::size_t(row)];
    RowChosen(summary.Position.Element, TComponentOverview::WorstDate(summary));
}

void TFormComponentOverview::AddElement() {
    // Without a PickElement handler this ends like a cancelled pick. An element added before is
    // skipped: with 12 and 40 in m_added, picking 40 again starts no run.
    const std::optional<int> element = PickElement ? PickElement() : std::nullopt;
    if (!element || std::find(m_added.begin(), m_added.end(), *element) != m_added.end())
        return;
    m_added.push_back(*element);
    Compute();
}

void TFormComponentOverview::exportFile(const QString& title, const QString& filter,
                                        const QString& suffix,
                                        const std::function<QByteArray()>& bytes) {
    if (m_summaries.empty())
        return;
    const QFileInfo film(m_path);
    // Proposes a name beside the film, with only the last extension removed: run.2.abc leads to
    // run.2-overview.csv in the same directory.
    ExportToAskedPath(AskExportPath, ShowError, title, filter, suffix,
                      film.dir().filePath(film.completeBaseName() + u"-overview."_s + suffix),
                      bytes);
}

void TFormComponentOverview::ExportCsv() {
    exportFile(TranslateText(u"Export CSV"_s), u"CSV-File (*.csv)|*.csv"_s, u"csv"_s,
               [this] { return TComponentOverview::Csv(m_summaries); });
}

void TFormComponentOverview::ExportPdf() {
    exportFile(TranslateText(u"Export PDF"_s), u"PDF-File (*.pdf)|*.pdf"_s, u"pdf"_s, [this] {
        TTableReport report;
        report.Title = TranslateText(u"Component Overview"_s) + u" - "_s + m_filmName;
        report.Headers = TComponentOverview::Headers();
        for (const TPositionSummary& summary : m_summaries) {
            std::vector<TTableReport::Cell> row;
            // Takes cells and colours from the same functions as fillTable, so the report carries
            // the marks seen in the table.
            for (const TOverviewCell& cell : TComponentOverview::Cells(summary))
                row.push_back({cell.Text, markColour(cell.Mark)});
            report.Rows.push_back(std::move(row));
        }
        // The printed period is that of the first summary; front() needs at least one, and
        // exportFile returns early when there is none.
        const TPositionSummary& first = m_summaries.front();
        report.Provenance = TTableReport::FilmProvenance(m_path);
        report.Provenance << u"Period: "_s + FormatFilmPeriod(first.FirstDate, first.LastDate);
        return report.Pdf();
    });
}

} // namespace kinetra
