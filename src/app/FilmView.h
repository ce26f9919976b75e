#pragma once

#include <QWidget>

class QPainter;

namespace kinetra {

class TDocumentFilm;

// Shows a film's off-screen picture and hands mouse events (in pixels) to the film.
class TFilmView : public QWidget {
    Q_OBJECT
public:
    // `film` is not owned and must outlive the view.
    explicit TFilmView(TDocumentFilm& film, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void drawZoomRectangle(QPainter& painter) const;

    TDocumentFilm& m_film;
};

} // namespace kinetra
