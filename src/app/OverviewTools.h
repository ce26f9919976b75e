#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

namespace kinetra {

class TFormComponentOverview;
class TFormMainKinetra;
class TMDIChild;

// "Component Overview": the command that opens the safety overview of the active film (in the
// "&Edit" menu and on the tool bar), one overview window per film, the mould classes kept per
// film in the user settings, and a row's click moving the film. A child of the main window.
class TOverviewTools : public QObject {
    Q_OBJECT
public:
    // Creates the command "actComponentOverview" on `window` and appends it to the window's
    // "&Edit" menu and tool bar.
    explicit TOverviewTools(TFormMainKinetra& window);

    // Opens (or raises) the overview of the active film and starts computing it.
    void ComponentOverview();
    TFormComponentOverview* Overview(const TMDIChild* child) const;

    // The settings value under which a film's mould classes are kept.
    static QString ClassesValueName(const QString& filmPath);

signals:
    // A row of the overview of `child` was chosen: its element is the one to follow.
    void ElementSelected(TMDIChild* child, int element);

private:
    void moveFilm(const QPointer<TMDIChild>& child, int element, double date);

    TFormMainKinetra& m_window;
    QHash<const TMDIChild*, QPointer<TFormComponentOverview>> m_overviews;
};

} // namespace kinetra
