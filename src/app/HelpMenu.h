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

    // Where help pages are looked for, in order: $KINETRA_HELP_DIR when set, then
    // ../share/kinetra/help beside the program (an installation, and the build tree, which
    // copies the pages there).
    static QStringList HelpFolders();
    // The page "<name>.html" of the first help folder that has it; empty when none has.
    static QString PagePath(const QString& name);
    // Opens a help page; a page that is not found or does not open is said in a message that
    // names the folders searched (no message when `quiet`). False when it did not open.
    static bool OpenPage(const QString& name, QWidget* parent = nullptr, bool quiet = false);
    // Opens the result-analysis documentation, with a message when that fails.
    void MoreInformation();
};

} // namespace kinetra
