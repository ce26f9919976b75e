#pragma once

#include <QObject>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;

namespace kinetra {

class TFilmCanvas;
class TFormMainKinetra;
class TMDIChild;

// The main window's film tools: the commands of the "&Edit" and "Export" menus acting on the
// film of the active document window, their menus, tool buttons and the film picture's pop-up
// menu. Every command does nothing without an active document window.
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

    void JumpTo();
    void MeanUpTo();
    void DeleteHistory();

private:
    // The canvas of the active document window; null without one or for a film without canvas.
    TFilmCanvas* activeCanvas() const;
    QAction* command(const char16_t* name) const;

    TFormMainKinetra& m_window;
    QMenu* m_popupMenu = nullptr;
};

} // namespace kinetra
