/*
 * Creates the film commands of the main window, places them in its menus, tool bar and pop-up
 * menu, and runs them on the film of the active document window. Commands are found again by name,
 * so they have to be registered before the menus and buttons are built. A long tool asks for its
 * input, holds a loop guard, reports busy to the master, turns exceptions into a message and
 * reports idle at the end. Dialogs and such loops process events, during which a window can close,
 * so handlers check their window again before they touch its canvas.
 */
#include "app/FilmTools.h"

#include "app/ToolGlyphs.h"

#include "app/DifferenceTools.h"
#include "app/DocumentFilm.h"
#include "app/FilmControl.h"
#include "app/FilmView.h"
#include "app/MDIChild.h"
#include "app/MainWindow.h"
#include "app/MouldRiskTools.h"
#include "app/PickPrompt.h"
#include "app/ReOpenList.h"
#include "app/ToolLoopGuard.h"
#include "app/UiText.h"
#include "app/UserDialogs.h"
#include "common/FilmDisplay.h"
#include "common/PropTrans.h"
#include "export/AviExport.h"
#include "export/ExportProvenance.h"
#include "export/FilmExport.h"
#include "film/FilmDifference.h"
#include "film/FilmKind.h"
#include "picture/CourseData.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmMaster.h"
#include "picture/FilmStatistics.h"
#include "picture/FilmTexts.h"
#include "picture/FilmTimeTools.h"
#include "tools/FormTimeDepthMap.h"
#include "tools/ProgressWindow.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QToolBar>

#include <exception>

