/*
 * Adds the command that subtracts another film from the active one. The command gathers the open
 * films that qualify, lets the user choose one of them or a file, and hands both file names to the
 * main window, which opens the difference. The dialog may outlive the windows it was opened for,
 * so they are held by QPointer and tested again afterwards.
 */
#include "app/DifferenceTools.h"

#include "app/DocumentFilm.h"
#include "app/MDIChild.h"
#include "app/MainWindow.h"
#include "app/UserDialogs.h"
#include "film/FilmDifference.h"
#include "picture/FilmCanvas.h"

#include <QAction>
#include <QFileInfo>
#include <QPointer>

#include <vector>

namespace kinetra {

using namespace Qt::StringLiterals;

namespace {

// Null both for a window without a film canvas and for one whose film is not a difference.
const TFilmDifference* differenceOf(const TMDIChild& child) {
    const TFilmCanvas* canvas = child.Canvas().FilmCanvas();
    return canvas ? dynamic_cast<const TFilmDifference*>(canvas->Source.get()) : nullptr;
}

} // namespace

QString DifferenceRefusal(const TFilmCanvas& canvas, const QString& tool) {
    if (!dynamic_cast<const TFilmDifference*>(canvas.Source.get()))
        return {};
    return u"%1 needs a film of its own, not a difference of two films."_s.arg(tool);
}

TDifferenceTools::TDifferenceTools(TFormMainKinetra& window)
    : QObject(&window)
    , m_window(window) {
    connect(window.AddCommand(u"actDifferenceTo"_s, u"Difference To ..."_s, u"Ctrl+Shift+D"_s, 1,
                              u"Difference To|The active film minus another film"_s),
            &QAction::triggered, this, &TDifferenceTools::DifferenceTo);
}

void TDifferenceTools::DifferenceTo() {
    const QPointer<TMDIChild> active = m_window.ActiveChild();
    if (!active || !active->Canvas().FilmCanvas())
        return;
    if (differenceOf(*active)) {
        UserDialogs().ShowMessage(
            &m_window, u"A difference is taken of two films of their own: make it from the "
                       "window of film A."_s);
        return;
    }
    // The other open films of their own, offered by their captions.
    std::vector<QPointer<TMDIChild>> others;
    // Filled in step with others, so that the index chosen in the dialog finds its window.
    QStringList captions;
    for (TMDIChild* child : m_window.Children())
        if (child != active && child->Canvas().FilmCanvas() && !differenceOf(*child)) {
            others.push_back(child);
            captions << child->CaptionText();
        }
    const QString a = active->FileName;
    const std::optional<TDifferenceChoice> choice = UserDialogs().AskDifference(
        &m_window, captions, m_window.OpenFilter, QFileInfo(a).absolutePath());
    // Windows may have been closed while the dialog was open.
    if (!choice || !active)
        return;
    // An index outside the list, or a window closed meanwhile, makes this false, and the file
    // named in the choice is used instead.
    const bool open =
        choice->Film >= 0 && choice->Film < int(others.size()) && others[std::size_t(choice->Film)];
    const QString b = open ? others[std::size_t(choice->Film)]->FileName : choice->File;
    // Neither a window nor a file was chosen, so there is nothing to subtract.
    if (b.isEmpty())
        return;
    // Paired by the dates film A shows, as synchronised play pairs them.
    m_window.OpenDifference(a, b, {choice->Align, active->Canvas().FilmCanvas()->AbsoluteYears()});
}

} // namespace kinetra
