#include "app/MDIChild.h"

#include "app/DocumentFilm.h"
#include "app/FilmView.h"
#include "film/FilmDataSource.h"
#include "film/FilmMaster.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>

namespace kinetra {

TMDIChild::TMDIChild(TFilmMaster& master, std::unique_ptr<TDocumentFilm> film,
                     const QString& fileName, const QString& caseID, QWidget* parent)
    : QMdiSubWindow(parent)
    , CaseID(caseID)
    , FileName(fileName)
    , m_master(master)
    , m_film(std::move(film)) {
    setAttribute(Qt::WA_DeleteOnClose);
    m_view = new TFilmView(*m_film, this);
    setWidget(m_view);
    setWindowTitle(CaptionText());
    m_master.AddCanvas(m_film.get());
    // Losing activation ends a pick that waits for the mouse.
    connect(this, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates oldState, Qt::WindowStates newState) {
                if ((oldState & Qt::WindowActive) && !(newState & Qt::WindowActive))
                    m_film->CancelPicking();
            });
}

TMDIChild::~TMDIChild() {
    // The base class reports state changes while it goes, after the film is gone.
    disconnect(this, &QMdiSubWindow::windowStateChanged, nullptr, nullptr);
    m_master.RemoveCanvas(m_film.get());
    m_film->OnPictureChanged = nullptr;
    m_film->OnPointInfo = nullptr;
    // The main window re-evaluates its commands without this film.
    if (m_master.OnStateChange)
        m_master.OnStateChange(&m_master, kPositionBetween, kIdle);
}

QString TMDIChild::CaptionText() const {
    if (QFileInfo(FileName).suffix().toUpper() == u"TMP")
        return m_film->Title();
    const TFilmDataSource* source = m_film->FilmSource();
    return source ? source->FileName : FileName;
}

void TMDIChild::ApplyDefaultClientSize() {
    const int clientHeight = kClientHeight;
    const int clientWidth = static_cast<int>(clientHeight / 0.7);
    const QMargins frame = contentsMargins();
    resize(clientWidth + frame.left() + frame.right(), clientHeight + frame.top() + frame.bottom());
}

void TMDIChild::SetResizeLocked(bool locked) {
    if (locked == m_locked)
        return;
    m_locked = locked;
    if (locked) {
        m_minimum = minimumSize();
        m_maximum = maximumSize();
        setFixedSize(size());
    } else {
        setMinimumSize(m_minimum);
        setMaximumSize(m_maximum);
    }
}

void TMDIChild::closeEvent(QCloseEvent* event) {
    m_film->CancelPicking();
    event->accept();
    QMdiSubWindow::closeEvent(event);
}

void TMDIChild::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1 && OnHelp) {
        OnHelp(1);
        return;
    }
    QMdiSubWindow::keyPressEvent(event);
}

} // namespace kinetra
