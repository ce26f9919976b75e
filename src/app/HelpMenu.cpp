/*
 * Builds the help menu and opens its pages, which are local HTML files. A page name goes through
 * PagePath, which tries the folders of HelpFolders in turn, and OpenPage hands the file found to
 * the desktop. Failures end in a warning from OpenPage, or in MoreInformation's own message, for
 * which it calls OpenPage quietly.
 */
#include "app/HelpMenu.h"

#include "app/UiText.h"
#include "app/UserDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace kinetra {

using namespace Qt::StringLiterals;

namespace {

const QString kResultAnalysisPage = u"result-analysis"_s;

} // namespace

THelpMenu::THelpMenu(QAction* about, QWidget* parent)
    : QMenu(u"&Help"_s, parent) {
    setObjectName(u"mniHelp"_s);
    setStatusTip(u"Help topics"_s);
    const struct {
        const char16_t* caption;
        const char16_t* page;
    } pages[] = {
        {u"&Contents", u"index"},
        {u"Film &window", u"5050"},
        {u"Film &properties", u"5060"},
    };
    for (const auto& page : pages) {
        const QString name = QString::fromUtf16(page.page);
        // The name is captured by value because the lambda runs long after this loop and its table
        // are gone.
        addAction(QString::fromUtf16(page.caption), this,
                  [this, name] { OpenPage(name, parentWidget()); });
    }
    addSeparator();
    addAction(u"More Information..."_s, this, &THelpMenu::MoreInformation)
        ->setObjectName(u"mniMoreInformation"_s);
    addSeparator();
    // Adding an existing action does not transfer its ownership to the menu.
    addAction(about);
}

QStringList THelpMenu::HelpFolders() {
    QStringList folders;
    // A variable set to an empty text counts as unset; otherwise the empty path would mean the
    // current directory.
    if (!qEnvironmentVariableIsEmpty("KINETRA_HELP_DIR"))
        folders << QDir::cleanPath(qEnvironmentVariable("KINETRA_HELP_DIR"));
    // With the program in /opt/app/bin this gives /opt/app/share/kinetra/help.
    folders << QDir::cleanPath(QCoreApplication::applicationDirPath() +
                               u"/../share/kinetra/help"_s);
    return folders;
}

QString THelpMenu::PagePath(const QString& name) {
    for (const QString& folder : HelpFolders()) {
        const QString candidate = QDir(folder).filePath(name + u".html"_s);
        // The first match wins, so a page in the environment's folder hides one of the same name
        // beside the program.
        if (QFileInfo::exists(candidate))
            return QDir::cleanPath(QFileInfo(candidate).absoluteFilePath());
    }
    return {};
}

bool THelpMenu::OpenPage(const QString& name, QWidget* parent, bool quiet) {
    const QString page = PagePath(name);
    // The desktop is asked only when a file was found; an empty path and a refused open both fall
    // through to the messages below.
    if (!page.isEmpty() && UserDialogs().OpenDocument(QUrl::fromLocalFile(page)))
        return true;
    if (quiet)
        return false;
    // The path tells the two failures apart: empty means no folder has the page, and the text then
    // lists the searched folders one per line.
    if (page.isEmpty())
        UserDialogs().ShowWarning(
            parent, FormatUiText(TranslateUiText(u"The help page %s was not found. Searched:%s"_s),
                                 {name + u".html"_s, u"\n"_s + HelpFolders().join(u'\n')}));
    else
        UserDialogs().ShowWarning(
            parent,
            FormatUiText(TranslateUiText(u"The help page %s could not be opened: the desktop has "
                                         "no program that shows web pages."_s),
                         {page}));
    return false;
}

void THelpMenu::MoreInformation() {
    if (OpenPage(kResultAnalysisPage, parentWidget(), true))
        return;
    // OpenPage returns only success or failure, so the path is looked up again; without one the
    // message gives the bare file name.
    const QString page = PagePath(kResultAnalysisPage);
    UserDialogs().ShowMessage(
        parentWidget(),
        FormatUiText(TranslateUiText(u"File: %s\"%s\" can not be opened."_s),
                     {QString(), page.isEmpty() ? kResultAnalysisPage + u".html"_s : page}));
}

} // namespace kinetra
