#pragma once

#include <QHash>
#include <QList>
#include <QObject>

#include <vector>

namespace kinetra {

class TElementCourse;
class TFilmCanvas;
class TFormMainKinetra;
class TFormMouldResult;
class TMDIChild;
struct MouldRiskChoice;

// The mould-risk commands of the main window: "Mould Risk..." picks an element of the active
// film, asks for the assessment's settings, collects the element's course with the progress
// window and shows the result in a window of its own; "Next Event" and "Previous Event" move
// the film to the start of an event of its last assessment. A child of the main window.
class TMouldRiskTools : public QObject {
    Q_OBJECT
public:
    // Creates the commands "actMouldRisk", "actNextEvent" and "actPreviousEvent" on `window`.
    explicit TMouldRiskTools(TFormMainKinetra& window);

    void MouldRisk();
    // The film to the first event start after its date, or the last one before it; a message
    // when there is none.
    void NextEvent();
    void PreviousEvent();
    // The event commands are enabled while `ready` (idle with an active film) and the active
    // film has events from its last assessment.
    void UpdateEventCommands(bool ready);

    // The event starts of the last assessment of a film (days since 1899-12-30 as shown).
    std::vector<double> EventStarts(const TMDIChild* child) const;
    QList<TFormMouldResult*> ResultWindows() const;

signals:
    // The user picked `element` of the film of `child` (the timeline follows the pick).
    void ElementPicked(TMDIChild* child, int element);

private:
    // Reads the element's course with the progress window; false when cancelled or failed (the
    // failure then said).
    bool collect(TMDIChild& child, TFilmCanvas& canvas, int element, const MouldRiskChoice& choice,
                 TElementCourse& course);
    void showResult(TMDIChild& child, TFilmCanvas& canvas, TElementCourse course,
                    const MouldRiskChoice& choice);
    void moveToEvent(bool forward);

    TFormMainKinetra& m_window;
    QHash<const QObject*, std::vector<double>> m_eventStarts; // by document window
    bool m_ready = false;
};

} // namespace kinetra
