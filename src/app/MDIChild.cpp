/*
 * Implements the document window that owns one film and shows it in a view. The constructor
 * registers the film with the master and the destructor takes it out again, clearing the film's
 * callbacks before the film goes. In between, the window builds its title from caption, number and
 * note, and manages its size: a size requested while maximised is kept until the window is
 * restored, and the size is frozen while a film plays.
 */
#include "app/MDIChild.h"

#include "app/DocumentFilm.h"
#include "app/FilmView.h"
#include "common/PropTrans.h"
#include "common/TAVOTranslator.h"
#include "film/FilmDataSource.h"
#include "film/FilmKind.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmMaster.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>

namespace kinetra {

using namespace Qt::StringLiterals;

TMDIChild::TMDIChild(TFilmMaster& master, std::unique_ptr<TDocumentFilm> film,
                     const QString& fileName, const QString& caseID, QWidget* parent)
    : QMdiSubWindow(parent)
    , CaseID(caseID)
    , FileName(fileName)
    , m_master(master)
    , m_film(std::move(film)) {
    // Closing deletes the window, and the film with it.
    setAttribute(Qt::WA_DeleteOnClose);
    // The main window's Close command owns Ctrl+F4: a second owner makes the key ambiguous.
    if (QMenu* menu = systemMenu())
        for (QAction* action : menu->actions())
            action->setShortcuts({});
    // The view is a child widget, so the base class deletes it after m_film is already gone.
    m_view = new TFilmView(*m_film, this);
    setWidget(m_view);
    updateTitle();
    m_master.AddCanvas(m_film.get());
    m_film->SetFilmWindow(this);
    connect(this, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates oldState, Qt::WindowStates newState) {
                // Losing activation ends a pick that waits for the mouse.
                if ((oldState & Qt::WindowActive) && !(newState & Qt::WindowActive))
                    m_film->CancelPicking();
                // Only a step from maximised to normal applies the waiting size; minimising leaves
                // it waiting.
                if ((oldState & Qt::WindowMaximized) && !(newState & Qt::WindowMaximized) &&
                    !(newState & Qt::WindowMinimized) && m_normalClientSize.isValid()) {
                    const QSize client = m_normalClientSize;
                    // Cleared before the resize, so that a stored size is used once.
                    m_normalClientSize = QSize();
                    resizeClient(client);
                }
            });
    (new TTAVOTranslator(this))->ownerCreated();
}

TMDIChild::~TMDIChild() {
    // The base class reports state changes while it goes, after the film is gone.
    disconnect(this, &QMdiSubWindow::windowStateChanged, nullptr, nullptr);
    // Unregistered while the film still exists; the member is destroyed only after this body.
    m_master.RemoveCanvas(m_film.get());
    m_film->SetFilmWindow(nullptr);
    m_film->OnPictureChanged = nullptr;
    m_film->OnCursorChanged = nullptr;
    m_film->OnHint = nullptr;
    m_film->OnFocusRequest = nullptr;
    m_film->OnPointInfo = nullptr;
    // The main window re-evaluates its commands without this film.
    if (m_master.OnStateChange)
        m_master.OnStateChange(&m_master, kPositionBetween, kIdle);
}

QString TMDIChild::CaptionText() const {
    if (QFileInfo(FileName).suffix().toUpper() == u"TMP")
        return m_film->Title();
    const QFileInfo file(m_film->FilmSource() ? m_film->FilmSource()->FileName : FileName);
    // A result folder's tables share one made-up film name: its folder names it.
    if (FilmKind(FileName) == DatFilm)
        return file.dir().dirName();
    return file.fileName();
}

void TMDIChild::SetFilmNumber(int number) {
    // Numbers below 1 count as 1, which updateTitle does not show.
    m_filmNumber = std::max(number, 1);
    updateTitle();
}

QString TMDIChild::HoldsMark(double heldHours, double totalHours) {
    const QLocale locale;
    return FormatTranslated(u"holds %s of %s h"_s, {locale.toString(qint64(heldHours)),
                                                    locale.toString(qint64(totalHours))});
}

QString TMDIChild::ExtentMark() const {
    const TFilmCanvas* canvas = m_film->FilmCanvas();
    // The negated comparison also yields no note when either figure is not a number.
    if (!canvas || !canvas->Source->Valid || !(canvas->HeldHours < canvas->Source->TotalHours))
        return {};
    return HoldsMark(canvas->HeldHours, canvas->Source->TotalHours);
}

bool TMDIChild::MarkExtent() {
    m_extentNote = ExtentMark();
    updateTitle();
    return !m_extentNote.isEmpty();
}

void TMDIChild::updateTitle() {
    QString title = CaptionText();
    if (m_filmNumber > 1)
        title += u':' + QString::number(m_filmNumber);
    // A running film holds less than its total too: its note says more.
    const QString& note = m_runningNote.isEmpty() ? m_extentNote : m_runningNote;
    if (!note.isEmpty())
        title += QStringLiteral(" — ") + note;
    setWindowTitle(title);
}

void TMDIChild::SetTitleNote(const QString& note) {
    m_runningNote = note;
    updateTitle();
}

void TMDIChild::ApplyDefaultClientSize() {
    const int clientHeight = kClientHeight;
    // 600 / 0.7 is 857.14, cut to a client area of 857 × 600.
    const QSize client(static_cast<int>(clientHeight / 0.7), clientHeight);
    // A maximised window keeps filling the area; the size waits for its restore.
    if (isMaximized())
        m_normalClientSize = client;
    else
        resizeClient(client);
}

// Adds the frame to the wanted client area: with margins of 4 left, right and bottom and 30 on
// top, 857 × 600 becomes a window of 865 × 634.
void TMDIChild::resizeClient(QSize client) {
    const QMargins frame = contentsMargins();
    resize(client.width() + frame.left() + frame.right(),
           client.height() + frame.top() + frame.bottom());
}

bool TMDIChild::IsMaximized() const {
    return isMaximized();
}

void TMDIChild::SetMaximized(bool maximized) {
    if (maximized == isMaximized())
        return;
    if (maximized)
        showMaximized();
    else
        showNormal();
}

void TMDIChild::SetClientSize(int width, int height) {
    // A refused size is dropped, not kept for later.
    if (m_locked || m_master.Playing || width <= 0 || height <= 0)
        return;
    if (isMaximized()) {
        m_normalClientSize = QSize(width, height);
        return;
    }
    resizeClient(QSize(width, height));
}

void TMDIChild::SetResizeLocked(bool locked) {
    // A second lock must not get past here: it would store the fixed size as the limits, and
    // unlocking would then leave the window fixed.
    if (locked == m_locked)
        return;
    m_locked = locked;
    if (locked) {
        // setFixedSize overwrites both limits, so they are saved first for the unlock.
        m_minimum = minimumSize();
        m_maximum = maximumSize();
        setFixedSize(size());
    } else {
        setMinimumSize(m_minimum);
        setMaximumSize(m_maximum);
    }
}

void TMDIChild::closeEvent(QCloseEvent* event) {
    // A pick still waiting for the mouse ends before the window goes.
    m_film->CancelPicking();
    event->accept();
    QMdiSubWindow::closeEvent(event);
}

void TMDIChild::keyPressEvent(QKeyEvent* event) {
    // Without a handler, F1 goes to the base class like other keys.
    if (event->key() == Qt::Key_F1 && OnHelp) {
        OnHelp(1);
        return;
    }
    QMdiSubWindow::keyPressEvent(event);
}

} // namespace kinetra
