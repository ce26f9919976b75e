/*
 * Builds a menu and tool-bar buttons from the list of analysis programs and runs the chosen one on
 * the active film. Run checks that the film can be handed over, lets the user pick a position or
 * an area, and then executes the program with the parameters made from the pick, while the
 * progress window is shown and the film master is reported busy. The program list is shared and
 * outlives this object, so the callbacks set on it are taken back: ShowError in the destructor,
 * Progress after each run.
 */
#include "app/ResultAnalysisMenu.h"

#include "app/DifferenceTools.h"
#include "app/DocumentFilm.h"
#include "app/MDIChild.h"
#include "app/MainWindow.h"
#include "app/PickPrompt.h"
#include "app/UiText.h"
#include "app/UserDialogs.h"
#include "handoff/PostProcs.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmMaster.h"
#include "platform/SettingsStore.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QUrl>

namespace kinetra {

using namespace Qt::StringLiterals;

namespace {

constexpr int kKinetraHost = 5;

} // namespace

TResultAnalysisMenu::TResultAnalysisMenu(TFormMainKinetra& window, TPostProcs& list,
                                         QToolBar* toolBar, QAction* beforeMenu)
    : QObject(&window)
    , m_window(window)
    , m_list(list)
    , m_toolBar(toolBar) {
    m_menu = new QMenu(u"Result Analysis"_s, &window);
    m_menu->menuAction()->setObjectName(u"mniResultAnalysis"_s);
    window.menuBar()->insertMenu(beforeMenu, m_menu);
    // Programs are inserted before this separator, which keeps "More Information..." below them
    // although it is added first.
    m_separator = m_menu->addSeparator();
    QAction* more = m_menu->addAction(u"More Information..."_s);
    more->setObjectName(u"mniMoreInformation"_s);
    connect(more, &QAction::triggered, this, &TResultAnalysisMenu::ShowMoreInformation);

    list.ShowError = [&window](const QString& text) {
        UserDialogs().ShowError(&window, TranslateUiText(u"Error"_s), text);
    };
    // A list that is already filled is not loaded again. Its icons are then not collected here,
    // and addProgram's range check leaves those entries without one.
    if (list.Count() == 0)
        list.Load(kKinetraHost, SettingsStore(),
                  [this](const QString& iconFile) { return addImage(iconFile); });
    if (m_toolBar && list.Count() > 1)
        m_toolBar->addSeparator();
    // Item 0 gets no command, and Run refuses index 0 as well; a list with only that item adds no
    // tool-bar separator either.
    for (int i = 1; i < list.Count(); ++i)
        addProgram(i);
}

TResultAnalysisMenu::~TResultAnalysisMenu() {
    // The list outlives the window its errors are shown over.
    m_list.ShowError = nullptr;
}

// Returns the icon's position in m_images, 0 for the first one, or -1 for a file that cannot be
// read as an image; addProgram takes -1 as no icon.
int TResultAnalysisMenu::addImage(const QString& iconFile) {
    if (!QImageReader(iconFile).canRead())
        return -1;
    m_images << QIcon(iconFile);
    return int(m_images.size()) - 1;
}

void TResultAnalysisMenu::addProgram(int index) {
    const TPostProc& program = m_list.Item(index);
    QAction* action = m_window.AddFilmCommand(u"mniPostProc%1"_s.arg(index), program.Name);
    if (program.ImageIndex >= 0 && program.ImageIndex < m_images.size())
        action->setIcon(m_images[program.ImageIndex]);
    m_menu->insertAction(m_separator, action);
    if (m_toolBar)
        m_toolBar->addAction(action);
    connect(action, &QAction::triggered, this, [this, index] { Run(index); });
}

void TResultAnalysisMenu::Run(int index) {
    const QPointer<TMDIChild> child = m_window.ActiveChild();
    if (!child || index <= 0 || index >= m_list.Count())
        return;
    if (const TFilmCanvas* canvas = child->Canvas().FilmCanvas()) {
        // The programs read the film's file: a difference has none.
        if (const QString refusal = DifferenceRefusal(*canvas, m_list.Item(index).Name);
            !refusal.isEmpty()) {
            UserDialogs().ShowMessage(&m_window, refusal);
            return;
        }
    }
    TPostProc& program = m_list.Item(index);
    if (m_toolBar)
        m_toolBar->setCursor(Qt::PointingHandCursor);
    // The pick is declared outside the block so that it outlives the prompt, whose text must go
    // before the hand-off starts.
    std::optional<TPostProcPick> pick;
    {
        const TPickPrompt prompt(
            m_window, TranslateUiText(program.AreaSelection
                                          ? u"Drag over the elements to hand over, in one layer"_s
                                          : u"Click the position to hand over"_s));
        pick = child->Canvas().PickForAnalysis(program.AreaSelection);
    }
    if (m_toolBar)
        m_toolBar->unsetCursor();
    // The document window may have closed during the pick, so child is checked again before its
    // file name is used below.
    if (!pick || !child || pick->PickStart < 0)
        return;
    // The hand-off reads its own copy of the film, step by step: the progress window shows it
    // and may cancel it, and the film master is busy meanwhile.
    TProgressSink& progress = UserDialogs().Progress();
    progress.ClearCancel();
    progress.SetTask(program.Name);
    // Step 0 sets the range, later steps only move the bar. Events are processed at each step
    // because a click on Cancel would otherwise not arrive; returning false tells the list that
    // the user cancelled.
    m_list.Progress = [&progress](int step, int lastStep) {
        if (step == 0)
            progress.ShowProgress(lastStep, 0);
        progress.SetProgress(step);
        QCoreApplication::processEvents();
        return !progress.CancelRequested();
    };
    TFilmMaster& master = m_window.Master();
    // The busy report must be matched by the idle one below, since other tools refuse to work on
    // the film while the window's activity is busy.
    master.Notify(kBusy);
    program.Execute(0, u"open"_s, BuildPostProcParameters(*pick), child->FileName);
    m_list.Progress = nullptr;
    progress.CloseProgress();
    master.Notify(kIdle);
}

void TResultAnalysisMenu::ShowMoreInformation() {
    const QString path = m_window.InstDir + u"Doc/ResultAnalysis_in_TAVO.pdf"_s;
    // The viewer is tried only when the file exists; a missing file and a failed opening end in
    // the same message.
    if (!QFileInfo(path).isFile() || !UserDialogs().OpenDocument(QUrl::fromLocalFile(path)))
        UserDialogs().ShowMessage(
            &m_window, FormatUiText(TranslateUiText(u"File: %s\"%s\" can not be opened."_s),
                                    {QString(), path}));
}

} // namespace kinetra
