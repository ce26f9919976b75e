#pragma once

#include "handoff/PostProcParameters.h"
#include "picture/FilmMaster.h"

#include <QPoint>

#include <QImage>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

namespace kinetra {

class TFilmCanvas;
class TFilmWindow;

// The film a document window shows: what the master moves, plus the picture, the mouse and the
// settings the window and its view need. The film canvas is adapted to it; tests use lighter
// films.
class TDocumentFilm : public TMasteredFilm {
public:
    // The off-screen picture, drawn at (0, 0).
    virtual const QImage& Picture() const = 0;
    // New pixel size: layout and full redraw.
    virtual void Resize(int width, int height) = 0;
    virtual void MouseDown(Qt::MouseButton button, int x, int y) = 0;
    virtual void MouseMove(int x, int y) = 0;
    virtual void MouseUp(Qt::MouseButton button, int x, int y) = 0;
    virtual void CancelPicking() = 0;
    // A pick waits for the mouse.
    virtual bool IsPicking() const { return false; }
    // The scales before the first zoom, redrawn; false when nothing was zoomed.
    virtual bool ResetZoom() { return false; }
    // The element column to highlight over the picture (picture pixels): the element under the
    // mouse while a pick waits, else a marked one; invalid when none.
    virtual QRect Highlight() const { return {}; }
    // Waits (processing events) for the user to pick one position or, with `range`, a range of
    // elements within one layer. Empty when cancelled or nothing was picked; the film may be gone
    // then. Films that cannot be picked on give none.
    virtual std::optional<TPostProcPick> PickForAnalysis(bool) { return std::nullopt; }
    // The title the film file carries.
    virtual QString Title() const = 0;
    // The zoom rectangle while the user drags one (picture pixels); invalid when none.
    virtual QRect ZoomRectangle() const { return {}; }
    // Applies a display-settings file; throws an error naming the file when it cannot be read.
    virtual void LoadFilmProperties(const QString& path) {
        throw std::runtime_error("display settings files are not supported: " + path.toStdString());
    }
    // Writes the display settings to a file; throws an error naming the file when that fails.
    virtual void SaveFilmProperties(const QString& path) const {
        throw std::runtime_error("display settings files are not supported: " + path.toStdString());
    }
    // The document window a settings file maximises and sizes (not owned); null: none.
    virtual void SetFilmWindow(TFilmWindow*) {}
    // The film canvas the tools work on (not owned); null for a film without one.
    virtual TFilmCanvas* FilmCanvas() { return nullptr; }

    // Set by the view: called when the picture changed.
    std::function<void()> OnPictureChanged;
    // Set by the document window: caption, position text and value text under the mouse.
    std::function<void(const QString&, const QString&, const QString&)> OnPointInfo;
    // Set by the view: the cursor wanted over the picture, a hint near the mouse (empty: none;
    // picture pixels) and a request for the input focus.
    std::function<void(Qt::CursorShape)> OnCursorChanged;
    std::function<void(const QString&, QPoint)> OnHint;
    std::function<void()> OnFocusRequest;
};

} // namespace kinetra
