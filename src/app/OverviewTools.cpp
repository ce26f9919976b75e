/*
 * Gives the main window a command that opens one overview window per document window, fed with the
 * film's path, caption and years and the mould classes stored for that path. Callbacks set on the
 * form lead back from it: a chosen row goes through moveFilm to the film and on as
 * ElementSelected, edited classes go to the user settings, and a pick request runs on the film's
 * canvas. The overview stays open beside the film, so the callbacks hold the document window
 * through a QPointer and look up its canvas anew each time.
 */
#include "app/OverviewTools.h"

#include "app/DifferenceTools.h"
#include "app/DocumentFilm.h"
#include "app/MDIChild.h"
#include "app/MainWindow.h"
#include "app/PickPrompt.h"
#include "app/ToolGlyphs.h"
#include "app/UiText.h"
#include "app/UserDialogs.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmMaster.h"
#include "picture/FilmTimeTools.h"
#include "platform/SettingsStore.h"
#include "tools/FormComponentOverview.h"

#include <QAction>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <exception>

namespace kinetra {

using namespace Qt::StringLiterals;

namespace {

const QString kOverviewKey = u"\\Software\\ORB-Software\\Kinetra\\ComponentOverview"_s;

// Null both without a document window and when the window has no film canvas, so callers need a
// single check.
TFilmCanvas* canvasOf(TMDIChild* child) {
    return child ? child->Canvas().FilmCanvas() : nullptr;
}

} // namespace

TOverviewTools::TOverviewTools(TFormMainKinetra& window)
    : QObject(&window)
    , m_window(window) {
    QAction* action = window.AddCommand(
        u"actComponentOverview"_s, u"Component Overview..."_s, u"Ctrl+Shift+O"_s, 1,
        u"Component Overview|Minimum temperature, wet hours, mould and drying at every layer "
        u"boundary"_s);
    action->setIcon(ToolGlyphIcon(kGlyphComponentOverview));
    connect(action, &QAction::triggered, this, &TOverviewTools::ComponentOverview);
    // The mould-risk command must already exist for the entry to land before it;
    // QWidget::insertAction appends the action when the one to insert before is null.
    if (auto* edit = window.menuBar()->findChild<QMenu*>(u"mniEdit"_s))
        edit->insertAction(window.Command(u"actMouldRisk"_s), action);
    if (auto* toolBar = window.findChild<QToolBar*>(u"ToolBar"_s)) {
        toolBar->insertAction(window.Command(u"actMouldRisk"_s), action);
        if (auto* button = qobject_cast<QToolButton*>(toolBar->widgetForAction(action)))
            button->setFixedSize(24, 24);
    }
}

// The path is made absolute first, so a relative and an absolute spelling of one film share their
// classes; a moved or renamed film starts with none. The name is "Film" plus the first 16 hex
// digits (8 bytes) of the digest, 20 characters in all.
QString TOverviewTools::ClassesValueName(const QString& filmPath) {
    // Value names are plain words: the path's digest stands for it.
    const QByteArray digest = QCryptographicHash::hash(
        QFileInfo(filmPath).absoluteFilePath().toUtf8(), QCryptographicHash::Sha1);
    return u"Film"_s + QString::fromLatin1(digest.toHex().left(16));
}

TFormComponentOverview* TOverviewTools::Overview(const TMDIChild* child) const {
    return m_overviews.value(child);
}

void TOverviewTools::ComponentOverview() {
    const QPointer<TMDIChild> child = m_window.ActiveChild();
    TFilmCanvas* canvas = canvasOf(child);
    if (!canvas)
        return;
    // The hash holds QPointers, so an overview that is already deleted reads as null here and a
    // new one is opened.
    if (TFormComponentOverview* open = m_overviews.value(child)) {
        open->raise();
        open->activateWindow();
        return;
    }
    if (const QString refusal =
            DifferenceRefusal(*canvas, TranslateUiText(u"Component Overview"_s));
        !refusal.isEmpty()) {
        UserDialogs().ShowMessage(&m_window, refusal);
        return;
    }
    const QString path = canvas->Source->FileName;
    const QString valueName = ClassesValueName(path);
    auto* form = new TFormComponentOverview(
        path, child->CaptionText(), canvas->AbsoluteYears(),
        TComponentOverview::ClassesFromText(
            SettingsStore().readUserString(kOverviewKey, valueName).value_or(QString())),
        &m_window);
    // Closing must delete the form: its destroyed signal is what clears the entry in m_overviews.
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->RowChosen = [this, child](int element, double date) { moveFilm(child, element, date); };
    // Captures the value name, not the document window, so the classes can still be saved when
    // that window is gone.
    form->ClassesChanged = [valueName](const TComponentOverview::Classes& classes) {
        SettingsStore().writeUserString(kOverviewKey, valueName,
                                        TComponentOverview::ClassesText(classes));
    };
    form->PickElement = [this, child]() -> std::optional<int> {
        TFilmCanvas* pickCanvas = canvasOf(child);
        if (!pickCanvas)
            return std::nullopt;
        m_window.activateWindow();
        const TPickPrompt prompt(m_window, TranslateUiText(u"Click the element to add"_s));
        // The document window can close while the pick waits, which is why child is tested again
        // before pickCanvas is used. The prompt's text goes on either return.
        if (!pickCanvas->PickPosition() || !child)
            return std::nullopt;
        return pickCanvas->PickStart;
    };
    form->AskExportPath = [form](const QString& title, const QString& filter, const QString& suffix,
                                 const QString& proposal) {
        return UserDialogs().SaveFileName(form, title, filter, suffix, proposal);
    };
    form->ShowError = [form](const QString& text) { UserDialogs().ShowMessage(form, text); };
    m_overviews.insert(child, form);
    // The overview belongs to its film: it goes when the film's window does.
    connect(child, &QObject::destroyed, form, &QWidget::close);
    // The raw pointer serves only as the hash key and is not dereferenced. The QPointer would not
    // do: it is null by now when the document window went first.
    connect(form, &QObject::destroyed, this,
            [this, key = child.data()] { m_overviews.remove(key); });
    form->show();
    form->Compute();
}

void TOverviewTools::moveFilm(const QPointer<TMDIChild>& child, int element, double date) {
    TFilmCanvas* canvas = canvasOf(child);
    // A tool that reads the film holds it; a play stops, as for Jump To.
    if (!canvas || m_window.Activity == kBusy)
        return;
    m_window.Master().Stop();
    // An exception from the jump ends here as a message, so the idle report below still follows
    // the Stop and the chosen element is still announced.
    try {
        JumpToFilmDate(*canvas, date);
    } catch (const std::exception& e) {
        UserDialogs().ShowMessage(&m_window, QString::fromUtf8(e.what()));
    }
    m_window.Master().Notify(kIdle);
    emit ElementSelected(child, element);
}

} // namespace kinetra