namespace kinetra {

using namespace Qt::StringLiterals;

// The commands come first because menus and buttons look them up later. The mould risk tools are
// kept in a member since UpdateEventCommands forwards to them; nothing here calls the difference
// tools again, so no pointer to them is stored.
TFilmTools::TFilmTools(TFormMainKinetra& window)
    : QObject(&window)
    , m_window(window) {
    addCommands();
    m_mouldRisk = new TMouldRiskTools(window);
    new TDifferenceTools(window);
}

void TFilmTools::addCommands() {
    // Tag 1 and 2 commands need an idle viewer with an active film (2: not all at their end).
    const struct {
        const char16_t* name;
        const char16_t* caption;
        const char16_t* shortcut;
        int tag;
        const char16_t* hint;
        // A pointer to the member function lets the loop below connect each row in the same way; a
        // new command needs just a row here and a method without parameters.
        void (TFilmTools::*run)();
    } commands[] = {
        {u"actCreateCourse", u"Create Course...", u"Ctrl+C", 1,
         u"Create Course|Create Course at a specific Position", &TFilmTools::CreateCourse},
        {u"actJumpTo", u"&Jump To ...", u"Ctrl+J", 1, u"Jump To|Jump to a specific Position",
         &TFilmTools::JumpTo},
        {u"actMeanTo", u"Mean Up To ...", u"Ctrl+M", 2, u"Mean Up To|Build mean profiles",
         &TFilmTools::MeanUpTo},
        {u"actStatsTo", u"Statistics Up To ...", u"Ctrl+Shift+M", 2,
         u"Statistics Up To|Minimum, maximum, mean and 5 to 95 % of a period",
         &TFilmTools::StatisticsUpTo},
        {u"actTimeDepthMap", u"Time-Depth Map...", u"Ctrl+Shift+T", 1,
         u"Time-Depth Map|A quantity over the whole film at once", &TFilmTools::TimeDepthMap},
        {u"actDelHist", u"&Delete History", u"Ctrl+D", 1,
         u"Delete History|Del. Traces and Mean Value", &TFilmTools::DeleteHistory},
        // Esc also ends a pick that waits for the mouse.
        {u"actResetZoom", u"Reset Zoom", u"Esc", 1,
         u"Reset Zoom|Back to the scales before the first zoom (also a double click)",
         &TFilmTools::ResetZoom},
        {u"actExportProfile", u"ASC-Profile...", u"Ctrl+A", 1,
         u"Export Profile|Export this Timstep to an .ASC-File", &TFilmTools::ExportProfile},
        {u"actExportPicture", u"&Picture..", u"Ctrl+I", 1, u"Export Picture",
         &TFilmTools::ExportPicture},
        {u"actExportPictureClipboard", u"To Clipboard", u"Ctrl+B", 0, u"",
         &TFilmTools::ExportPictureToClipboard},
        {u"actExportAVI", u"&AVI-Film...", u"Ctrl+F", 1, u"Export AVI-Film",
         &TFilmTools::ExportAvi},
        {u"actPrint", u"&Print...", u"Ctrl+P", 1, u"Print the Film", &TFilmTools::Print},
        {u"actProperties", u"Prop&erties...", u"Ctrl+E", 1, u"Edit Film Properties",
         &TFilmTools::Properties},
        // Enabled by UpdateExportFilm.
        {u"mniExportFilm", u"Export Film", u"Ctrl+X", 0, u"", &TFilmTools::ExportFilm},
    };
    for (const auto& c : commands) {
        QAction* action =
            m_window.AddCommand(QString::fromUtf16(c.name), QString::fromUtf16(c.caption),
                                QString::fromUtf16(c.shortcut), c.tag, QString::fromUtf16(c.hint));
        // The signal's checked flag is dropped, as the methods take no argument. With this object
        // as the receiver, the connection ends when it is destroyed.
        connect(action, &QAction::triggered, this, c.run);
    }
    // Its tag is 0, so it starts disabled here and waits for UpdateExportFilm to report a ready
    // viewer with a temporary film.
    command(u"mniExportFilm")->setEnabled(false);
}

// The name is the key given to AddCommand and has to match it exactly. Callers use the result
// without a null test, so a name in the menu and button lists must belong to a registered command.
QAction* TFilmTools::command(const char16_t* name) const {
    return m_window.Command(QString::fromUtf16(name));
}

// The menus hold the same QAction objects as the tool bar and the pop-up menu, so enabling or
// disabling a command once takes effect in all of them. The order of the names in the lists is the
// order on screen.
void TFilmTools::AddMenus(QMenuBar& menuBar) {
    QMenu* edit = menuBar.addMenu(u"&Edit"_s);
    edit->setObjectName(u"mniEdit"_s);
    edit->setStatusTip(u"Edit commands"_s);
    edit->addAction(command(u"actCreateCourse"));
    edit->addSeparator();
    for (const char16_t* name : {u"actJumpTo", u"actMeanTo", u"actStatsTo", u"actDelHist",
                                 u"actResetZoom", u"actTimeDepthMap", u"actDifferenceTo"})
        edit->addAction(command(name));
    edit->addSeparator();
    addMouldRiskCommands(*edit);
    edit->addSeparator();
    edit->addAction(command(u"actProperties"));
    QMenu* exports = menuBar.addMenu(u"Export"_s);
    exports->addAction(command(u"mniExportFilm"));
    exports->addSeparator();
    addExportMenu(*exports, false);
}

// Shared by the Export menu, which passes false, and the pop-up menu, which passes true and so
// also offers the clipboard.
void TFilmTools::addExportMenu(QMenu& menu, bool withClipboard) {
    menu.addAction(command(u"actExportProfile"));
    menu.addSeparator();
    menu.addAction(command(u"actExportPicture"));
    if (withClipboard)
        menu.addAction(command(u"actExportPictureClipboard"));
    menu.addAction(command(u"actExportAVI"));
}

void TFilmTools::addMouldRiskCommands(QMenu& menu) {
    for (const char16_t* name : {u"actMouldRisk", u"actNextEvent", u"actPreviousEvent"})
        menu.addAction(command(name));
}

void TFilmTools::AddToolButtons(QToolBar& toolBar) {
    // This table only assigns icons. A command gets a button through the addAction calls below, so
    // a new button needs its name in both places.
    const std::pair<const char16_t*, int> glyphs[] = {
        {u"actPrint", kGlyphPrint},
        {u"actCreateCourse", kGlyphCreateCourse},
        {u"actJumpTo", kGlyphJumpTo},
        {u"actMeanTo", kGlyphMeanUpTo},
        {u"actStatsTo", kGlyphStatisticsUpTo},
        {u"actTimeDepthMap", kGlyphTimeDepthMap},
        {u"actDelHist", kGlyphDeleteHistory},
        {u"actExportProfile", kGlyphAscProfile},
        {u"actExportPicture", kGlyphPicture},
        {u"actExportAVI", kGlyphAviFilm},
        {u"actProperties", kGlyphProperties},
        {u"actMouldRisk", kGlyphMouldRisk},
    };
    // The icon is set on the action and not on a button, so the tool button made from the action
    // takes it over.
    for (const auto& [name, glyph] : glyphs)
        command(name)->setIcon(ToolGlyphIcon(glyph));
    toolBar.addAction(command(u"actPrint"));
    toolBar.addSeparator();
    toolBar.addAction(command(u"actCreateCourse"));
    toolBar.addSeparator();
    for (const char16_t* name : {u"actJumpTo", u"actMeanTo", u"actStatsTo", u"actDelHist",
                                 u"actTimeDepthMap", u"actMouldRisk"})
        toolBar.addAction(command(name));
    toolBar.addSeparator();
    for (const char16_t* name : {u"actExportProfile", u"actExportPicture", u"actExportAVI"})
        toolBar.addAction(command(name));
    toolBar.addSeparator();
    toolBar.addAction(command(u"actProperties"));
}

void TFilmTools::AttachPopupMenu(TMDIChild& child) {
    // One menu serves all document windows and is built at the first call, so the film control
    // must exist by then. Its commands act on the active window, not on the view that was clicked.
    if (!m_popupMenu) {
        m_popupMenu = new QMenu(&m_window);
        m_popupMenu->setObjectName(u"ppmFilm"_s);
        m_popupMenu->addAction(command(u"actCreateCourse"));
        m_popupMenu->addSeparator();
        m_popupMenu->addAction(m_window.FilmControl()->FollowAction());
        for (const char16_t* name : {u"actJumpTo", u"actMeanTo", u"actStatsTo", u"actDelHist",
                                     u"actResetZoom", u"actTimeDepthMap", u"actDifferenceTo"})
            m_popupMenu->addAction(command(name));
        m_popupMenu->addSeparator();
        addMouldRiskCommands(*m_popupMenu);
        m_popupMenu->addSeparator();
        m_popupMenu->addAction(command(u"actPrint"));
        // Made after the main window's translation: its texts are translated here.
        QMenu* exports = m_popupMenu->addMenu(TranslateUiText(u"Export"_s));
        addExportMenu(*exports, true);
        m_popupMenu->addSeparator();
        m_popupMenu->addAction(command(u"actProperties"));
    }
    TFilmView* view = child.View();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // The view is the sender, so the connection goes away with it and the captured pointer is not
    // used after its end. Each call adds a connection, so a window should be attached once.
    connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& at) {
        // Only while its commands are enabled: not during playback or a long tool.
        if (m_window.Activity == kIdle)
            m_popupMenu->popup(view->mapToGlobal(at));
    });
}

