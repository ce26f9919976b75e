/*
 * Implements the main window: it builds the commands, menus, tool bar and status bar, opens films
 * into document windows and arranges those windows. Requests from menus, drops, the command line
 * and a second start mostly meet in OpenFilm, which stops a play, reuses the window of a known
 * case or creates one, then loads its display settings. The master reports changes through
 * callbacks to StateChanged, which enables the commands and locks window sizes during a play.
 * Commands are found by object name, so they must exist before the menus are built. Films from the
 * command line open only after the first show.
 */
#include "app/MainWindow.h"

#include "app/AboutBox.h"
#include "app/CanvasFilm.h"
#include "app/DocumentFilm.h"
#include "app/FilmControl.h"
#include "app/FilmFollower.h"
#include "app/FilmTools.h"
#include "app/HelpMenu.h"
#include "app/Instruction.h"
#include "app/MDIChild.h"
#include "app/OverviewTools.h"
#include "app/ReOpenList.h"
#include "app/ResultAnalysisMenu.h"
#include "app/RunningFilms.h"
#include "app/StatusWidths.h"
#include "app/Timeline.h"
#include "app/ToolGlyphs.h"
#include "app/UiText.h"
#include "app/UserDialogs.h"
#include "common/FileLookup.h"
#include "common/TAVOTranslator.h"
#include "common/Version.h"
#include "film/FilmDataSource.h"
#include "film/FilmKind.h"
#include "film/FilmParameterLibrary.h"
#include "handoff/PostProcs.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmMaster.h"
#include "picture/FilmTexts.h"
#include "platform/SettingsStore.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <exception>

namespace kinetra {

using namespace Qt::StringLiterals;

namespace {

// Holds a command's number. StateChanged enables 1 and 2 only for an idle active film; other
// values are left alone by that pass.
const char* const kTagProperty = "kinetraTag";
// Where the viewer keeps its own user settings, beside the recent films.
const QString kViewerKey = QStringLiteral("\\Software\\ORB-Software\\Kinetra");
const QString kSyncByDateValue = QStringLiteral("SyncByDate");

// An action without the property reads as 0.
int tagOf(const QAction* action) {
    return action->property(kTagProperty).toInt();
}

// The file itself, or one in the same folder whose name differs only in letter case.
QString findIgnoringCase(const QString& path) {
    const QFileInfo info(path);
    if (info.exists())
        return path;
    // A folder that does not exist lists no entries, so the result is then empty.
    const QDir dir = info.absoluteDir();
    const QStringList entries = dir.entryList(QDir::Files);
    for (const QString& entry : entries)
        if (entry.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return {};
}

// Replaces only the last suffix: "/films/wall.v2.fid" becomes "/films/wall.v2.kfg". QFileInfo
// reports "." as the folder of a bare name; that is dropped, so "wall.fid" gives "wall.kfg", while
// a path written with "./" keeps it.
QString withExtension(const QString& path, const QString& extension) {
    const QFileInfo info(path);
    const QString base = info.completeBaseName();
    const QString dir = info.path();
    return (dir == u"." && !path.startsWith(u"./") ? QString() : dir + u'/') + base + extension;
}

} // namespace

TFormMainKinetra::TFormMainKinetra(TFilmMaster& master, FilmFactory factory, QStringList parameters,
                                   QWidget* parent)
    : QMainWindow(parent)
    , m_master(master)
    , m_factory(std::move(factory))
    , m_parameters(std::move(parameters)) {
    setObjectName(QStringLiteral("TFormMainKinetra"));
    setWindowTitle(QStringLiteral("TAVO® Kinetra"));
    // This window's translator decides where the language file is found: before the texts below
    // are translated, and before any later window is.
    auto* translator = new TTAVOTranslator(this);
    translator->setTag(1);
    translator->setRegKey(u"LanFile"_s);
    translator->setRegPath(u"ORB-Software\\TAVO5"_s);
    // This callback and the two below capture this window, so the destructor clears them.
    m_master.OnStateChange = [this](TFilmMaster*, int positionState, int activity) {
        StateChanged(positionState, activity);
    };
    setAcceptDrops(true);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());

    m_mdiArea = new QMdiArea(this);
    setCentralWidget(m_mdiArea);
    // A change of active window alters neither position nor activity, so the last known values are
    // used to evaluate the commands again.
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this,
            [this] { StateChanged(m_positionState, Activity); });

    m_filmControl = new TFilmControl(m_master, this);
    m_master.OnPanelUpdate = [this](int positionState, int activity) {
        m_filmControl->UpdateButtons(positionState, activity);
    };
    m_filmControl->ActiveCanvas = [this]() -> TFilmCanvas* {
        TMDIChild* child = ActiveChild();
        return child ? child->Canvas().FilmCanvas() : nullptr;
    };
    m_master.OnStepShown = [this] { m_filmControl->UpdateTimeSlider(true); };
    connect(m_mdiArea, &QMdiArea::subWindowActivated, m_filmControl,
            [this] { m_filmControl->UpdateTimeSlider(false); });
    // "Synchronise by Date" is remembered for the next start.
    QAction* sync = m_filmControl->SyncAction();
    // Set before the handler below is connected, so that restoring the value does not write it
    // back.
    sync->setChecked(SettingsStore().readUserInteger(kViewerKey, kSyncByDateValue).value_or(0) !=
                     0);
    connect(sync, &QAction::toggled, this, [](bool on) {
        SettingsStore().writeUserInteger(kViewerKey, kSyncByDateValue, on ? 1 : 0);
    });

