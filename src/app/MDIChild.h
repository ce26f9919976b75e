#pragma once

#include <QMdiSubWindow>

#include <functional>
#include <memory>

namespace kinetra {

class TDocumentFilm;
class TFilmMaster;
class TFilmView;

// A document window: hosts one film (owned) in its view and registers it with the master for
// as long as the window lives.
class TMDIChild : public QMdiSubWindow {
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
    // Client area 600 px high and 600 / 0.7 wide, as far as the frame allows.
    void ApplyDefaultClientSize();
    // While a film plays the window keeps its size.
    void SetResizeLocked(bool locked);

    // Help request 1 (F1); set by the main window.
    std::function<void(int request)> OnHelp;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TFilmMaster& m_master;
    std::unique_ptr<TDocumentFilm> m_film;
    TFilmView* m_view = nullptr;
    QSize m_minimum;
    QSize m_maximum;
    bool m_locked = false;
};

} // namespace kinetra
