#pragma once

#include <QList>
#include <QMainWindow>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;

namespace kinetra {

struct TDifferenceOptions;
class TDocumentFilm;
class TFilmControl;
class TFilmMaster;
class TFilmTools;
class TMDIChild;
class TReOpenList;
class TRunningFilms;

// The main window: an MDI frame holding one document window per film, with the menus, the tool
// bar, the five-panel status bar, the film control panel and the commands acting on the active
// film. Every way of opening or closing a film ends in OpenFilm or CloseFilm.
class TFormMainKinetra : public QMainWindow {
    Q_OBJECT
public:
    // Makes the film shown for a file; throws an error with a text when it cannot be opened.
    using FilmFactory = std::function<std::unique_ptr<TDocumentFilm>(const QString& fileName)>;

    // `parameters` are the command-line parameters opened at the first show. The window listens
    // to `master`, which must outlive it.
    TFormMainKinetra(TFilmMaster& master, FilmFactory factory, QStringList parameters = {},
                     QWidget* parent = nullptr);
    ~TFormMainKinetra() override;

    void OpenFilm(const QString& fileName, const QString& caseID);
    // A document window of film `a` minus film `b` (TFilmDifference), or the message why the two
    // cannot be compared.
    void OpenDifference(const QString& a, const QString& b, const TDifferenceOptions& options);
    void CloseFilm(const QString& fileName, const QString& caseID);
    // A simulation's "newdata": the film of the case (without a case, every film of the file)
    // takes in what was written, in place; a film written anew opens again from its start.
    void RefreshFilm(const QString& fileName, const QString& caseID);
    TMDIChild* FindFilmWindow(const QString& caseID) const;
    // The film for a file, or null after the message that it cannot be opened.
    std::unique_ptr<TDocumentFilm> CreateFilmCanvas(const QString& fileName);
    void HandleForwardedCommandLine(const QString& text);
    // Dropped files: OpenFilm for every local file, without a case identifier.
    void OpenDroppedFiles(const QList<QUrl>& urls);
    // The listener of the film master: enables the commands by the activity.
    void StateChanged(int positionState, int activity);
    // Help requests: 1 a document window (topic 5050), 0 the film properties dialog (5060).
    void HelpRequest(int request);
    // The display settings of the active film beside its file (".kfg"), with a message where.
    void SavePropertiesForActiveFilm();
    // The display settings of the active film as the installation default, after asking.
    void SavePropertiesAsDefault();

    TMDIChild* ActiveChild() const;
    std::vector<TMDIChild*> Children() const;
    QMdiArea* MdiArea() const { return m_mdiArea; }
    TFilmControl* FilmControl() const { return m_filmControl; }
    // A command enabled while the films are idle and one is active, with its caption as hint.
    QAction* AddFilmCommand(const QString& name, const QString& caption);
    // A command by its object name ("actOpen", "actClose", ...); null when not built.
    QAction* Command(const QString& name) const;
    QLabel* StatusPanel(int index) const { return m_statusPanels[index]; }
    // The recent films; null until the first show.
    TReOpenList* ReOpenList() const { return m_reOpenList.get(); }
    TFilmMaster& Master() const { return m_master; }
    // A command on the window; "Tag" (see StateChanged) decides when it is enabled, the hint is
    // "tool tip|status tip".
    QAction* AddCommand(const QString& name, const QString& caption, const QString& shortcut,
                        int tag, const QString& hint) {
        return addCommand(name, caption, shortcut, tag, hint);
    }

    // Arrangement of the document windows.
    void Cascade();
    void TileVertically();
    void TileHorizontally();
    void MinimizeAll();
    void ArrangeAll();
    // Two to four films side by side in columns of the area's full height, synchronised by date:
    // the active film and the next ones in the window list; further films are minimised.
    void Compare();

    QString InstDir;
    QString ProgramDefaultPropertiesFile;
    QString InstallDefaultPropertiesFile;
    // The open dialog's filter, "text|patterns|..."
    QString OpenFilter;
    int Activity = 2;

signals:
    // The first show has been handled: the command line's films are open.
    void FirstShown();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void tile(Qt::Orientation direction);
    // The document windows that are not minimised, in window-list order.
    std::vector<TMDIChild*> openChildren() const;
    QAction* addCommand(const QString& name, const QString& caption, const QString& shortcut,
                        int tag, const QString& hint);
    void buildCommands();
    void buildMenus();
    void buildStatusBar();
    // Sizes the status fields for the longest texts of the unit system.
    void updateStatusWidths(bool si);
    void firstShow();
    void openCommand();
    void updateFileItems();
    void fillWindowMenu();
    void bringToFront();
    // The display settings of a new film, from the first file of the fallback order that loads.
    void loadDisplayProperties(TMDIChild& child);
    // A new document window showing `film`, active and placed in the area.
    TMDIChild* addFilmWindow(std::unique_ptr<TDocumentFilm> film, const QString& fileName,
                             const QString& caseID);
    // Moves and, where needed, shrinks a window so that it lies wholly inside the MDI area.
    void placeInsideArea(TMDIChild& child) const;
    // 1 for a film not open yet, else one more than the highest number of its windows.
    int nextFilmNumber(const TMDIChild& child) const;

    TFilmMaster& m_master;
    FilmFactory m_factory;
    QStringList m_parameters;
    QString m_lastFolder; // of the last film opened; the open dialog starts there
    bool m_firstShow = true;
    int m_positionState = 1;
    QMdiArea* m_mdiArea = nullptr;
    TFilmControl* m_filmControl = nullptr;
    QToolBar* m_toolBar = nullptr;
    QMenu* m_windowMenu = nullptr;
    QMenu* m_savePropertiesMenu = nullptr;
    QAction* m_windowListSeparator = nullptr;
    QLabel* m_statusPanels[5] = {};
    QMenu* m_reopenMenu = nullptr;
    std::unique_ptr<TReOpenList> m_reOpenList;
    TFilmTools* m_filmTools = nullptr;
    TRunningFilms* m_runningFilms = nullptr;
};

} // namespace kinetra