    // The film texts first, so that the panel, the dialogs and the pictures use them.
    TranslateFilmTexts(TranslateUiText);
    m_filmControl->Translate();
    // Temporary films (".tmp", written while a simulation runs) are films too.
    OpenFilter = FilmText(QStringLiteral("All TAVO-Films")) + u"|*.fid;*.dat;*.fex;*.tmp|"_s +
                 FilmText(QStringLiteral("TAVO-Film.Document")) + u" (*.fid)|*.fid|"_s +
                 TranslateUiText(u"TAVO-Membrane-Results"_s) + u" (*.dat)|*.dat|"_s +
                 FilmText(QStringLiteral("TAVO 3.x Film-Export")) + u" (*.fex)|*.fex|"_s +
                 TranslateUiText(u"Temporary Films"_s) + u" (*.tmp)|*.tmp"_s;

    // Read first: the parameter library and the installed default settings file are both located
    // through it.
    InstDir = ReadInstDir();
    // Needed only for FEX films; without it they cannot be opened, which their opening reports.
    LoadFilmParameterLibrary(InstDir);
    // The program's own path with its suffix replaced, so the file lies beside the program.
    ProgramDefaultPropertiesFile =
        withExtension(QCoreApplication::applicationFilePath(), u".kfg"_s);
    InstallDefaultPropertiesFile = InInstallFolder(InstDir, u"TAVO5/Kinetra.kfg"_s);

    // The order matters: buildMenus looks up commands by name and uses m_filmTools, both made in
    // buildCommands, and the helpers below take the tool bar and the Window menu that buildMenus
    // creates.
    buildCommands();
    buildMenus();
    buildStatusBar();
    m_runningFilms = new TRunningFilms(*this, *m_filmControl->FollowAction());
    new TResultAnalysisMenu(*this, PostProcs(), m_toolBar, m_windowMenu->menuAction());
    new TOverviewTools(*this);
    new TTimeline(*this);

    // Another application becoming active stops a play.
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state != Qt::ApplicationActive)
                    m_master.Stop();
            });
    // Last, so that the texts set above (result-analysis entries, hints) are translated too.
    translator->ownerCreated();
}

TFormMainKinetra::~TFormMainKinetra() {
    // Each document window calls OnStateChange from its destructor. Were it still set, deleting
    // the windows below would run StateChanged on a main window that is being taken down.
    m_master.OnStateChange = nullptr;
    m_master.OnPanelUpdate = nullptr;
    m_master.OnStepShown = nullptr;
    // The document windows go before the panel and the master's listeners.
    for (TMDIChild* child : Children())
        delete child;
}

// Creates an action as a direct child of this window, with the name that Command() later finds it
// by. The tag sets how StateChanged treats it. An empty shortcut means none.
QAction* TFormMainKinetra::addCommand(const QString& name, const QString& caption,
                                      const QString& shortcut, int tag, const QString& hint) {
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    action->setProperty(kTagProperty, tag);
    if (!shortcut.isEmpty())
        action->setShortcut(QKeySequence(shortcut));
    // The text before the bar is the tool tip, the text after it the status text: "Open|Open a
    // file" gives "Open" and "Open a file". Without a bar both get the whole hint.
    const qsizetype bar = hint.indexOf(u'|');
    action->setToolTip(bar < 0 ? hint : hint.left(bar));
    action->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
    // Attaching the action to the window makes its shortcut work even when it is in no menu, as
    // with the play commands.
    addAction(action);
    return action;
}

// Tag 1 ties the command to an idle active film, so the caller need not enable or disable it.
QAction* TFormMainKinetra::AddFilmCommand(const QString& name, const QString& caption) {
    return addCommand(name, caption, {}, 1, caption);
}

