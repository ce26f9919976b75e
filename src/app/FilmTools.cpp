#include "app/FilmTools.h"

#include "app/DocumentFilm.h"
#include "app/FilmView.h"
#include "app/MDIChild.h"
#include "app/MainWindow.h"
#include "app/UserDialogs.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmMaster.h"
#include "picture/FilmTexts.h"
#include "picture/FilmTimeTools.h"
#include "tools/ProgressWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>

#include <exception>

namespace kinetra {

using namespace Qt::StringLiterals;

namespace {

// Refuses to close a window while a tool loop runs on its film.
class CloseBlocker : public QObject {
public:
    explicit CloseBlocker(QWidget& window)
        : m_window(&window) {
        window.installEventFilter(this);
    }
    ~CloseBlocker() override {
        if (m_window)
            m_window->removeEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Close)
            return false;
        event->ignore();
        return true;
    }

private:
    QPointer<QWidget> m_window;
};

} // namespace

TFilmTools::TFilmTools(TFormMainKinetra& window)
    : QObject(&window)
    , m_window(window) {
    connect(window.AddCommand(u"actJumpTo"_s, u"&Jump To ..."_s, u"Ctrl+J"_s, 1,
                              u"Jump To|Jump to a specific Position"_s),
            &QAction::triggered, this, &TFilmTools::JumpTo);
    connect(window.AddCommand(u"actMeanTo"_s, u"Mean Up To ..."_s, u"Ctrl+M"_s, 2,
                              u"Mean Up To|Build mean profiles"_s),
            &QAction::triggered, this, &TFilmTools::MeanUpTo);
    connect(window.AddCommand(u"actDelHist"_s, u"&Delete History"_s, u"Ctrl+D"_s, 1,
                              u"Delete History|Del. Traces and Mean Value"_s),
            &QAction::triggered, this, &TFilmTools::DeleteHistory);
}

QAction* TFilmTools::command(const char16_t* name) const {
    return m_window.Command(QString::fromUtf16(name));
}

void TFilmTools::AddMenus(QMenuBar& menuBar) {
    QMenu* edit = menuBar.addMenu(u"&Edit"_s);
    edit->setStatusTip(u"Edit commands"_s);
    for (const char16_t* name : {u"actJumpTo", u"actMeanTo", u"actDelHist"})
        edit->addAction(command(name));
}

void TFilmTools::AddToolButtons(QToolBar& toolBar) {
    toolBar.addSeparator();
    for (const char16_t* name : {u"actJumpTo", u"actMeanTo", u"actDelHist"})
        toolBar.addAction(command(name));
}

void TFilmTools::AttachPopupMenu(TMDIChild& child) {
    if (!m_popupMenu) {
        m_popupMenu = new QMenu(&m_window);
        m_popupMenu->setObjectName(u"ppmFilm"_s);
        for (const char16_t* name : {u"actJumpTo", u"actMeanTo", u"actDelHist"})
            m_popupMenu->addAction(command(name));
    }
    TFilmView* view = child.View();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& at) {
        // Only while its commands are enabled: not during playback or a long tool.
        if (m_window.Activity == kIdle)
            m_popupMenu->popup(view->mapToGlobal(at));
    });
}

TFilmCanvas* TFilmTools::activeCanvas() const {
    TMDIChild* child = m_window.ActiveChild();
    return child ? child->Canvas().FilmCanvas() : nullptr;
}

void TFilmTools::JumpTo() {
    const QPointer<TMDIChild> child = m_window.ActiveChild();
    TFilmCanvas* canvas = child ? child->Canvas().FilmCanvas() : nullptr;
    if (!canvas)
        return;
    const TFilmDataSource& source = *canvas->Source;
    const double date =
        UserDialogs().AskFilmDate(&m_window, FilmText(u"Jump To ..."_s), canvas->AbsoluteYears(),
                                  source.EndDate(), source.ShownStartDate(), source.CurrentDate());
    // The window may have been closed while the dialog was open.
    if (date == 0 || !child)
        return;
    try {
        JumpToFilmDate(*canvas, date);
    } catch (const std::exception& e) {
        UserDialogs().ShowMessage(&m_window, QString::fromUtf8(e.what()));
    }
    m_window.Master().Notify(kIdle);
}

void TFilmTools::MeanUpTo() {
    const QPointer<TMDIChild> child = m_window.ActiveChild();
    TFilmCanvas* canvas = child ? child->Canvas().FilmCanvas() : nullptr;
    if (!canvas)
        return;
    const TFilmDataSource& source = *canvas->Source;
    const double date =
        UserDialogs().AskFilmDate(&m_window, FilmText(u"Mean Up To ..."_s), canvas->AbsoluteYears(),
                                  source.EndDate(), source.CurrentDate(), source.CurrentDate());
    if (date == 0 || !child)
        return;
    TFilmMaster& master = m_window.Master();
    // The loop processes events: the window must not close underneath it.
    CloseBlocker blocker(*child);
    bool busy = false;
    try {
        MeanUpToDate(*canvas, date, UserDialogs().Progress(), [&] {
            QCoreApplication::processEvents();
            busy = true;
            master.Notify(kBusy);
        });
    } catch (const std::exception& e) {
        UserDialogs().ShowMessage(&m_window, QString::fromUtf8(e.what()));
    }
    if (busy)
        master.Notify(kIdle);
}

void TFilmTools::DeleteHistory() {
    if (TFilmCanvas* canvas = activeCanvas())
        canvas->Relayout();
}

} // namespace kinetra
