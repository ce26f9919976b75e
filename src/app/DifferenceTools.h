#pragma once

#include <QObject>
#include <QString>

namespace kinetra {

class TFilmCanvas;
class TFormMainKinetra;

// "Difference To ...": the active film minus another open film or a film file, in a document
// window of its own (TFilmDifference) that plays, synchronises by date and takes the film tools
// (statistics, time-depth map, exports) like any other. A child of the main window.
class TDifferenceTools : public QObject {
    Q_OBJECT
public:
    // Creates the command "actDifferenceTo" on `window`.
    explicit TDifferenceTools(TFormMainKinetra& window);

    void DifferenceTo();

private:
    TFormMainKinetra& m_window;
};

// The message for a tool that needs a film of its own on a difference of two films; empty when
// `canvas` shows a film of its own.
QString DifferenceRefusal(const TFilmCanvas& canvas, const QString& tool);

} // namespace kinetra