void TFormMainKinetra::buildCommands() {
    connect(addCommand(u"actOpen"_s, u"&Open"_s, u"Ctrl+O"_s, 0, u"Open|Open a file"_s),
            &QAction::triggered, this, &TFormMainKinetra::openCommand);
    // Ctrl+F4 closes the active document window, as in every MDI frame.
    connect(addCommand(u"actClose"_s, u"&Close"_s, u"Ctrl+F4"_s, 1, u"Close|Close current file"_s),
            &QAction::triggered, this, [this] {
                // close() also deletes the window and its film, as the window is set to be deleted
                // on close.
                if (TMDIChild* child = ActiveChild())
                    child->close();
            });
    connect(addCommand(u"actExit"_s, u"E&xit"_s, {}, 0, u"Exit|Exit application"_s),
            &QAction::triggered, this, &QWidget::close);
    connect(addCommand(u"actCascade"_s, u"&Cascade"_s, {}, 0, u"Cascade"_s), &QAction::triggered,
            this, &TFormMainKinetra::Cascade);
    connect(addCommand(u"actTileHorizontally"_s, u"Tile &Horizontally"_s, {}, 0,
                       u"Tile Horizontally"_s),
            &QAction::triggered, this, &TFormMainKinetra::TileHorizontally);
    connect(addCommand(u"actTileVertically"_s, u"Tile &Vertically"_s, {}, 0, u"Tile Vertically"_s),
            &QAction::triggered, this, &TFormMainKinetra::TileVertically);
    connect(addCommand(u"actMinimizeAll"_s, u"&Minimize All"_s, {}, 0, u"Minimize All"_s),
            &QAction::triggered, this, &TFormMainKinetra::MinimizeAll);
    connect(addCommand(u"actArrangeAll"_s, u"&Arrange All"_s, {}, 0, u"Arrange All"_s),
            &QAction::triggered, this, &TFormMainKinetra::ArrangeAll);
    connect(addCommand(u"actCompare"_s, u"C&ompare"_s, {}, 0,
                       u"Compare|Shows two to four films side by side, synchronised by date"_s),
            &QAction::triggered, this, &TFormMainKinetra::Compare);

    // This command and the next carry tag 0 because the general pass does not decide them: the
    // first also needs a FID film, tested in updateFileItems, and StateChanged sets the second by
    // name.
    connect(addCommand(u"mniSaveForActiveFilm"_s, u"for active film"_s, u"Ctrl+S"_s, 0, {}),
            &QAction::triggered, this, &TFormMainKinetra::SavePropertiesForActiveFilm);
    connect(addCommand(u"mniSaveAsDefault"_s, u"as default properties"_s, u"Ctrl+Alt+S"_s, 0, {}),
            &QAction::triggered, this, &TFormMainKinetra::SavePropertiesAsDefault);

    connect(addCommand(u"actAbout"_s, u"&About..."_s, {}, 0,
                       u"About|Displays program information, version number, and copyright"_s),
            &QAction::triggered, this, [] { TAboutBox::ShowAbout(VersionText(), true); });

    QAction* show = addCommand(u"mniShowFilmControl"_s, u"Show Film-Control"_s, {}, 0, {});
    show->setCheckable(true);
    // Uses triggered, which setChecked does not emit, so the check mark updated below cannot
    // switch the panel again.
    connect(show, &QAction::triggered, this,
            [this](bool checked) { m_filmControl->setVisible(checked); });
    // The signal's own flag is also false when the panel is merely out of sight, for instance with
    // the main window minimised. isHidden() is true only when the panel itself was hidden, which
    // is what the check mark shows.
    connect(m_filmControl, &QDockWidget::visibilityChanged, this,
            [this, show] { show->setChecked(!m_filmControl->isHidden()); });

    // The keys of the film control panel.
    const struct {
        const char16_t* name;
        const char16_t* key;
        int tag;
    } playCommands[] = {
        {u"actPlayReset", u"F4", 4},        {u"actPlayBackward", u"F5", 5},
        {u"actPlayBackwardStep", u"F6", 6}, {u"actPlayForwardStep", u"F7", 7},
        {u"actPlayForward", u"F8", 8},
    };
    // Tags 4 to 8 lie outside the values that StateChanged handles, so these keys stay enabled
    // during a play and HandleCommand decides what they do.
    for (const auto& command : playCommands) {
        QAction* action = addCommand(QString::fromUtf16(command.name), {},
                                     QString::fromUtf16(command.key), command.tag, {});
        // The keys then also work while another window of the program has the focus, such as the
        // control panel when it floats.
        action->setShortcutContext(Qt::ApplicationShortcut);
        // Copied for the lambda, since the table is local and gone by the time a key is pressed.
        const int tag = command.tag;
        connect(action, &QAction::triggered, this,
                [this, tag] { m_filmControl->HandleCommand(tag); });
    }
    // Needed by buildMenus, which lets it add its menus and tool buttons.
    m_filmTools = new TFilmTools(*this);
}

void TFormMainKinetra::buildMenus() {
    QMenu* file = menuBar()->addMenu(u"&File"_s);
    file->setStatusTip(u"File related commands"_s);
    file->addAction(Command(u"actOpen"_s));
    m_reopenMenu = file->addMenu(u"Reopen"_s);
    m_reopenMenu->menuAction()->setObjectName(u"mniReopen"_s);
    file->addAction(Command(u"actPrint"_s));
    file->addAction(Command(u"actClose"_s));
    file->addSeparator();
    m_savePropertiesMenu = file->addMenu(u"Save active properties"_s);
    m_savePropertiesMenu->menuAction()->setObjectName(u"mniSaveProperties"_s);
    m_savePropertiesMenu->addAction(Command(u"mniSaveForActiveFilm"_s));
    m_savePropertiesMenu->addAction(Command(u"mniSaveAsDefault"_s));
    file->addSeparator();
    file->addAction(Command(u"actExit"_s));
    // Evaluated again at each opening, so that the items fit the film that is active at that
    // moment.
    connect(file, &QMenu::aboutToShow, this, &TFormMainKinetra::updateFileItems);
    m_filmTools->AddMenus(*menuBar());

    m_windowMenu = menuBar()->addMenu(u"&Window"_s);
    m_windowMenu->setStatusTip(u"Window related commands"_s);
    m_windowMenu->addAction(Command(u"mniShowFilmControl"_s));
    m_windowMenu->addAction(m_filmControl->SyncAction());
    m_windowMenu->addSeparator();
    for (const char16_t* name : {u"actCascade", u"actTileHorizontally", u"actTileVertically",
                                 u"actMinimizeAll", u"actArrangeAll", u"actCompare"})
        m_windowMenu->addAction(Command(QString::fromUtf16(name)));
    // Marks where the list of windows begins. fillWindowMenu deletes whatever follows it, so a
    // permanent entry has to be placed above.
    m_windowListSeparator = m_windowMenu->addSeparator();
    connect(m_windowMenu, &QMenu::aboutToShow, this, &TFormMainKinetra::fillWindowMenu);
    menuBar()->addMenu(new THelpMenu(Command(u"actAbout"_s), this));

    m_toolBar = addToolBar(u"Tools"_s);
    m_toolBar->setObjectName(u"ToolBar"_s);
    // 24 × 24 buttons with glyphs only; the hints are their tool tips.
    m_toolBar->setIconSize(QSize(18, 18));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_toolBar->setFloatable(false);
    const std::pair<const char16_t*, int> glyphs[] = {
        {u"actOpen", kGlyphOpen},
        {u"actCascade", kGlyphCascade},
        {u"actTileHorizontally", kGlyphTileHorizontally},
        {u"actTileVertically", kGlyphTileVertically},
    };
    for (const auto& [name, glyph] : glyphs)
        Command(QString::fromUtf16(name))->setIcon(ToolGlyphIcon(glyph));
    m_toolBar->addAction(Command(u"actOpen"_s));
    m_filmTools->AddToolButtons(*m_toolBar);
    m_toolBar->addSeparator();
    m_toolBar->addAction(Command(u"actCascade"_s));
    m_toolBar->addAction(Command(u"actTileHorizontally"_s));
    m_toolBar->addAction(Command(u"actTileVertically"_s));
    // Reaches only the buttons that exist now; those added to the tool bar later are not resized
    // here.
    for (QToolButton* button : m_toolBar->findChildren<QToolButton*>())
        button->setFixedSize(24, 24);
}

