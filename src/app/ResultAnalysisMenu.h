#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QMenu;
class QToolBar;

namespace kinetra {

class TFormMainKinetra;
class TPostProcs;

// The "Result Analysis" menu and the tool-bar buttons of the result-analysis programs. Loads
// the program list (once), with the programs' icons going into its image list; choosing an
// entry picks a position or range on the active film and hands it to the program. A child of
// the main window.
class TResultAnalysisMenu : public QObject {
    Q_OBJECT
public:
    // The menu goes before `beforeMenu` in the window's menu bar, the buttons at the end of
    // `toolBar`. The list must outlive the window.
    TResultAnalysisMenu(TFormMainKinetra& window, TPostProcs& list, QToolBar* toolBar,
                        QAction* beforeMenu);
    ~TResultAnalysisMenu() override;

    QMenu* Menu() const { return m_menu; }
    const QList<QIcon>& Images() const { return m_images; }
    // Picks on the active film and hands it to program `index` of the list; nothing without an
    // active film or when the pick fails.
    void Run(int index);
    // Opens the guide to result analysis, with a message when that fails.
    void ShowMoreInformation();

private:
    int addImage(const QString& iconFile);
    void addProgram(int index);

    TFormMainKinetra& m_window;
    TPostProcs& m_list;
    QPointer<QToolBar> m_toolBar;
    QMenu* m_menu = nullptr;
    QAction* m_separator = nullptr;
    QList<QIcon> m_images;
};

} // namespace kinetra
