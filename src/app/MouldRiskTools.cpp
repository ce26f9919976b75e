/*
 * Assesses the mould risk at one element of the active film and lets the user step the film
 * through the events found. MouldRisk runs the sequence: pick an element, ask for the settings,
 * collect the element's course, then evaluate it and show a result window. The event starts stay
 * behind in a map keyed by document window, which feeds both the stepping commands and their
 * enabling. Events can run during the waits, so the document window has to be checked again after
 * each of them.
 */
#include "app/MouldRiskTools.h"

#include "app/DifferenceTools.h"
#include "app/DocumentFilm.h"
#include "app/FilmView.h"
#include "app/MDIChild.h"
#include "app/MainWindow.h"
#include "app/PickPrompt.h"
#include "app/ToolLoopGuard.h"
#include "app/UiText.h"
#include "app/UserDialogs.h"
#include "common/FilmDisplay.h"
#include "film/FilmKind.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmMaster.h"
#include "picture/FilmTimeTools.h"
#include "tools/FormMouldResult.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>

#include <exception>
#include <optional>

namespace kinetra {

using namespace Qt::StringLiterals;

namespace {

// The dialog's dates are whole minutes: half a minute either way keeps the steps on them.
constexpr double kHalfMinute = 0.5 / (24 * 60);
// Event starts and film dates are compared to the second, past rounding of the date sums.
constexpr double kSecond = 1.0 / (24 * 60 * 60);

// The film file's path without its extension; empty for a temporary film.
QString exportBase(const TFilmCanvas& canvas) {
    if (FilmKind(canvas.Source.get()) == TmpFilm)
        return {};
    const QFileInfo film(canvas.Source->FileName);
    // Only the last suffix is dropped: a film named "house.v2.abc" gives "house.v2" in the film's
    // own folder.
    return film.dir().filePath(film.completeBaseName());
}

} // namespace

TMouldRiskTools::TMouldRiskTools(TFormMainKinetra& window)
    : QObject(&window)
    , m_window(window) {
    connect(window.AddCommand(u"actMouldRisk"_s, u"Mould Risk..."_s, u"Ctrl+R"_s, 1,
                              u"Mould Risk|Mould index, ASHRAE 160 and events at an element"_s),
            &QAction::triggered, this, &TMouldRiskTools::MouldRisk);
    const struct {
        const char16_t* name;
        const char16_t* caption;
        const char16_t* shortcut;
        const char16_t* hint;
        void (TMouldRiskTools::*run)();
    } events[] = {
        {u"actNextEvent", u"Next Event", u"Ctrl+N",
         u"Next Event|Move the film to the start of the next event", &TMouldRiskTools::NextEvent},
        {u"actPreviousEvent", u"Previous Event", u"Ctrl+Shift+N",
         u"Previous Event|Move the film to the start of the previous event",
         &TMouldRiskTools::PreviousEvent},
    };
    for (const auto& e : events) {
        QAction* action =
            window.AddCommand(QString::fromUtf16(e.name), QString::fromUtf16(e.caption),
                              QString::fromUtf16(e.shortcut), 0, QString::fromUtf16(e.hint));
        // Also from the result window, which lists the events.
        action->setShortcutContext(Qt::ApplicationShortcut);
        action->setEnabled(false);
        connect(action, &QAction::triggered, this, e.run);
    }
}

void TMouldRiskTools::MouldRisk() {
    // Becomes null if the window is destroyed while the pick or the dialog waits. The canvas is a
    // plain pointer got through that window, so it may be used only after child has been checked
    // again.
    const QPointer<TMDIChild> child = m_window.ActiveChild();
    TFilmCanvas* canvas = child ? child->Canvas().FilmCanvas() : nullptr;
    if (!canvas)
        return;
    // Mould grows on a climate, not on the difference of two.
    if (const QString refusal = DifferenceRefusal(*canvas, TranslateUiText(u"Mould Risk"_s));
        !refusal.isEmpty()) {
        UserDialogs().ShowMessage(&m_window, refusal);
        return;
    }
    bool picked = false;
    {
        const TPickPrompt prompt(m_window, TranslateUiText(u"Click the element to assess"_s));
        picked = canvas->PickPosition();
    }
    // The window may have been closed while the pick waited.
    if (!picked || !child)
        return;
    const int element = canvas->PickStart;
    const TFilmDataSource& source = *canvas->Source;
    // The centre is converted from centimetres to the display unit for the lookup. A hit whose
    // layer index lies outside the list leaves the layer name empty.
    const TFilmDataSource::ElementHit hit = source.FindElementAt(FilmToDisplay(
        kQuantityLengthCm, canvas->SIUnits(), false, source.Centres[std::size_t(element)]));
    const QString layer = hit.Layer >= 0 && hit.Layer < int(source.Layers.size())
                              ? source.Layers[std::size_t(hit.Layer)].Name
                              : QString();
    // The element stays pointed out while its assessment is set up.
    canvas->MarkedElement = element;
    child->View()->UpdateHighlight();
    const std::optional<MouldRiskChoice> choice = UserDialogs().AskMouldRisk(
        &m_window, MouldElementText(layer, hit.Centre, canvas->SIUnits(), element),
        source.ShownStartDate(), source.EndDate());
    if (!child)
        return;
    // Taken off before the answer is looked at, so a cancelled dialog leaves no element marked.
    canvas->MarkedElement = -1;
    child->View()->UpdateHighlight();
    if (!choice)
        return;
    // Sent before collecting, so receivers hear of the element even when the run is cancelled or
    // fails.
    emit ElementPicked(child, element);
    TElementCourse course;
    if (!collect(*child, *canvas, element, *choice, course))
        return;
    if (course.Steps().empty()) {
        UserDialogs().ShowMessage(&m_window,
                                  TranslateUiText(u"No step of the film lies in the period."_s));
        return;
    }
    showResult(*child, *canvas, std::move(course), *choice);
}

bool TMouldRiskTools::collect(TMDIChild& child, TFilmCanvas& canvas, int element,
                              const MouldRiskChoice& choice, TElementCourse& course) {
    TFilmMaster& master = m_window.Master();
    TProgressSink& progress = UserDialogs().Progress();
    // The loop processes events: the window must not close underneath it, and nothing may move
    // the film it reads.
    const TToolLoopGuard guard(child, m_window);
    // A cancel request left from an earlier run would otherwise stop this one at its first
    // progress call.
    progress.ClearCancel();
    const TFilmDataSource& source = *canvas.Source;
    progress.SetTask(FormatUiText(
        TranslateUiText(u"Mould Risk of element %s: %s - %s"_s),
        {QString::number(element),
         FormatFilmFullDateTime(choice.WholeFilm ? source.ShownStartDate() : choice.From),
         FormatFilmFullDateTime(choice.WholeFilm ? source.EndDate() : choice.To)}));
    // Paired with the kIdle after the try block. A std::exception is caught between the two, so an
    // error also closes the progress display and ends the busy state before its message appears.
    master.Notify(kBusy);
    // The limits are in days. A period from 10:00 to 11:00 becomes 09:59:30 to 11:00:30, so a step
    // a few seconds off the full minute still counts; the whole film gets limits that no date
    // reaches.
    const double from = choice.WholeFilm ? -1e300 : choice.From - kHalfMinute;
    const double to = choice.WholeFilm ? 1e300 : choice.To + kHalfMinute;
    bool complete = false;
    QString error;
    try {
        complete = course.Collect(
            *canvas.Source, element,
            [&progress](int done, int total) {
                progress.ShowProgress(total, 0);
                progress.SetProgress(done);
                QCoreApplication::processEvents();
                return !progress.CancelRequested();
            },
            from, to);
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    progress.CloseProgress();
    master.Notify(kIdle);
    if (!error.isEmpty())
        UserDialogs().ShowMessage(&m_window, error);
    return complete && error.isEmpty();
}

void TMouldRiskTools::showResult(TMDIChild& child, TFilmCanvas& canvas, TElementCourse course,
                                 const MouldRiskChoice& choice) {
    MouldRiskResult result = MouldRiskResult::Evaluate(std::move(course), choice);
    result.FilmName = child.CaptionText();
    result.ExportBase = exportBase(canvas);
    result.SI = canvas.SIUnits();
    result.AbsoluteYears = canvas.AbsoluteYears();
    std::vector<double> starts;
    for (const ThresholdEvent& event : result.Events.Events)
        starts.push_back(event.Start);
    // Connected only at a window's first assessment, since later ones find the entry already
    // there. Removing the entry on destruction keeps a new window at the same address from
    // inheriting old events; the pointer serves only as a key.
    if (!m_eventStarts.contains(&child))
        connect(&child, &QObject::destroyed, this,
                [this](QObject* gone) { m_eventStarts.remove(gone); });
    m_eventStarts[&child] = std::move(starts);

    // Owned by the main window and deleted on close. The callbacks capture the form that stores
    // them, so the pointer stays valid as long as they do.
    auto* form = new TFormMouldResult(std::move(result), &m_window);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->AskExportPath = [form](const QString& title, const QString& filter, const QString& suffix,
                                 const QString& proposal) {
        return UserDialogs().SaveFileName(form, title, filter, suffix, proposal);
    };
    form->ShowError = [form](const QString& text) { UserDialogs().ShowMessage(form, text); };
    form->show();
    // The kIdle in collect went out before the starts were stored, so the enabling is worked out
    // again with the last readiness known.
    UpdateEventCommands(m_ready);
}

// The readiness is remembered so that showResult can repeat the check. With no active window the
// lookup is for null, which is never a key, so both commands go off.
void TMouldRiskTools::UpdateEventCommands(bool ready) {
    m_ready = ready;
    const auto found = m_eventStarts.constFind(m_window.ActiveChild());
    const bool enabled = ready && found != m_eventStarts.cend() && !found->empty();
    for (const QString& name : {u"actNextEvent"_s, u"actPreviousEvent"_s})
        if (QAction* action = m_window.Command(name))
            action->setEnabled(enabled);
}

std::vector<double> TMouldRiskTools::EventStarts(const TMDIChild* child) const {
    return m_eventStarts.value(child);
}

QList<TFormMouldResult*> TMouldRiskTools::ResultWindows() const {
    return m_window.findChildren<TFormMouldResult*>(QString(), Qt::FindDirectChildrenOnly);
}

void TMouldRiskTools::NextEvent() {
    moveToEvent(true);
}

void TMouldRiskTools::PreviousEvent() {
    moveToEvent(false);
}

// The starts must ascend: forward stops at the first later one, while backward keeps overwriting
// the target and ends with the last earlier one. With starts 10, 20 and 30 and the film at 20,
// forward gives 30 and backward gives 10.
void TMouldRiskTools::moveToEvent(bool forward) {
    TMDIChild* child = m_window.ActiveChild();
    TFilmCanvas* canvas = child ? child->Canvas().FilmCanvas() : nullptr;
    const auto found = m_eventStarts.constFind(child);
    if (!canvas || found == m_eventStarts.cend())
        return;
    const double current = canvas->Source->CurrentDate();
    std::optional<double> target;
    for (double start : *found) {
        // The margin keeps a film that stands at a start, but a rounding error before it, from
        // finding that same start again.
        if (forward && start > current + kSecond) {
            target = start;
            break;
        }
        if (!forward && start < current - kSecond)
            target = start;
    }
    if (!target) {
        UserDialogs().ShowMessage(
            &m_window, TranslateUiText(forward ? u"No later event."_s : u"No earlier event."_s));
        return;
    }
    try {
        JumpToFilmDate(*canvas, *target);
    } catch (const std::exception& e) {
        UserDialogs().ShowMessage(&m_window, QString::fromUtf8(e.what()));
    }
    // Sent after a failed jump as well, but not when there was no target.
    m_window.Master().Notify(kIdle);
}

} // namespace kinetra
