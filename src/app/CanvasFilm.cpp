#include "app/CanvasFilm.h"

#include "film/FilmDataSource.h"
#include "film/FilmDataSourceFactory.h"
#include "film/FilmOwner.h"

#include <QPainter>

#include <stdexcept>

namespace kinetra {

namespace {

// A film shown by its date only.
class PlainFilm : public TDocumentFilm, public TFilmOwner {
public:
    explicit PlainFilm(const QString& fileName) {
        m_source = CreateFilmDataSource(this, fileName);
        if (!m_source)
            throw std::runtime_error("no reader for " + fileName.toStdString());
    }
    bool AbsoluteYears() const override { return false; }
    bool SIUnits() const override { return true; }
    void SetTitle(const QString& title) override { m_title = title; }

    void ShowStep(bool draw, TFilmMove move) override {
        if (move == TFilmMove::Forward && !m_source->AtLimit(false))
            m_source->Next();
        else if (move == TFilmMove::Backward && !m_source->AtLimit(true))
            m_source->Previous();
        if (draw)
            redraw();
    }
    void ResetToStart() override {
        m_source->OpenFile();
        m_source->First();
        redraw();
    }
    TFilmDataSource* FilmSource() override { return m_source.get(); }
    const QImage& Picture() const override { return m_picture; }
    void Resize(int width, int height) override {
        m_picture = QImage(qMax(width, 1), qMax(height, 1), QImage::Format_RGB32);
        redraw();
    }
    void MouseDown(Qt::MouseButton, int, int) override {}
    void MouseMove(int, int) override {}
    void MouseUp(Qt::MouseButton, int, int) override {}
    void CancelPicking() override {}
    QString Title() const override { return m_title; }

private:
    void redraw() {
        if (m_picture.isNull())
            return;
        m_picture.fill(Qt::white);
        QPainter painter(&m_picture);
        painter.drawText(m_picture.rect(), Qt::AlignCenter,
                         QString::number(m_source->CurrentDate(), 'f', 3));
        painter.end();
        if (OnPictureChanged)
            OnPictureChanged();
    }

    std::unique_ptr<TFilmDataSource> m_source;
    QString m_title;
    QImage m_picture;
};

} // namespace

std::unique_ptr<TDocumentFilm> CreateDocumentFilm(const QString& fileName) {
    return std::make_unique<PlainFilm>(fileName);
}

} // namespace kinetra