// Builds the line for the progress window, such as "Mean Up To: <first date> - <last date>". An
// end at or beyond EndOfFilmDate means the whole film and is replaced by the film's real last
// date, as the marker itself would say nothing to the user.
QString TFilmTools::periodTask(const QString& task, const TFilmCanvas& canvas, double from,
                               double to) {
    const TFilmDataSource& source = *canvas.Source;
    const double end = to >= EndOfFilmDate ? source.EndDate() : to;
    return FormatUiText(TranslateUiText(u"%s: %s - %s"_s),
                        {task, FormatFilmFullDateTime(from), FormatFilmFullDateTime(end)});
}

TFilmCanvas* TFilmTools::activeCanvas() const {
    TMDIChild* child = m_window.ActiveChild();
    return child ? child->Canvas().FilmCanvas() : nullptr;
}

// The canvas in the result is set only when a film is active, a date was chosen and the window is
// still there; date 0 counts as no answer. Callers therefore test the canvas alone. The period
// tools pass true, because they work onward from the step shown, while Jump To passes false and
// offers the film from its start.
TFilmTools::DatedFilm TFilmTools::askFilmDate(const QString& title, bool fromCurrentStep) {
    DatedFilm film;
    film.child = m_window.ActiveChild();
    TFilmCanvas* canvas = film.child ? film.child->Canvas().FilmCanvas() : nullptr;
    if (!canvas)
        return film;
    const TFilmDataSource& source = *canvas->Source;
    const double current = source.CurrentDate();
    film.date =
        UserDialogs().AskFilmDate(&m_window, FilmText(title), source.EndDate(),
                                  fromCurrentStep ? current : source.ShownStartDate(), current);
    // The window may have been closed while the dialog was open.
    if (film.date != 0 && film.child)
        film.canvas = canvas;
    return film;
}

