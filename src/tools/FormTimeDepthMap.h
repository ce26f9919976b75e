#pragma once

#include "film/FilmDifference.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;

namespace kinetra {

class TFilmDataSource;
class TFilmWatcher;
class THeadlessFilmOwner;
class TProgressSink;
class TTimeDepthMapView;

// The film a map window reads: a file, or film A minus film B.
struct TMapFilm {
    QString Path;  // the file that opens the film (film A of a difference)
    QString Minus; // film B of a difference; empty for a film of its own
    TDifferenceOptions Pairing;
};

// The time-depth map window of one film: the quantity, the period (empty: the whole film) and the
// contour values to draw with, the map, and its export as PNG, SVG or PDF. The film is read through
// a source of its own, so the film shown in the document window keeps its step. While a simulation
// writes the film, the map takes in its new steps. A difference of two films also offers its
// vapour pressure and dewpoint.
class TFormTimeDepthMap : public QWidget {
public:
    TFormTimeDepthMap(QWidget* parent, TMapFilm film, bool absoluteYears, bool siUnits,
                      TProgressSink& progress);
    ~TFormTimeDepthMap() override;

    // Reads the film and draws the map at the view's size with the window's choices.
    void Draw();
    // Writes the map to a PNG, SVG or PDF file asked for through AskExportPath, by its extension.
    void Export();

    TTimeDepthMapView* View() const { return m_view; }
    QComboBox* Quantity() const { return m_quantity; }
    QLineEdit* From() const { return m_from; }
    QLineEdit* To() const { return m_to; }
    QLineEdit* Contours() const { return m_contours; }

    // A click on the map: the film goes to this date.
    std::function<void(double date)> OnJump;
    // The film's current date, followed by a line on the map while the film plays; unset: none.
    std::function<double()> CurrentDate;
    // Moves the line to CurrentDate (also called by a timer while the window is open).
    void FollowCurrentDate();
    // Status texts while hovering: caption, position, value.
    std::function<void(const QString&, const QString&, const QString&)> OnPointInfo;
    // The file to write; empty when cancelled.
    std::function<QString()> AskExportPath;
    std::function<void(const QString& text)> OnError;

private:
    double parseDate(const QLineEdit& edit, double fallback) const;
    void showPoint(double date, double depth, double value);
    void fail(const QString& text);
    // The film took in new steps: they are added to the map, or the map is built again when
    // they do not fit on it.
    void grow();
    // A source of its own; throws std::runtime_error naming the film when it cannot be read.
    std::unique_ptr<TFilmDataSource> openFilm(TFilmOwner& owner) const;

    TMapFilm m_film;
    bool m_absoluteYears;
    bool m_siUnits;
    TProgressSink& m_progress;
    QComboBox* m_quantity = nullptr;
    QLineEdit* m_from = nullptr;
    QLineEdit* m_to = nullptr;
    QLineEdit* m_contours = nullptr;
    TTimeDepthMapView* m_view = nullptr;
    // The film the map was built from, kept to read the steps it takes in.
    std::unique_ptr<THeadlessFilmOwner> m_owner;
    std::unique_ptr<TFilmDataSource> m_source;
    std::unique_ptr<TFilmWatcher> m_watcher;
};

} // namespace kinetra
