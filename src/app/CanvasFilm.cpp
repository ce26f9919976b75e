/*
 * Wraps a film canvas so that a document window can use it through the TDocumentFilm interface.
 * Calls from the window and the film master go down to the canvas with their enumerations
 * translated, and the canvas's callbacks come back up to the handlers that the view and the window
 * set. Those handlers may be set late or not at all, so each is tested at the moment it is called.
 * The wrapper owns its canvas, and the two factory functions at the end create both together.
 */
#include "app/CanvasFilm.h"

#include "picture/FilmCanvas.h"
#include "picture/FilmMaster.h"

#include <stdexcept>

namespace kinetra {

namespace {

// Stay leaves the switch and shares the final return, so a value outside the three enumerators
// also ends as Stay instead of running off the end.
TStepMove stepMove(TFilmMove move) {
    switch (move) {
    case TFilmMove::Forward:
        return TStepMove::Forward;
    case TFilmMove::Backward:
        return TStepMove::Backward;
    case TFilmMove::Stay:
        break;
    }
    return TStepMove::Stay;
}

// Extra buttons, such as back and forward on some mice, count as the left one.
TMouseButton mouseButton(Qt::MouseButton button) {
    switch (button) {
    case Qt::RightButton:
        return TMouseButton::Right;
    case Qt::MiddleButton:
        return TMouseButton::Middle;
    default:
        return TMouseButton::Left;
    }
}

// The film canvas as a document window shows it.
class CanvasFilm : public TDocumentFilm {
public:
    // The canvas must not be null, as its callbacks are set at once. They capture this, which
    // stays valid for as long as the canvas can call them because the canvas lives in m_canvas.
    explicit CanvasFilm(std::unique_ptr<TFilmCanvas> canvas)
        : m_canvas(std::move(canvas)) {
        m_canvas->IsPlaying = [] { return TFilmMaster::Instance().Playing; };
        m_canvas->OnBitmapChanged = [this] {
            if (OnPictureChanged)
                OnPictureChanged();
        };
        m_canvas->OnPointInfo = [this](TFilmCanvas&, const QString& caption,
                                       const QString& position, const QString& value) {
            if (OnPointInfo)
                OnPointInfo(caption, position, value);
        };
        m_canvas->OnCursorChanged = [this](TCanvasCursor cursor) {
            if (OnCursorChanged)
                OnCursorChanged(cursor == TCanvasCursor::HandPoint ? Qt::PointingHandCursor
                                                                   : Qt::CrossCursor);
        };
        m_canvas->OnHint = [this](const QString& text, QPoint at) {
            if (OnHint)
                OnHint(text, at);
        };
        m_canvas->OnFocusRequest = [this] {
            if (OnFocusRequest)
                OnFocusRequest();
        };
        // The view draws the zoom rectangle over the picture.
        m_canvas->ZoomBox.OnChanged = [this] {
            if (OnPictureChanged)
                OnPictureChanged();
        };
    }
    // The body runs before m_canvas is destroyed, so the canvas has let go of the window, which it
    // does not own, by the time its own destructor runs.
    ~CanvasFilm() override { m_canvas->Window = nullptr; }

    void ShowStep(bool draw, TFilmMove move) override { m_canvas->ShowStep(draw, stepMove(move)); }
    void ResetToStart() override {
        m_canvas->ResetToStart();
        if (OnPictureChanged)
            OnPictureChanged();
    }
    TFilmDataSource* FilmSource() override { return m_canvas->Source.get(); }
    void MarkNotStarted(bool notStarted) override { m_canvas->NotStarted = notStarted; }
    void MarkEnded(bool ended) override { m_canvas->Ended = ended; }
    const QImage& Picture() const override { return m_canvas->Bitmap; }
    void Resize(int width, int height) override {
        // An unchanged size ends here, since a resize means a new layout and a full redraw.
        if (width == m_canvas->Width() && height == m_canvas->Height())
            return;
        m_canvas->Resize(width, height);
    }
    void MouseDown(Qt::MouseButton button, int x, int y) override {
        m_canvas->MouseDown(mouseButton(button), x, y);
    }
    void MouseMove(int x, int y) override { m_canvas->MouseMove(x, y); }
    void MouseUp(Qt::MouseButton button, int x, int y) override {
        m_canvas->MouseUp(mouseButton(button), x, y);
    }
    void CancelPicking() override { m_canvas->CancelPicking(); }
    bool IsPicking() const override { return m_canvas->PickingPosition || m_canvas->PickingRange; }
    bool ResetZoom() override {
        // False means that nothing was zoomed, so the picture is unchanged and no repaint is asked
        // for.
        if (!m_canvas->ResetZoom())
            return false;
        if (OnPictureChanged)
            OnPictureChanged();
        return true;
    }
    QRect Highlight() const override {
        return m_canvas->ElementColumn(IsPicking() ? m_canvas->HoverElement
                                                   : m_canvas->MarkedElement);
    }
    // The pick processes events while it waits, and the film may be gone when it returns
    // empty-handed. After a false result nothing of this object may be touched, hence the
    // immediate return.
    std::optional<TPostProcPick> PickForAnalysis(bool range) override {
        if (!(range ? m_canvas->PickRange() : m_canvas->PickPosition()))
            return std::nullopt;
        const TFilmCanvas& c = *m_canvas;
        const std::vector<TFilmLayer>& layers = c.Source->Layers;
        // A pick can end without a start element or outside the layers. With three layers the
        // valid indices are 0 to 2, so -1 and 3 both give an empty result before the vector is
        // indexed.
        if (c.PickStart < 0 || c.HoverLayer < 0 || c.HoverLayer >= int(layers.size()))
            return std::nullopt;
        const TFilmLayer& layer = layers[std::size_t(c.HoverLayer)];
        return TPostProcPick{layer.Name,  layer.BulkDensity, c.PickStart, c.PickEnd,
                             c.PickDepth, c.PickDepth2,      range};
    }
    QString Title() const override { return m_canvas->Title; }
    QRect ZoomRectangle() const override {
        const TZoomBox& box = m_canvas->ZoomBox;
        // In the box's other states its rectangle is not shown, and the invalid QRect says so.
        if (box.state() != TZoomBox::Dragging)
            return {};
        const TPixelRect& r = box.rect();
        // QRect built from two points includes both corners: Left 10 and Right 20 give a width of
        // 11.
        return QRect(QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom));
    }
    void LoadFilmProperties(const QString& path) override {
        m_canvas->LoadFilmProperties(path);
        // The window may have kept its size (or the file none): the picture shows the settings.
        if (OnPictureChanged)
            OnPictureChanged();
    }
    void SaveFilmProperties(const QString& path) const override {
        m_canvas->SaveFilmProperties(path);
    }
    void SetFilmWindow(TFilmWindow* window) override { m_canvas->Window = window; }
    TFilmCanvas* FilmCanvas() override { return m_canvas.get(); }

private:
    std::unique_ptr<TFilmCanvas> m_canvas;
};

} // namespace

// An exception from reading the file passes through to the caller; no wrapper exists yet at that
// point.
std::unique_ptr<TDocumentFilm> CreateDocumentFilm(const QString& fileName) {
    return std::make_unique<CanvasFilm>(TFilmCanvas::CreateFromFile(fileName));
}

std::unique_ptr<TDocumentFilm> CreateDifferenceFilm(const QString& a, const QString& b,
                                                    const TDifferenceOptions& options) {
    return std::make_unique<CanvasFilm>(TFilmCanvas::CreateDifference(a, b, options));
}

} // namespace kinetra