// Lets the user pick an element, reads its values over the film and shows them as a course. The
// window is held by a QPointer, because the raw canvas pointer is good only as long as the window
// lives.
void TFilmTools::CreateCourse() {
    const QPointer<TMDIChild> child = m_window.ActiveChild();
    TFilmCanvas* canvas = child ? child->Canvas().FilmCanvas() : nullptr;
    if (!canvas)
        return;
    bool picked = false;
    {
        // The block limits the prompt's life to the pick, so it is gone before the collecting
        // starts.
        const TPickPrompt prompt(m_window, TranslateUiText(u"Click the element for the course"_s));
        picked = canvas->PickPosition();
    }
    // The pick processes events: the window may close meanwhile, and the pick then fails.
    if (!picked || !child)
        return;
    emit ElementPicked(child, canvas->PickStart);
    TFilmMaster& master = m_window.Master();
    // Held until the method returns, so the window stays open under the event processing of the
    // collecting and the film keys cannot move the film meanwhile.
    const TToolLoopGuard guard(*child, m_window);
    master.Notify(kBusy);
    TCourseData course;
    bool complete = false;
    UserDialogs().Progress().SetTask(
        periodTask(FormatUiText(TranslateUiText(u"Course of element %s"_s),
                                {QString::number(canvas->PickStart)}),
                   *canvas, canvas->Source->ShownStartDate(), canvas->Source->EndDate()));
    try {
        complete = course.Collect(*canvas, canvas->PickStart, UserDialogs().Progress());
    } catch (const std::exception& e) {
        showError(e);
    }
    // Back at the date it showed, without traces or mean.
    canvas->Relayout();
    master.Notify(kIdle);
    // Stays false when Collect throws or reports that it did not finish, so a partial course is
    // not shown. The relayout and the idle notification above happen in either case.
    if (complete)
        UserDialogs().ShowCourse(&m_window, *canvas, course);
}

// The master is notified even after a failed jump, so the commands and the time slider match
// whatever step the film ended on.
void TFilmTools::JumpTo() {
    const DatedFilm film = askFilmDate(u"Jump To ..."_s, false);
    if (!film.canvas)
        return;
    try {
        JumpToFilmDate(*film.canvas, film.date);
    } catch (const std::exception& e) {
        showError(e);
    }
    m_window.Master().Notify(kIdle);
}

void TFilmTools::MeanUpTo() {
    // The lambda adds the shared progress window, which leaves the three arguments of a
    // PeriodTool: canvas, end date and the callback for the start of the work. StatisticsUpTo does
    // the same.
    runPeriodTool(u"Mean Up To ..."_s,
                  [](TFilmCanvas& canvas, double date, const std::function<void()>& onStarted) {
                      MeanUpToDate(canvas, date, UserDialogs().Progress(), onStarted);
                  });
}

void TFilmTools::StatisticsUpTo() {
    runPeriodTool(u"Statistics Up To ..."_s,
                  [](TFilmCanvas& canvas, double date, const std::function<void()>& onStarted) {
                      StatisticsUpToDate(canvas, date, UserDialogs().Progress(), onStarted);
                  });
}