void TFormMainKinetra::buildStatusBar() {
    // Starting widths. updateStatusWidths replaces those of panels 0, 2 and 4 at the end; the
    // spacers keep their 15 pixels.
    const int widths[5] = {230, 15, 120, 15, 50};
    for (int i = 0; i < 5; ++i) {
        auto* panel = new QLabel(this);
        panel->setFixedWidth(widths[i]);
        // Panels 1 and 3 are spacers without a bevel.
        panel->setFrameStyle(i % 2 == 1 ? QFrame::NoFrame : QFrame::Panel | QFrame::Sunken);
        statusBar()->addWidget(panel);
        m_statusPanels[i] = panel;
    }
    updateStatusWidths(true);
}

// Fits the three text panels to the font and the unit system. They are all built alike, so the
// frame allowance measured on the caption panel serves for the others too.
void TFormMainKinetra::updateStatusWidths(bool si) {
    QLabel* caption = m_statusPanels[0];
    // The frame and the label's margins on both sides, and a little air.
    const int frame = 2 * caption->frameWidth() + 2 * caption->margin() + 6;
    const TStatusWidths widths = TStatusWidths::For(caption->fontMetrics(), si, frame);
    caption->setFixedWidth(widths.Caption);
    m_statusPanels[2]->setFixedWidth(widths.Position);
    m_statusPanels[4]->setFixedWidth(widths.Value);
}

