#pragma once

#include <QObject>
#include <QString>

class QAction;
class QLabel;

namespace kinetra {

class TFilmFollower;
class TFormMainKinetra;
class TMDIChild;

// The main window's side of films that a simulation still writes: a follower for every document
// window, the "Follow" command of the active film, the active film's running state in the status
// bar and in its window's title, and a simulation's "newdata".
class TRunningFilms : public QObject {
public:
    // `follow` is the checkable "Follow" command; both must outlive this object.
    TRunningFilms(TFormMainKinetra& window, QAction& follow);

    // A new document window: its film is kept up with its file from now on, and followed at once
    // when it is being written.
    void Attach(TMDIChild& child);
    // After every report of the film master: a user's move ends following, the command shows
    // the active film's state.
    void StateChanged();
    // "newdata": the window of the case, or without a case every window of the file, looks at its
    // film's files now.
    void NewData(const QString& fileName, const QString& caseID);

    // The status panel with the active film's running state.
    QLabel* StatusPanel() const { return m_status; }

private:
    void showActive();
    void showTitle(TMDIChild& child, const TFilmFollower& follower);

    TFormMainKinetra& m_window;
    QAction& m_follow;
    QLabel* m_status = nullptr; // owned by the status bar
};

} // namespace kinetra