// Common course of Mean Up To and Statistics Up To: ask for the end date, guard the window, run
// the tool from the current step. The title serves twice, for the dialog and, without its dots,
// for the progress text: "Mean Up To ..." becomes "Mean Up To".
void TFilmTools::runPeriodTool(const QString& title, const PeriodTool& tool) {
    const DatedFilm film = askFilmDate(title, true);
    if (!film.canvas)
        return;
    TFilmMaster& master = m_window.Master();
    // The loop processes events: the window must not close underneath it, and the keys of the
    // film control must not move the film it reads.
    const TToolLoopGuard guard(*film.child, m_window);
    // Set only once the tool reports its start. A tool that returns or throws before that has not
    // made the master busy, so no idle notification is due; one that throws later still gets it.
    bool busy = false;
    UserDialogs().Progress().SetTask(periodTask(TranslateUiText(title).remove(u"..."_s).trimmed(),
                                                *film.canvas, film.canvas->Source->CurrentDate(),
                                                film.date));
    try {
        tool(*film.canvas, film.date, [&] {
            // Pending events, such as repaints after the dialog closed, are handled before the
            // master turns busy.
            QCoreApplication::processEvents();
            busy = true;
            master.Notify(kBusy);
        });
    } catch (const std::exception& e) {
        showError(e);
    }
    if (busy)
        master.Notify(kIdle);
}

// Opens a separate window that stays after this method returns. Its callbacks therefore hold the
// guarded window pointer and test it before they use the raw canvas pointer.
void TFilmTools::TimeDepthMap() {
    QPointer<TMDIChild> child = m_window.ActiveChild();
    TFilmCanvas* canvas = child ? child->Canvas().FilmCanvas() : nullptr;
    if (!canvas)
        return;
    TMapFilm film{child->FileName, {}, {}};
    // A difference film is computed from two films, so the map gets the first source file of each
    // and the options of the difference. Both file lists must have an entry. For other films the
    // cast gives null and the window's own file name stays.
    if (const auto* difference = dynamic_cast<const TFilmDifference*>(canvas->Source.get()))
        film = {difference->Minuend().SourceFiles().front(),
                difference->Subtrahend().SourceFiles().front(), difference->Options()};
    // A window of the document window: it closes with it.
    auto* form = new TFormTimeDepthMap(child, film, canvas->AbsoluteYears(), canvas->SIUnits(),
                                       UserDialogs().Progress());
    form->setWindowTitle(form->windowTitle() + u" - "_s + child->CaptionText());
    // A jump is ignored during playback or a long tool, which would otherwise have the film moved
    // underneath it.
    form->OnJump = [this, child, canvas](double date) {
        if (!child || m_window.Activity != kIdle)
            return;
        try {
            JumpToFilmDate(*canvas, date);
        } catch (const std::exception& e) {
            showError(e);
        }
        m_window.Master().Notify(kIdle);
    };
    // Goes through the canvas at each call instead of keeping the source, since TFilmFollower can
    // replace the source while the map is open. Without a window the date is 0.
    form->CurrentDate = [child, canvas] { return child ? canvas->Source->CurrentDate() : 0.0; };
    form->OnPointInfo = [child, canvas](const QString& caption, const QString& position,
                                        const QString& value) {
        if (child && canvas->OnPointInfo)
            canvas->OnPointInfo(*canvas, caption, position, value);
    };
    form->AskExportPath = [this, form] {
        return UserDialogs().SaveFileName(
            form, TranslateUiText(u"Export Time-Depth Map"_s),
            TranslateFilter(u"PNG Pictures (*.png)|*.png|SVG Drawings (*.svg)|*.svg|"
                            "PDF Documents (*.pdf)|*.pdf"_s),
            u"png"_s, defaultExportPath(u".png"_s));
    };
    form->OnError = [this](const QString& text) {
        // Wrapped in an exception so that it takes the same way as other errors; toStdString
        // writes UTF-8 and showError reads UTF-8, so non-ASCII letters survive.
        showError(std::runtime_error(text.toStdString()));
    };
    form->show();
    form->Draw();
    form->FollowCurrentDate();
}

