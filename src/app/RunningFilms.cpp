/*
 * Connects the film followers of the document windows with the main window's "Follow" command,
 * status bar and window titles. Attach creates a follower and sets its conditions; from then on
 * its Changed signal refreshes the title and, for the active window, the command and status text
 * through showActive. Switching windows and reports of the film master lead to showActive too,
 * while the command's toggled signal goes the other way, to the active film's follower.
 */
#include "app/RunningFilms.h"

#include "app/DocumentFilm.h"
#include "app/FilmFollower.h"
#include "app/MDIChild.h"
#include "app/MainWindow.h"
#include "picture/FilmMaster.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QSignalBlocker>
#include <QStatusBar>

namespace kinetra {

namespace {

// A reopened film's message stays this long (ms).
constexpr int kReopenedMessageMs = 15000;

// Compares absolute paths as text: relative spellings match, but symbolic links are not resolved.
bool sameFile(const QString& a, const QString& b) {
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

} // namespace

TRunningFilms::TRunningFilms(TFormMainKinetra& window, QAction& follow)
    : QObject(&window)
    , m_window(window)
    , m_follow(follow) {
    m_status = new QLabel(&window);
    m_status->setObjectName(QStringLiteral("lblRunning"));
    window.statusBar()->addPermanentWidget(m_status);
    connect(&m_follow, &QAction::toggled, this, [this](bool on) {
        if (TFilmFollower* follower = TFilmFollower::Of(m_window.ActiveChild()))
            follower->SetFollowing(on);
    });
    connect(window.MdiArea(), &QMdiArea::subWindowActivated, this, [this] { showActive(); });
}

void TRunningFilms::Attach(TMDIChild& child) {
    if (!child.Canvas().FilmCanvas())
        return;
    auto* follower = new TFilmFollower(child, m_window.Master());
    TFilmMaster& master = m_window.Master();
    // Looking at the files is barred only while the window is busy. Moving the film needs more:
    // the window idle and no play running.
    follower->MayLook = [this] { return m_window.Activity != kBusy; };
    follower->MayMove = [this, &master] { return m_window.Activity == kIdle && !master.Playing; };
    connect(follower, &TFilmFollower::Changed, this, [this, &child, follower] {
        showTitle(child, *follower);
        if (&child == m_window.ActiveChild())
            showActive();
    });
    connect(follower, &TFilmFollower::Reopened, this, [this](const QString& text) {
        m_window.statusBar()->showMessage(text, kReopenedMessageMs);
    });
    // Comes last, when the conditions and connections are in place, so that changes from the first
    // following already reach the title and the command.
    follower->SetFollowing(follower->Running());
}

void TRunningFilms::StateChanged() {
    for (TMDIChild* child : m_window.Children())
        if (TFilmFollower* follower = TFilmFollower::Of(child))
            follower->NoteMove();
    showActive();
}

void TRunningFilms::NewData(const QString& fileName, const QString& caseID) {
    // The windows are gathered before the first follower looks, so the walk through Children() is
    // over by then. A case that is given but not found leaves the list empty; the file name is
    // then not tried.
    std::vector<TMDIChild*> children;
    if (!caseID.isEmpty()) {
        if (TMDIChild* child = m_window.FindFilmWindow(caseID))
            children.push_back(child);
    } else {
        for (TMDIChild* child : m_window.Children())
            if (sameFile(child->FileName, fileName))
                children.push_back(child);
    }
    for (TMDIChild* child : children)
        if (TFilmFollower* follower = TFilmFollower::Of(child))
            follower->LookNow();
}

void TRunningFilms::showTitle(TMDIChild& child, const TFilmFollower& follower) {
    child.SetTitleNote(follower.RunningText());
}

void TRunningFilms::showActive() {
    const TFilmFollower* follower = TFilmFollower::Of(m_window.ActiveChild());
    // Without the blocker setChecked would emit toggled, and showing the state would call
    // SetFollowing as if the user had switched it.
    const QSignalBlocker blocker(&m_follow);
    m_follow.setEnabled(follower != nullptr);
    m_follow.setChecked(follower && follower->Following());
    m_status->setText(follower ? follower->StatusText() : QString());
}

} // namespace kinetra
