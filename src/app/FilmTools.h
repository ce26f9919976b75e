#pragma once

#include "app/MDIChild.h"

#include "platform/AviWriter.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;

namespace kinetra {

class TFilmCanvas;
class TFormMainKinetra;
class TMouldRiskTools;
struct TAviExportResult;

// The main window's film tools: the commands of the "&Edit" and "Export" menus acting on the
// film of the active document window (the mould-risk ones among them), their menus, tool
// buttons and the film picture's pop-up menu. Every command does nothing without an active document
// window.
class TFilmTools : public QObject {
    Q_OBJECT
public:
    // Creates the commands on `window`, which owns this object.
    explicit TFilmTools(TFormMainKinetra& window);

    // The "&Edit" and "Export" menus, appended to the menu bar.
    void AddMenus(QMenuBar& menuBar);
    void AddToolButtons(QToolBar& toolBar);
    // The pop-up menu of a new document window's film picture.
    void AttachPopupMenu(TMDIChild& child);

    // Picks an element of the active film, collects its course and shows the course window.
    void CreateCourse();
    void JumpTo();
    void MeanUpTo();
    void StatisticsUpTo();
    // Opens the time-depth map window of the active film.
    void TimeDepthMap();
    void DeleteHistory();
    // Esc: ends a waiting pick, else gives the zoomed scales back.
    void ResetZoom();
    void Properties();
    void ExportProfile();
    void ExportPicture();
    void ExportPictureToClipboard();
    void Print();
    void ExportFilm();
    // Records a period of the active film as an AVI video, after the save, options and (when
    // asked for) compression dialogs.
    void ExportAvi();
    // "Export Film" applies to a temporary film while the viewer is idle.
    void UpdateExportFilm(bool ready, bool temporaryFilm);
    // "Next Event" and "Previous Event" apply while the viewer is idle (`ready`) and the active
    // film has events.
    void UpdateEventCommands(bool ready);
    TMouldRiskTools& MouldRisk() const { return *m_mouldRisk; }

signals:
    // The user picked `element` of the film of `child` (the timeline follows the pick).
    void ElementPicked(TMDIChild* child, int element);

private:
    // The active film and the date picked for it; no canvas without an active film, after
    // Cancel, or when the window closed while the dialog was open.
    struct DatedFilm {
        QPointer<TMDIChild> child;
        TFilmCanvas* canvas = nullptr;
        double date = 0;
    };
    DatedFilm askFilmDate(const QString& title, bool fromCurrentStep);
    // A tool over the period from the current step to a date asked for: runs `tool` on the
    // active film with the film master busy once it starts, the window held open and the film
    // control's keys at rest.
    using PeriodTool =
        std::function<void(TFilmCanvas&, double date, const std::function<void()>& onStarted)>;
    void runPeriodTool(const QString& title, const PeriodTool& tool);
    void addCommands();
    void addExportMenu(QMenu& menu, bool withClipboard);
    void addMouldRiskCommands(QMenu& menu);
    // "<task>: <from> - <to>" for the progress window, in the film's dates; `to` may be
    // EndOfFilmDate.
    static QString periodTask(const QString& task, const TFilmCanvas& canvas, double from,
                              double to);
    // The film file's path with another extension; empty for a temporary film.
    QString defaultExportPath(const QString& extension) const;
    void showError(const std::exception& error);
    // The canvas of the active document window; null without one or for a film without canvas.
    TFilmCanvas* activeCanvas() const;
    QAction* command(const char16_t* name) const;
    // The message about an AVI export that did not complete; empty when there is none to give.
    QString aviResultText(const TAviExportResult& result, const QString& path) const;

    TFormMainKinetra& m_window;
    TMouldRiskTools* m_mouldRisk = nullptr;
    QMenu* m_popupMenu = nullptr;
    // The encoder of the last AVI export; Motion JPEG until another is chosen.
    QString m_aviEncoder = QString::fromUtf16(kDefaultAviEncoder);
};

} // namespace kinetra
