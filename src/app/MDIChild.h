#pragma once

#include "picture/FilmWindow.h"

#include <QMdiSubWindow>

#include <functional>
#include <memory>

namespace kinetra {

class TDocumentFilm;
class TFilmMaster;
class TFilmView;

// A document window: hosts one film (owned) in its view and registers it with the master for
// as long as the window lives. Settings files maximise it and set its client size.
class TMDIChild : public QMdiSubWindow, public TFilmWindow {
    Q_OBJECT
public:
    static constexpr int kClientHeight = 600;

    TMDIChild(TFilmMaster& master, std::unique_ptr<TDocumentFilm> film, const QString& fileName,
              const QString& caseID, QWidget* parent = nullptr);
    ~TMDIChild() override;

    QString CaseID;
    QString FileName;

    TDocumentFilm& Canvas() const { return *m_film; }
    TFilmView* View() const { return m_view; }

    // The data source's file name, or the film's title for a ".tmp" film.
    QString CaptionText() const;
    // The caption followed by a note about the film (e.g. that it is still being written);
    // an empty note leaves the caption alone.
    void SetTitleNote(const QString& note);
    // Client area 600 px high and 600 / 0.7 wide, as far as the frame allows.
    void ApplyDefaultClientSize();
    // While a film plays the window keeps its size.
    void SetResizeLocked(bool locked);

    bool IsMaximized() const override;
    void SetMaximized(bool maximized) override;
    // The size of the film's view; refused while a film plays. A maximised window takes it as
    // its normal size, used when it is restored.
    void SetClientSize(int width, int height) override;

    // Help request 1 (F1); set by the main window.
    std::function<void(int request)> OnHelp;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void resizeClient(QSize client);

    TFilmMaster& m_master;
    std::unique_ptr<TDocumentFilm> m_film;
    TFilmView* m_view = nullptr;
    QSize m_minimum;
    QSize m_maximum;
    bool m_locked = false;
    QSize m_normalClientSize; // applied when a maximised window is restored; empty: none
};

} // namespace kinetra