// Esc does one thing at a time: while a pick waits it only cancels the pick and leaves the zoom
// alone, and the next Esc resets the zoom. The highlight is brought up to date in both cases.
void TFilmTools::ResetZoom() {
    TMDIChild* child = m_window.ActiveChild();
    if (!child)
        return;
    TDocumentFilm& film = child->Canvas();
    if (film.IsPicking())
        film.CancelPicking();
    else
        film.ResetZoom();
    child->View()->UpdateHighlight();
}

// Relayout drops the traces and the mean and keeps the date shown; CreateCourse relies on the same
// effect after its collecting.
void TFilmTools::DeleteHistory() {
    if (TFilmCanvas* canvas = activeCanvas())
        canvas->Relayout();
}

void TFilmTools::Properties() {
    TMDIChild* child = m_window.ActiveChild();
    TFilmCanvas* canvas = child ? child->Canvas().FilmCanvas() : nullptr;
    if (!canvas)
        return;
    // The dialog is modal and the command disabled during playback: the canvas stays.
    UserDialogs().EditFilmProperties(&m_window, *canvas, [this] { m_window.HelpRequest(0); });
    // Shown in other years, a film synchronised by date meets the clock at another step.
    m_window.Master().FollowClock();
    // Comes after FollowClock, so those who react to the notification see the step the film has
    // moved to.
    m_window.Master().Notify(kIdle);
}

void TFilmTools::UpdateExportFilm(bool ready, bool temporaryFilm) {
    // Both conditions are needed; ExportFilm checks the film's kind again before it copies
    // anything.
    command(u"mniExportFilm")->setEnabled(ready && temporaryFilm);
}

void TFilmTools::UpdateEventCommands(bool ready) {
    m_mouldRisk->UpdateEventCommands(ready);
}

// Suggests the film's own folder and name with another extension. Only the last suffix is cut:
// "wall.v2.fid" with ".png" gives "wall.v2.png". A temporary film, or none, gives an empty path,
// so its working folder is not offered as a target.
QString TFilmTools::defaultExportPath(const QString& extension) const {
    const TFilmCanvas* canvas = activeCanvas();
    if (!canvas || FilmKind(canvas->Source.get()) == TmpFilm)
        return {};
    const QFileInfo film(canvas->Source->FileName);
    return film.dir().filePath(film.completeBaseName() + extension);
}

// Reads the text as UTF-8, so exceptions that reach it have to carry their message in that
// encoding.
void TFilmTools::showError(const std::exception& error) {
    UserDialogs().ShowMessage(&m_window, QString::fromUtf8(error.what()));
}

void TFilmTools::ExportProfile() {
    const TFilmCanvas* canvas = activeCanvas();
    if (!canvas)
        return;
    QString path =
        UserDialogs().SaveFileName(&m_window, {}, FilmText(u"ASC-File"_s) + u" (*.asc)|*.asc"_s,
                                   u"asc"_s, defaultExportPath(u".asc"_s));
    if (path.isEmpty())
        return;
    // Only a name without any suffix is completed: "wall" becomes "wall.asc", but "wall.v2" stays,
    // because "v2" already counts as a suffix.
    if (QFileInfo(path).suffix().isEmpty())
        path += u".asc"_s;
    try {
        kinetra::ExportTimestep(*canvas, path);
    } catch (const std::exception& e) {
        showError(e);
    }
}

namespace {

// A name ending in "@2x" (or "@3x", "@4x") before its extension asks for that pixel density.
int pictureScale(const QString& path) {
    const QString base = QFileInfo(path).completeBaseName().toLower();
    for (int scale = kMaxPictureScale; scale > 1; --scale)
        if (base.endsWith(u'@' + QString::number(scale) + u'x'))
            return scale;
    return 1;
}

} // namespace