// Returns null for an unknown name. Only direct children are searched, so actions of menus and
// panels that happen to share a name are not found.
QAction* TFormMainKinetra::Command(const QString& name) const {
    return findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

// Uses the current rather than the active sub-window: it is still known while another application
// has the focus. Null when no document is open.
TMDIChild* TFormMainKinetra::ActiveChild() const {
    return qobject_cast<TMDIChild*>(m_mdiArea->currentSubWindow());
}

// Returns a copy in the order in which the windows were created, so a caller may close or delete
// windows while going through it.
std::vector<TMDIChild*> TFormMainKinetra::Children() const {
    std::vector<TMDIChild*> children;
    for (QMdiSubWindow* window : m_mdiArea->subWindowList())
        if (auto* child = qobject_cast<TMDIChild*>(window))
            children.push_back(child);
    return children;
}

// The windows that take part in tiling and cascading, in the order of Children().
std::vector<TMDIChild*> TFormMainKinetra::openChildren() const {
    std::vector<TMDIChild*> open;
    for (TMDIChild* child : Children())
        if (!child->isMinimized())
            open.push_back(child);
    return open;
}

TMDIChild* TFormMainKinetra::FindFilmWindow(const QString& caseID) const {
    // Films opened without a case ID all have an empty one; without this test they would be taken
    // for one another.
    if (caseID.isEmpty())
        return nullptr;
    TMDIChild* found = nullptr;
    for (TMDIChild* child : Children())
        if (child->CaseID == caseID)
            found = child; // the last one in the window list wins
    return found;
}

// Opens a film and checks that its source is valid. On failure the user has already been warned
// and the result is null, so callers only need to return.
std::unique_ptr<TDocumentFilm> TFormMainKinetra::CreateFilmCanvas(const QString& fileName) {
    std::unique_ptr<TDocumentFilm> film;
    QString error;
    if (!QFileInfo::exists(fileName)) {
        error = u"File not found"_s;
    } else {
        // Two tries at most, with one pause of 200 ms between them, during which the user
        // interface stands still.
        for (int attempt = 0; attempt < 2 && !film; ++attempt) {
            if (attempt > 0)
                QThread::msleep(200); // a writer may still hold the file
            try {
                film = m_factory(fileName);
                // Removes the reason left by a failed first try.
                error.clear();
            } catch (const std::exception& e) {
                error = QString::fromUtf8(e.what());
            }
        }
        // A film that was created but whose source is not valid counts as a failure. It is not
        // tried again, as this test comes after the loop.
        if (film && (!film->FilmSource() || !film->FilmSource()->Valid)) {
            if (film->FilmSource())
                error = film->FilmSource()->OpenError();
            // The reason must be fetched before this, because the film is null afterwards.
            film.reset();
        }
    }
    if (!film) {
        QString text;
        // For this kind the message gives just the reason; for others it names the file and adds
        // the reason when there is one.
        if (QFileInfo(fileName).suffix().toLower() == u"dat") {
            text = u"Error: "_s + error;
        } else {
            text = FormatUiText(FilmText(u"unable to open File%s%s"_s), {u"\n"_s, fileName});
            // The reader's reason tells the user what to mend.
            if (!error.isEmpty())
                text += u'\n' + error;
        }
        UserDialogs().ShowWarning(this, text);
    }
    return film;
}

// Opens a film in a new window, or brings forward the window that already shows the case. Callers
// need not stop a play first. During a play the method returns before anything is opened, so they
// cannot count on the window being there.
void TFormMainKinetra::OpenFilm(const QString& fileName, const QString& caseID) {
    // A deferred call starts again from here, so it is put off by another 20 ms for as long as the
    // loop still runs.
    m_master.Stop();
    if (m_master.Playing) {
        // A play loop runs further down this call stack and cannot end before this call returns:
        // open once the loop has ended.
        QTimer::singleShot(20, this, [this, fileName, caseID] { OpenFilm(fileName, caseID); });
        return;
    }
    // The case ID alone decides. If it is already open, the given file name is not looked at, even
    // when it differs from that of the window.
    if (TMDIChild* existing = FindFilmWindow(caseID)) {
        if (existing->isMinimized())
            existing->showNormal();
        m_mdiArea->setActiveSubWindow(existing);
        bringToFront();
        return;
    }
    std::unique_ptr<TDocumentFilm> film = CreateFilmCanvas(fileName);
    if (!film)
        return;
    // Beside a maximised window a new one opens maximised too, whatever its settings say.
    const TMDIChild* previous = ActiveChild();
    // Has to be read before addFilmWindow, which makes the new window the active one.
    const bool maximised = previous && previous->isMaximized();
    TMDIChild* child = addFilmWindow(std::move(film), fileName, caseID);
    m_lastFolder = QFileInfo(fileName).absolutePath();
    // Comes after addFilmWindow has applied the default size, so that a size in the settings
    // prevails.
    loadDisplayProperties(*child);
    // Settings may have restored it to a size that no longer fits where it stands.
    placeInsideArea(*child);
    if (maximised && !child->isMaximized())
        child->showMaximized();
    // Synchronised by date, the film joins the clock with the dates its settings show.
    m_master.FollowClock();
    m_runningFilms->Attach(*child);
    // A film being written says so in its own way; a cut one says it once here.
    const TFilmFollower* follower = TFilmFollower::Of(child);
    // MarkExtent stands first on purpose: it also sets the note in the title, and that must happen
    // even for a film that is still being written. Only the status message depends on the
    // follower.
    if (child->MarkExtent() && !(follower && follower->Running()))
        statusBar()->showMessage(FormatUiText(TranslateUiText(u"%s ends early: it %s."_s),
                                              {child->CaptionText(), child->ExtentMark()}));
    m_master.Notify(kIdle);
    // Temporary films are gone once their writer is done with them.
    if (m_reOpenList && QFileInfo(fileName).suffix().toUpper() != u"TMP")
        m_reOpenList->Add(fileName);
    bringToFront();
}

// Opens a computed film instead of a file, so there is no search for an existing window and no
// entry in the list of recent films. A failure to build it is shown to the user and nothing opens.
void TFormMainKinetra::OpenDifference(const QString& a, const QString& b,
                                      const TDifferenceOptions& options) {
    m_master.Stop();
    std::unique_ptr<TDocumentFilm> film;
    try {
        film = CreateDifferenceFilm(a, b, options);
    } catch (const std::exception& e) {
        UserDialogs().ShowWarning(this, QString::fromUtf8(e.what()));
        return;
    }
    // No settings file belongs to a difference: the scales of either film's would not centre
    // on zero.
    const QString name = film->FilmSource()->FileName;
    // The name was copied beforehand, because the film pointer is empty once moved. The empty case
    // ID keeps FindFilmWindow from ever returning this window.
    addFilmWindow(std::move(film), name, {});
    m_master.FollowClock();
    m_master.Notify(kIdle);
    bringToFront();
}

// Does what file films and difference films have in common: creates the window, connects it to
// help, status bar and popup menu, and shows it at the default size inside the area. The returned
// window belongs to the MDI area.
TMDIChild* TFormMainKinetra::addFilmWindow(std::unique_ptr<TDocumentFilm> film,
                                           const QString& fileName, const QString& caseID) {
    auto* child = new TMDIChild(m_master, std::move(film), fileName, caseID);
    // The number is settled before the window is shown, so its title is complete from the start.
    child->SetFilmNumber(nextFilmNumber(*child));
    child->OnHelp = [this](int request) { HelpRequest(request); };
    // All windows write to the same three panels, so the latest report is the one shown.
    child->Canvas().OnPointInfo = [this](const QString& caption, const QString& position,
                                         const QString& value) {
        m_statusPanels[0]->setText(caption);
        m_statusPanels[2]->setText(position);
        m_statusPanels[4]->setText(value);
    };
    m_filmTools->AttachPopupMenu(*child);
    m_mdiArea->addSubWindow(child);
    child->show();
    child->ApplyDefaultClientSize();
    placeInsideArea(*child);
    // Activation makes the area signal a change, which leads to StateChanged and a refreshed time
    // slider. The window must already have been added to the area.
    m_mdiArea->setActiveSubWindow(child);
    return child;
}

// One more than the highest number in use for the same file. With windows 1 and 3 open the next is
// 4, so a number freed in the middle is not used again. Absolute paths are compared, so a relative
// and a full name of one file count together.
int TFormMainKinetra::nextFilmNumber(const TMDIChild& child) const {
    int number = 1;
    const QString path = QFileInfo(child.FileName).absoluteFilePath();
    for (const TMDIChild* other : Children())
        if (other != &child && QFileInfo(other->FileName).absoluteFilePath() == path)
            number = std::max(number, other->FilmNumber() + 1);
    return number;
}

void TFormMainKinetra::placeInsideArea(TMDIChild& child) const {
    if (child.isMaximized() || child.isMinimized())
        return;
    // Nothing of a window may hide beyond the area's edges (under the dock or off-screen).
    const QRect area = m_mdiArea->viewport()->rect();
    QRect frame = child.geometry();
    // Shrinking comes first, so that the upper limits below cannot be negative, which std::clamp
    // requires. In an area 1000 wide, a frame 857 wide at 300 may start at 143 at most and moves
    // there.
    frame.setSize(frame.size().boundedTo(area.size()));
    frame.moveLeft(std::clamp(frame.left(), 0, area.width() - frame.width()));
    frame.moveTop(std::clamp(frame.top(), 0, area.height() - frame.height()));
    child.setGeometry(frame);
}

// Tries the film's own settings file, then the one beside the program, then the installed one, and
// stops at the first that loads. If none does, no settings are loaded and no message appears.
void TFormMainKinetra::loadDisplayProperties(TMDIChild& child) {
    const QStringList candidates = {withExtension(child.FileName, u".kfg"_s),
                                    ProgramDefaultPropertiesFile, InstallDefaultPropertiesFile};
    for (const QString& candidate : candidates) {
        const QString path = findIgnoringCase(candidate);
        if (path.isEmpty())
            continue;
        try {
            child.Canvas().LoadFilmProperties(path);
            return;
        } catch (const std::exception&) {
            // A settings file that does not load counts as absent.
        }
    }
}

// Finds the window by case ID alone, so a request without one closes nothing. Unlike opening,
// closing is not put off during a play: the request is dropped.
void TFormMainKinetra::CloseFilm(const QString&, const QString& caseID) {
    TMDIChild* child = FindFilmWindow(caseID);
    if (child && !m_master.Playing)
        child->close();
}

void TFormMainKinetra::RefreshFilm(const QString& fileName, const QString& caseID) {
    m_runningFilms->NewData(fileName, caseID);
}

void TFormMainKinetra::HandleForwardedCommandLine(const QString& text) {
    const TInstruction instruction = ParseForwardedCommandLine(text);
    // Open arrives here only with a file name, because the parser turns one without into None.
    // NewData and Closed may come with just a case ID.
    switch (instruction.Action) {
    case TInstruction::Open:
        OpenFilm(instruction.FileName, instruction.CaseID);
        break;
    case TInstruction::NewData:
        RefreshFilm(instruction.FileName, instruction.CaseID);
        break;
    case TInstruction::Closed:
        CloseFilm(instruction.FileName, instruction.CaseID);
        break;
    case TInstruction::None:
        break;
    }
}

// Brings commands, window locks and status bar in line with the current state. It runs when the
// master reports a change, when another document becomes active and once at the first show, so it
// must bear being called repeatedly with the same values.
void TFormMainKinetra::StateChanged(int positionState, int activity) {
    // Stored before the rest, as updateFileItems reads it, and the handler for window activation
    // passes both values in again.
    Activity = activity;
    m_positionState = positionState;
    const bool enabled = activity == kIdle && ActiveChild() != nullptr;
    // Only direct children are visited, which are the actions made by addCommand among others;
    // untagged ones read as 0 and are skipped.
    for (QAction* action : findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly)) {
        const int tag = tagOf(action);
        if (tag == 1 || tag == 2)
            action->setEnabled(enabled);
    }
    // A period needs a step after the current one.
    for (const QString& name : {u"actMeanTo"_s, u"actStatsTo"_s})
        if (QAction* period = Command(name))
            period->setEnabled(enabled && positionState != kAllAtEnd);
    if (m_savePropertiesMenu)
        m_savePropertiesMenu->menuAction()->setEnabled(enabled);
    m_filmTools->UpdateEventCommands(enabled);
    if (QAction* asDefault = Command(u"mniSaveAsDefault"_s))
        asDefault->setEnabled(enabled);
    // Comparing needs a second film, so an active one is not enough.
    if (QAction* compare = Command(u"actCompare"_s))
        compare->setEnabled(activity == kIdle && Children().size() >= 2);
    updateFileItems();
    const bool playing = activity == kPlayingForward || activity == kPlayingBackward;
    // Repeating the same state costs nothing, since SetResizeLocked returns at once when the lock
    // does not change.
    for (TMDIChild* child : Children())
        child->SetResizeLocked(playing);
    // The active film's unit system decides how long its status texts get.
    const TMDIChild* active = ActiveChild();
    const TFilmCanvas* canvas = active ? active->Canvas().FilmCanvas() : nullptr;
    // Without a film the SI widths are used, as at the start.
    updateStatusWidths(!canvas || canvas->SIUnits());
    if (m_runningFilms)
        m_runningFilms->StateChanged();
}

