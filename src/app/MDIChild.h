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

    // The film's file name (without its folder), or the film's title for a ".tmp" film.
    QString CaptionText() const;
    // The window's number among the windows of the same film (1 for the first); from 2 on the
    // title says it ("wall.fid:2").
    void SetFilmNumber(int number);
    int FilmNumber() const { return m_filmNumber; }
    // The title is the caption, its number, and one note about how much of the film there is:
    // "wall.fid — running: 3,412 of 17,520 h" while a simulation writes it (this note, set by
    // its follower; empty: none), else "wall.fid — holds 642 of 17,520 h" for a file that ends
    // early (MarkExtent).
    void SetTitleNote(const QString& note);
    // The note of a film file that ends before its last hour, translated: "holds 642 of
    // 17,520 h" (whole hours in the locale's digits).
    static QString HoldsMark(double heldHours, double totalHours);
    // HoldsMark of the film when its file ends early, else empty.
    QString ExtentMark() const;
    // Sets or clears the extent note from what the film holds; true when it ends early.
    bool MarkExtent();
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
    void updateTitle();

    TFilmMaster& m_master;
    std::unique_ptr<TDocumentFilm> m_film;
    TFilmView* m_view = nullptr;
    QSize m_minimum;
    QSize m_maximum;
    bool m_locked = false;
    QSize m_normalClientSize; // applied when a maximised window is restored; empty: none
    QString m_runningNote;    // the follower's, before the extent note
    QString m_extentNote;
    int m_filmNumber = 1;
};

} // namespace kinetra
