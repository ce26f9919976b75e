/*
 * Paints a film's picture in a widget and passes mouse events and size changes back to the film.
 * The constructor plugs callbacks into the film, so film changes come back as repaints, cursor
 * shapes, tool tips or focus. Painting goes in layers: the picture, or a denser rendering of it on
 * high-density screens, then white margins, the highlight and the zoom outline. The last two exist
 * only on the widget, so neither the film's picture nor the cached dense image holds them.
 */
#include "app/FilmView.h"

#include "app/DocumentFilm.h"
#include "picture/FilmCanvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QtMath>

namespace kinetra {

TFilmView::TFilmView(TDocumentFilm& film, QWidget* parent)
    : QWidget(parent)
    , m_film(film) {
    // Qt no longer clears the background, so paintEvent has to cover the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves would arrive only while a button is held, and the film could not
    // follow the mouse between clicks.
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    setFocusPolicy(Qt::StrongFocus);
    m_film.OnPictureChanged = [this] {
        // densePicture compares only size and density, so a change of content has to drop the
        // cache here or the old image would be painted again.
        m_dense = QImage();
        update();
    };
    m_film.OnCursorChanged = [this](Qt::CursorShape shape) { setCursor(shape); };
    // The hint follows the mouse while a position is picked, so it is a tool tip beside it.
    m_film.OnHint = [this](const QString& text, QPoint at) {
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(mapToGlobal(at), QString(text).remove(u'\r'), this);
    };
    m_film.OnFocusRequest = [this] { setFocus(Qt::MouseFocusReason); };
}

void TFilmView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QImage& picture = m_film.Picture();
    const QImage& dense = densePicture();
    painter.drawImage(0, 0, dense.isNull() ? picture : dense);
    // Outside the picture (before the first layout) the window stays plain.
    if (picture.width() < width())
        painter.fillRect(picture.width(), 0, width() - picture.width(), height(), Qt::white);
    if (picture.height() < height())
        painter.fillRect(0, picture.height(), width(), height() - picture.height(), Qt::white);
    // The highlight goes first, so that the exclusive-or outline inverts the tinted pixels too.
    drawHighlight(painter);
    drawZoomRectangle(painter);
}

void TFilmView::drawHighlight(QPainter& painter) const {
    if (!m_highlight.isValid())
        return;
    // Over the picture, on the view only: the picture and its exports stay untouched.
    painter.fillRect(m_highlight, QColor(255, 200, 0, 90));
    painter.setPen(QPen(QColor(200, 120, 0), 1));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen paints one pixel beyond the rectangle's width and height: a width of 10 from
    // x = 0 is drawn as 9 and covers columns 0 to 9.
    painter.drawRect(m_highlight.adjusted(0, 0, -1, -1));
}

const QImage& TFilmView::densePicture() {
    const qreal ratio = devicePixelRatioF();
    TFilmCanvas* canvas = m_film.FilmCanvas();
    // A null result makes paintEvent use the plain picture.
    if (ratio <= 1 || !canvas || canvas->TracesShown || canvas->Bitmap.isNull()) {
        m_dense = QImage();
        return m_dense;
    }
    // Rounded up so that the last partial pixel is covered: 801 at density 1.25 gives 1001.25, so
    // 1002.
    const QSize size(qCeil(canvas->Width() * ratio), qCeil(canvas->Height() * ratio));
    if (m_dense.size() == size && m_dense.devicePixelRatio() == ratio)
        return m_dense;
    m_dense = QImage(size, QImage::Format_RGB32);
    // QImage is null when it cannot be allocated, which again leaves the plain picture to
    // paintEvent.
    if (m_dense.isNull())
        return m_dense;
    // The painter draws the canvas's pixel layout at the image's density.
    m_dense.setDevicePixelRatio(ratio);
    m_dense.fill(Qt::white);
    QPainter painter(&m_dense);
    canvas->Render(painter);
    return m_dense;
}

void TFilmView::drawZoomRectangle(QPainter& painter) const {
    const QRect zoom = m_film.ZoomRectangle();
    if (!zoom.isValid())
        return;
    // A dotted exclusive-or outline, on the view only: the picture itself stays untouched.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(zoom.adjusted(0, 0, -1, -1));
}

void TFilmView::resizeEvent(QResizeEvent*) {
    m_film.Resize(width(), height());
    update();
}

void TFilmView::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    m_film.MouseDown(event->button(), p.x(), p.y());
    // The film handles the press first, since that may change what it highlights.
    UpdateHighlight();
}

void TFilmView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    m_film.MouseMove(p.x(), p.y());
    UpdateHighlight();
}

void TFilmView::UpdateHighlight() {
    const QRect highlight = m_film.Highlight();
    // Moves come often, so a repaint is asked for only when the highlight differs.
    if (highlight == m_highlight)
        return;
    m_highlight = highlight;
    update();
}

void TFilmView::mouseDoubleClickEvent(QMouseEvent* event) {
    // During a pick the clicks belong to the pick, so the zoom stays.
    if (event->button() == Qt::LeftButton && !m_film.IsPicking())
        m_film.ResetZoom();
}

void TFilmView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    m_film.MouseUp(event->button(), p.x(), p.y());
}

} // namespace kinetra