// The name typed decides everything: its extension selects the format and an ending such as "@2x"
// the pixel density. There are no further options to ask for.
void TFilmTools::ExportPicture() {
    TFilmCanvas* canvas = activeCanvas();
    if (!canvas)
        return;
    const QString path = UserDialogs().SaveFileName(
        &m_window, TranslateUiText(u"Save Timestep as ..."_s),
        TranslateFilter(
            u"Bitmaps (*.bmp)|*.bmp|PNG Pictures (*.png)|*.png|"
            "PNG Pictures, Double Density (*@2x.png)|*@2x.png|SVG Drawings (*.svg)|*.svg|"
            "PDF Documents (*.pdf)|*.pdf"_s),
        u"bmp"_s, defaultExportPath({}));
    if (path.isEmpty())
        return;
    // Another name is said, not silently dropped.
    const QString extension = QFileInfo(path).suffix().toLower();
    // Unlike the ASC and AVI exports, nothing is appended here: a name without an extension is not
    // in the list either and is refused with the same message. The comparison is in lower case, so
    // ".PNG" passes.
    if (!QStringList{u"bmp"_s, u"png"_s, u"svg"_s, u"pdf"_s}.contains(extension)) {
        UserDialogs().ShowMessage(
            &m_window,
            path + u": "_s +
                TranslateUiText(u"pictures are saved as .bmp, .png, .svg or .pdf files"_s));
        return;
    }
    try {
        const int scale = pictureScale(path);
        // Takes the same scale as the export, so the recorded origin agrees with the picture
        // written. It is passed by pointer and has to live until the export returns.
        const TExportProvenance provenance = TExportProvenance::OfCanvas(*canvas, scale);
        kinetra::ExportCanvasPicture(*canvas, path, scale, &provenance);
    } catch (const std::exception& e) {
        showError(e);
    }
}

// Copies the picture as the canvas holds it, at its present size. With no film or a null image the
// clipboard keeps its content.
void TFilmTools::ExportPictureToClipboard() {
    if (const TFilmCanvas* canvas = activeCanvas(); canvas && !canvas->Bitmap.isNull())
        QGuiApplication::clipboard()->setImage(canvas->Bitmap);
}

void TFilmTools::Print() {
    TMDIChild* child = m_window.ActiveChild();
    if (!child)
        return;
    QPrinter printer;
    if (!UserDialogs().AcceptPrintDialog(&m_window, printer))
        return;
    // The document window's picture scaled to the printable area, keeping its proportions.
    const QImage picture = child->Canvas().Picture();
    QPainter painter;
    // The test for a null picture comes first, so a print job is not begun when there is nothing
    // to draw.
    if (picture.isNull() || !painter.begin(&printer)) {
        UserDialogs().ShowMessage(&m_window, TranslateUiText(u"The film could not be printed."_s));
        return;
    }
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // The smaller of the two factors wins: a picture of 800 x 600 on a page of 2000 x 2800 pixels
    // could grow 2.5 times in width and 4.6 in height, so it becomes 2000 x 1500, drawn from the
    // top left corner.
    const QSize size = picture.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(QPoint(0, 0), size), picture);
    painter.end();
}

// Saves a temporary film under a lasting name, together with its display properties. Other films
// are turned away here, even if the command was enabled.
void TFilmTools::ExportFilm() {
    TFilmCanvas* canvas = activeCanvas();
    if (!canvas || FilmKind(canvas->Source.get()) != TmpFilm)
        return;
    const QString path = UserDialogs().SaveFileName(
        &m_window, {}, FilmText(u"TAVO-Film.Document"_s) + u" (*.fid)|*.fid"_s, u"fid"_s, {});
    if (path.isEmpty())
        return;
    const QFileInfo target(path);
    // The settings go beside the film under the same base name: "wall.fid" gets "wall.kfg".
    const QString settings = target.dir().filePath(target.completeBaseName() + u".kfg"_s);
    try {
        ExportFilmCopy(canvas->Source->FileName, path);
        canvas->SaveFilmProperties(settings);
    } catch (const std::exception& e) {
        // Names both paths, since either the copy or the saving of the settings can have failed.
        UserDialogs().ShowMessage(
            &m_window, TranslateUiText(u"Film could not be exported to file:"_s) + u'\n' + path +
                           u'\n' + settings + u"\n\n"_s + QString::fromUtf8(e.what()));
        return;
    }
    // Reached only after both files were written, so a failed export does not enter the list.
    if (TReOpenList* recent = m_window.ReOpenList())
        recent->Add(path);
    UserDialogs().ShowMessage(&m_window, FilmText(u"Film exported to file:"_s) + u'\n' + path +
                                             u'\n' + settings);
}