// Sets the items that depend on the kind of the active film. It uses the stored activity, so it
// can also run when the File menu opens, without a report from the master.
void TFormMainKinetra::updateFileItems() {
    const TMDIChild* child = ActiveChild();
    const bool ready = child && Activity == kIdle;
    const TFilmKind kind = child ? FilmKind(child->Canvas().FilmSource()) : OtherFilm;
    // Only a FID film has a settings file of its own beside it.
    if (QAction* forFilm = Command(u"mniSaveForActiveFilm"_s))
        forFilm->setEnabled(ready && kind == FidFilm);
    m_filmTools->UpdateExportFilm(ready, kind == TmpFilm);
}

void TFormMainKinetra::SavePropertiesForActiveFilm() {
    TMDIChild* child = ActiveChild();
    if (!child)
        return;
    const TFilmDataSource* source = child->Canvas().FilmSource();
    // The source's own name is preferred to the window's. Where the two agree, this is the first
    // file that loadDisplayProperties tries, so the settings come back when the film is next
    // opened.
    const QString path = withExtension(source ? source->FileName : child->FileName, u".kfg"_s);
    try {
        child->Canvas().SaveFilmProperties(path);
    } catch (const std::exception& e) {
        UserDialogs().ShowMessage(this, QString::fromUtf8(e.what()));
        // Leaves here so that the message of success below does not follow a failure.
        return;
    }
    UserDialogs().ShowMessage(this, FilmText(u"Properties of active film saved in file:"_s) +
                                        u'\n' + path);
}

