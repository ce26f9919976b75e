#pragma once

#include <QImage>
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

    // Shows the film's highlight as it is now (call after a pick began or ended, or a mark
    // changed).
    void UpdateHighlight();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // A double click gives the zoomed scales back.
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void drawZoomRectangle(QPainter& painter) const;
    void drawHighlight(QPainter& painter) const;
    // The film's picture drawn at the screen's pixel density; null where the plain picture serves
    // (density 1, or traces on it that only the picture itself holds).
    const QImage& densePicture();

    TDocumentFilm& m_film;
    QImage m_dense;    // cache of densePicture, dropped when the picture changes
    QRect m_highlight; // the film's highlight as last painted
};

} // namespace kinetra