// Gives a text for failures only; for other results it is empty and ExportAvi shows no warning.
// With 120 frames written the film is called incomplete and the count is named, with 0 it is
// reported as not written at all.
QString TFilmTools::aviResultText(const TAviExportResult& result, const QString& path) const {
    switch (result.Result) {
    case TAviExportResult::Failed:
        if (result.Frames > 0)
            return FormatUiText(TranslateUiText(u"The AVI-Film %s is incomplete:"_s), {path}) +
                   u'\n' + result.Error + u"\n\n"_s +
                   FormatUiText(TranslateUiText(u"The file holds the %s frames written before."_s),
                                {QString::number(result.Frames)});
        return FormatUiText(TranslateUiText(u"The AVI-Film %s could not be written:"_s), {path}) +
               u'\n' + result.Error;
    default:
        return {};
    }
}

// Asks for the path, the period and, if wanted, the encoder before it records. Each of these
// dialogs processes events, so the window is tested again after each one and before the canvas is
// used.
void TFilmTools::ExportAvi() {
    QPointer<TMDIChild> child = m_window.ActiveChild();
    TFilmCanvas* canvas = child ? child->Canvas().FilmCanvas() : nullptr;
    if (!canvas)
        return;
    QString path =
        UserDialogs().SaveFileName(&m_window, {}, FilmText(u"Avi-Film"_s) + u" (*.avi)|*.avi"_s,
                                   u"avi"_s, defaultExportPath(u".avi"_s));
    if (path.isEmpty() || !child)
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += u".avi"_s;
    const TFilmDataSource& source = *canvas->Source;
    const TAviOptions chosen = UserDialogs().AskAviOptions(&m_window, source.ShownStartDate(),
                                                           source.EndDate(), source.CurrentDate());
    // Written as a negated comparison, so an empty period, a reversed one and a date that is not a
    // number all end here.
    if (!chosen.Ok || !(chosen.End > chosen.Start) || !child)
        return;
    if (chosen.ShowCompressOptions) {
        // The choice is kept for later exports, which use it without asking unless the options are
        // requested again. Cancelling gives an empty name: the export ends and the earlier choice
        // remains.
        const QString encoder = UserDialogs().ChooseAviEncoder(&m_window, m_aviEncoder);
        if (encoder.isEmpty() || !child)
            return;
        m_aviEncoder = encoder;
    }
    const TAviExportOptions options{chosen.Start,           chosen.End,   chosen.Step,
                                    chosen.FramesPerSecond, m_aviEncoder, {}};
    TFilmMaster& master = m_window.Master();
    // The loop processes events: the window must not close underneath it, and the keys of the
    // film control must not move the film it records.
    const TToolLoopGuard guard(*child, m_window);
    bool busy = false;
    TAviExportResult result;
    UserDialogs().Progress().SetTask(
        periodTask(FilmText(u"Avi-Film"_s), *canvas, chosen.Start, chosen.End));
    try {
        // The namespace is required: inside the class the plain name would find this method
        // instead of the export function. The callback marks the start as in runPeriodTool, so
        // idle is reported only if busy was.
        result = kinetra::ExportAvi(*canvas, path, options, UserDialogs().Progress(), [&] {
            QCoreApplication::processEvents();
            busy = true;
            master.Notify(kBusy);
        });
    } catch (const std::exception& e) {
        showError(e);
    }
    if (busy)
        master.Notify(kIdle);
    // Comes after the idle notification, so the master is not left busy while the warning waits
    // for an answer.
    if (const QString text = aviResultText(result, path); !text.isEmpty())
        UserDialogs().ShowWarning(&m_window, text);
}

} // namespace kinetra