void TFormMainKinetra::SavePropertiesAsDefault() {
    TMDIChild* child = ActiveChild();
    if (!child)
        return;
    // This file is the last one loadDisplayProperties turns to. A film's own settings and those
    // beside the program still come before the defaults saved here.
    const QString text = FilmText(u"Save active properties as default properties ?"_s) + u'\n' +
                         TranslateUiText(u"File:"_s) + u' ' + InstallDefaultPropertiesFile;
    if (!UserDialogs().ConfirmOkCancel(this, u"Kinetra"_s, text))
        return;
    try {
        child->Canvas().SaveFilmProperties(InstallDefaultPropertiesFile);
    } catch (const std::exception& e) {
        UserDialogs().ShowMessage(this, QString::fromUtf8(e.what()));
    }
}

// Request 1, sent by F1 in a document window, opens page 5050 and request 0 opens page 5060; other
// values do nothing.
void TFormMainKinetra::HelpRequest(int request) {
    int topic = 0;
    if (request == 1)
        topic = 5050;
    else if (request == 0)
        topic = 5060;
    else
        return;
    THelpMenu::OpenPage(QString::number(topic), this);
}

void TFormMainKinetra::openCommand() {
    // Films written under other names (".tmp" ones among them) are found through "All files".
    const QString filter = OpenFilter + u'|' + TranslateUiText(u"All files"_s) + u"|*"_s;
    // The dialog starts in the folder of the film last opened from a file, which OpenFilm records.
    const QStringList files =
        UserDialogs().OpenFileNames(this, u"Open Tavo®-Film"_s, filter, m_lastFolder);
    // Without a case ID, each chosen file gets a window of its own, even if it is already open.
    for (const QString& file : files)
        OpenFilm(file, {});
}

void TFormMainKinetra::fillWindowMenu() {
    // A copy of the list, so its indices stay right while entries are removed from the menu.
    const QList<QAction*> actions = m_windowMenu->actions();
    const qsizetype start = actions.indexOf(m_windowListSeparator);
    for (qsizetype i = start + 1; i < actions.size(); ++i) {
        // Taken out of the menu first, then deleted, since nothing else uses these entries.
        m_windowMenu->removeAction(actions[i]);
        delete actions[i];
    }
    const std::vector<TMDIChild*> children = Children();
    m_windowListSeparator->setVisible(!children.empty());
    int number = 1;
    for (TMDIChild* child : children) {
        // The title is filled in last, so a "%1" in a file name is not mistaken for a placeholder.
        QAction* entry = m_windowMenu->addAction(
            QStringLiteral("&%1 %2").arg(number++).arg(child->windowTitle()));
        entry->setCheckable(true);
        entry->setChecked(child == ActiveChild());
        // The entry keeps a plain pointer to its window. Rebuilding the list at each opening means
        // that it names windows that exist at that time.
        connect(entry, &QAction::triggered, this, [this, child] {
            if (child->isMinimized())
                child->showNormal();
            m_mdiArea->setActiveSubWindow(child);
        });
    }
}

void TFormMainKinetra::Cascade() {
    // Each window keeps the film's own picture size as far as the area allows, one title bar
    // below and right of the one before; a run that would leave too little room starts again at
    // the top left.
    const std::vector<TMDIChild*> windows = openChildren();
    if (windows.empty())
        return;
    const QRect area = m_mdiArea->viewport()->rect();
    // Restored before measuring, because the step below is the top margin of a normal window,
    // title bar included.
    windows.front()->showNormal();
    // At least 1, as it is a divisor below.
    const int step = std::max(windows.front()->contentsMargins().top(), 1);
    const int count = static_cast<int>(windows.size());
    // The offsets may use up about half the height. With 15 windows, a height of 700 and a step of
    // 30, 700 / 2 / 30 gives 11 per run; the twelfth window starts at the top left again.
    const int run = std::clamp(area.height() / 2 / step, 1, count);
    // What remains for the last window of a run: with 11 steps of 30 as above, ten offsets take
    // 300 and leave 400 of 700 in height.
    const QSize room = area.size() - QSize(step, step) * (run - 1);
    for (int i = 0; i < count; ++i) {
        TMDIChild* child = windows[size_t(i)];
        child->showNormal();
        // Has to follow showNormal: for a maximised window the size would be stored instead of
        // applied.
        child->ApplyDefaultClientSize();
        const int offset = (i % run) * step;
        child->setGeometry(QRect(QPoint(offset, offset), child->size().boundedTo(room)));
        // Raised in list order, so each window lies above the one before and the last is on top.
        child->raise();
    }
    m_mdiArea->setActiveSubWindow(windows.back());
}

void TFormMainKinetra::TileVertically() {
    // The names cross over: tiling vertically places the windows next to one another, along the
    // horizontal direction.
    tile(Qt::Horizontal);
}

void TFormMainKinetra::TileHorizontally() {
    tile(Qt::Vertical);
}

void TFormMainKinetra::tile(Qt::Orientation direction) {
    // Side by side (horizontal direction) each the full height, or one above the other each the
    // full width.
    const std::vector<TMDIChild*> windows = openChildren();
    if (windows.empty())
        return;
    const QRect area = m_mdiArea->viewport()->rect();
    const int count = static_cast<int>(windows.size());
    const bool sideBySide = direction == Qt::Horizontal;
    // Whole pixels only: three windows in a width of 1000 get 333 each, and one pixel stays free
    // at the end.
    const int share = (sideBySide ? area.width() : area.height()) / count;
    for (int i = 0; i < count; ++i) {
        // Comes before setGeometry, since restoring a maximised window may apply a size that was
        // waiting; the tile set afterwards prevails.
        windows[size_t(i)]->showNormal();
        if (sideBySide)
            windows[size_t(i)]->setGeometry(i * share, 0, share, area.height());
        else
            windows[size_t(i)]->setGeometry(0, i * share, area.width(), share);
    }
}

