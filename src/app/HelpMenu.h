#pragma once

#include <QMenu>

namespace kinetra {

// The "&Help" menu: the contents page, the help topics, the result-analysis documentation and
// the about command. Help pages are HTML files in the help folder, opened in the desktop's
// browser.
class THelpMenu : public QMenu {
    Q_OBJECT
public:
    // `about` is the main window's about command.
    THelpMenu(QAction* about, QWidget* parent);

    // The page "<name>.html" of the help folder: $KINETRA_HELP_DIR, the installed help beside
    // the program, or the source tree's docs/help for a build that is not installed. Empty when
    // there is none.
    static QString PagePath(const QString& name);
    // Opens a help page; false when there is none or the desktop could not open it.
    static bool OpenPage(const QString& name);
    // Opens the result-analysis documentation, with a message when that fails.
    void MoreInformation();
};

} // namespace kinetra
