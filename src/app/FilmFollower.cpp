/*
 * Couples one document window's film to a watcher on its files and moves the film along as they
 * change. Growth is taken into the canvas, while a rewritten file gets a newly built data source;
 * either way the film then goes to its newest step if following is on, or the master is merely
 * notified. The step following last showed is remembered, so that a later change of position can
 * be told from the follower's own. The two callbacks MayLook and MayMove hold back reading and
 * moving.
 */
#include "app/FilmFollower.h"

#include "app/DocumentFilm.h"
#include "app/MDIChild.h"
#include "app/UiText.h"
#include "common/FilmCalendar.h"
#include "film/FilmDataSourceFactory.h"
#include "film/FilmWatcher.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmMaster.h"

#include <QFileInfo>
#include <QLocale>

#include <exception>

namespace kinetra {

namespace {

// The cast cuts off the fraction, so an unfinished hour is not counted: 3412.9 reads "3,412" in an
// English locale.
QString hoursText(double hours) {
    return QLocale().toString(qint64(hours));
}

} // namespace

TFilmFollower::TFilmFollower(TMDIChild& child, TFilmMaster& master)
    : QObject(&child)
    , m_child(child)
    , m_master(master)
    , m_watcher(std::make_unique<TFilmWatcher>(*canvas().Source)) {
    setObjectName(QStringLiteral("FilmFollower"));
    // Without a source file this is an empty name, whose time is invalid; growingWhenOpened, which
    // needs the time set first, then answers no.
    const QString file = canvas().Source->SourceFiles().value(0);
    m_lastGrowth = QFileInfo(file).lastModified().toUTC();
    m_running = growingWhenOpened();
    // Reads the member at each call, so the owner can assign MayLook after construction.
    m_watcher->MayLook = [this] { return !MayLook || MayLook(); };
    m_watcher->OnChange = [this](TFilmGrowth growth) {
        if (growth == TFilmGrowth::Replaced)
            replaced();
        else
            grown();
    };
    m_watcher->OnLooked = [this] { updateTexts(); };
    updateTexts();
}

TFilmFollower::~TFilmFollower() = default;

TFilmFollower* TFilmFollower::Of(const TMDIChild* child) {
    return child ? child->findChild<TFilmFollower*>(QString(), Qt::FindDirectChildrenOnly)
                 : nullptr;
}

TFilmCanvas& TFilmFollower::canvas() const {
    return *m_child.Canvas().FilmCanvas();
}

bool TFilmFollower::growingWhenOpened() const {
    const TFilmCanvas& c = canvas();
    const bool recent = m_lastGrowth.isValid() &&
                        m_lastGrowth.secsTo(QDateTime::currentDateTimeUtc()) <= kStallSeconds;
    // A cut copy holds less than its total too, but nobody writes it any more.
    return recent && (!c.Source->StatesItsEnd() || c.HeldHours < c.Source->TotalHours);
}

// When the film may not move now, the flag still stands and the next growth shows the newest step.
void TFilmFollower::SetFollowing(bool on) {
    m_following = on;
    if (on && (!MayMove || MayMove()))
        showNewest();
    emit Changed();
}

// Comparing floats exactly works because m_shownTime is a copy of this same slot, taken after
// following moved the film.
void TFilmFollower::NoteMove() {
    const std::vector<float>& values = canvas().Source->Values;
    if (!m_following || values.empty() || values[kSlotTime] == m_shownTime)
        return;
    m_following = false;
    emit Changed();
}

void TFilmFollower::LookNow() {
    m_watcher->Check();
}

void TFilmFollower::showNewest() {
    TFilmCanvas& c = canvas();
    TFilmDataSource& source = *c.Source;
    try {
        if (m_master.SyncByDate()) {
            m_master.SeekClock(AddFilmHours(c.HeldHours, source.ShownStartDate()));
        } else {
            source.GoToStep(source.LastStep);
            m_child.Canvas().ShowStep(true, TFilmMove::Stay);
        }
    } catch (const std::exception&) {
        // A step that cannot be read yet: the next look tries again.
    }
    // Must precede the notification below: NoteMove compares against this time and would otherwise
    // take following's own move for the user's.
    if (!source.Values.empty())
        m_shownTime = source.Values[kSlotTime];
    m_master.Notify(kIdle);
}

// The growth is taken in even when the film may not move, so the texts and the next showNewest
// know the new end.
void TFilmFollower::grown() {
    canvas().TakeGrowth();
    m_running = true;
    m_lastGrowth = QDateTime::currentDateTimeUtc();
    if (MayMove && !MayMove())
        return;
    if (m_following)
        showNewest();
    else
        m_master.Notify(kIdle); // the commands and the time slider see the new end
}

void TFilmFollower::replaced() {
    if (MayMove && !MayMove())
        return; // at the next look
    TFilmCanvas& c = canvas();
    std::unique_ptr<TFilmDataSource> source;
    try {
        // Built and checked before the old source is given up, so a failure leaves the canvas with
        // the film it had.
        source = CreateFilmDataSource(&c, m_child.FileName);
    } catch (const std::exception&) {
    }
    if (!source || !source->Valid)
        return; // still being written: the next look tries again
    c.ReplaceSource(std::move(source));
    m_watcher->Watch(*c.Source);
    m_running = true;
    m_lastGrowth = QDateTime::currentDateTimeUtc();
    if (m_following) {
        showNewest();
    } else {
        m_master.FollowClock();
        m_master.Notify(kIdle);
    }
    emit Reopened(FormatUiText(
        TranslateUiText(QStringLiteral("%s was written anew: opened again from its start")),
        {QFileInfo(m_child.FileName).fileName()}));
}

void TFilmFollower::updateTexts() {
    const TFilmCanvas& c = canvas();
    const TFilmDataSource& source = *c.Source;
    const bool planned = source.StatesItsEnd();
    // A run that reached the hours its film states is done.
    if (planned && c.HeldHours >= source.TotalHours)
        m_running = false;
    QString running;
    QString status;
    if (m_running) {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // Judged afresh at each call, so the text changes although nothing is written: 60 seconds
        // after the last growth is still running, 61 is not growing.
        const bool stalled = !m_lastGrowth.isValid() || m_lastGrowth.secsTo(now) > kStallSeconds;
        const QString amount =
            planned
                ? FormatUiText(TranslateUiText(QStringLiteral("%s of %s h")),
                               {hoursText(c.HeldHours), hoursText(source.TotalHours)})
                : FormatUiText(TranslateUiText(QStringLiteral("%s h")), {hoursText(c.HeldHours)});
        running = FormatUiText(TranslateUiText(stalled ? QStringLiteral("not growing: %s")
                                                       : QStringLiteral("running: %s")),
                               {amount});
        const QString when = m_lastGrowth.toLocalTime().toString(QStringLiteral("HH:mm:ss"));
        status = FormatUiText(TranslateUiText(stalled ? QStringLiteral("%s, no new step since %s")
                                                      : QStringLiteral("%s, last step at %s")),
                              {running, when});
    }
    // Looks that alter neither text stay silent.
    if (running == m_runningText && status == m_statusText)
        return;
    m_runningText = running;
    m_statusText = status;
    emit Changed();
}

} // namespace kinetra