void TFormMainKinetra::MinimizeAll() {
    // Goes through all windows, minimised ones included, as the row is then laid out afresh for
    // all of them.
    for (TMDIChild* child : Children())
        child->showMinimized();
    ArrangeAll();
}

void TFormMainKinetra::ArrangeAll() {
    // Minimised windows in a row along the bottom edge.
    const QRect area = m_mdiArea->viewport()->rect();
    int x = 0;
    // QRect::bottom() is the last row inside the area, height - 1, hence the + 1 when placing:
    // with a height of 700 and a window of 30, 699 - 30 + 1 = 670, and the window fills rows 670
    // to 699.
    int y = area.bottom();
    for (TMDIChild* child : Children()) {
        if (!child->isMinimized())
            continue;
        const QSize size = child->size();
        // Starts a new row above when the window no longer fits: in a width of 500, two windows of
        // 200 fit and the third moves up. Testing x > 0 keeps a window wider than the area from
        // leaving an empty row behind.
        if (x > 0 && x + size.width() > area.width()) {
            x = 0;
            y -= size.height();
        }
        child->move(x, y - size.height() + 1);
        x += size.width();
    }
}

// Shows up to four films side by side and minimises the rest. Minimising is also what leaves them
// out of the tiling, because tile() takes only windows that are not minimised.
void TFormMainKinetra::Compare() {
    constexpr std::size_t kMostCompared = 4;
    std::vector<TMDIChild*> windows = Children();
    TMDIChild* active = ActiveChild();
    if (windows.size() < 2 || !active)
        return;
    // The active film and those after it in the window list; the columns keep the list's order.
    std::rotate(windows.begin(), std::find(windows.begin(), windows.end(), active), windows.end());
    // With five windows and the fourth active, the rotated order is 4, 5, 1, 2, 3: the first four
    // are shown and 3 is minimised. tile() reads the window list afresh, so the columns stand as
    // 1, 2, 4, 5.
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (i < kMostCompared)
            windows[i]->showNormal();
        else
            windows[i]->showMinimized();
    }
    // Checking the action from code emits toggled as well, so if it was off, the setting is also
    // stored for the next start.
    m_filmControl->SyncAction()->setChecked(true);
    tile(Qt::Horizontal);
    ArrangeAll();
    // Restoring and minimising windows can move the activation, so it is put back at the end.
    m_mdiArea->setActiveSubWindow(active);
}

void TFormMainKinetra::bringToFront() {
    // Raising does not restore a minimised window, so that is done first.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void TFormMainKinetra::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Show events also come later, when the window is shown again; the start-up work must run
    // once.
    if (m_firstShow) {
        m_firstShow = false;
        // After the window is on screen, so that the films open into a laid-out frame.
        QTimer::singleShot(0, this, &TFormMainKinetra::firstShow);
    }
}

// Finishes the start once the window is visible: recent films, docked control panel, then the
// films from the command line. FirstShown is emitted after they have been handled.
void TFormMainKinetra::firstShow() {
    // Until this point the list is null, which OpenFilm allows for.
    m_reOpenList = std::make_unique<TReOpenList>(
        SettingsStore(), u"\\Software\\ORB-Software\\Kinetra\\ReOpen"_s, 10, m_reopenMenu);
    m_reOpenList->OnChosen = [this] { OpenFilm(m_reOpenList->ChosenPath(), {}); };
    StateChanged(m_master.PositionState(), kIdle);
    m_filmControl->setFloating(true);
    addDockWidget(Qt::RightDockWidgetArea, m_filmControl);
    m_filmControl->setFloating(false);
    m_filmControl->DockEnded(Qt::RightDockWidgetArea, false);
    m_master.Notify(kIdle);
    m_filmControl->UpdateButtons(m_master.PositionState(), kIdle);

    TInstruction instruction;
    ParseInstruction(m_parameters, instruction);
    // Lets pending events, such as the layout after docking, be handled before films are placed in
    // the area.
    QCoreApplication::processEvents();
    // A case ID belongs to one film, so only the first file name is opened with it. Without one,
    // each parameter that is neither empty nor a switch is opened as a film. The action is not
    // used here.
    if (!instruction.CaseID.isEmpty()) {
        OpenFilm(instruction.FileName, instruction.CaseID);
    } else {
        for (const QString& parameter : m_parameters)
            if (!parameter.isEmpty() && !IsSwitch(parameter))
                OpenFilm(parameter, {});
    }
    // Several films start side by side; a single one keeps the size that OpenFilm gave it.
    if (Children().size() > 1)
        TileVertically();
    emit FirstShown();
}

void TFormMainKinetra::closeEvent(QCloseEvent* event) {
    // A running play is told to stop before the window closes.
    m_master.Stop();
    event->accept();
}

void TFormMainKinetra::dragEnterEvent(QDragEnterEvent* event) {
    // Qt delivers the drop only if the drag was accepted here. Any URL is enough; OpenDroppedFiles
    // sorts out which ones are files.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TFormMainKinetra::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    OpenDroppedFiles(urls);
}

void TFormMainKinetra::OpenDroppedFiles(const QList<QUrl>& urls) {
    // URLs that are not local files are passed over without a message. A file dropped twice gets
    // two windows, the second numbered 2.
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            OpenFilm(QDir::toNativeSeparators(url.toLocalFile()), {});
}

} // namespace kinetra
