/*
 * Shows a span of dates as a strip, seeks the films to the date clicked, dragged or wheeled to,
 * and draws one element's climate read on a worker thread. A timer polls the window through
 * follow(), which refills the chooser when another film becomes active and repaints when the
 * cursor's pixel changes. Mouse and wheel input both end in SeekDate. A scan goes from
 * ChooseElement through startScan to scanEnded, with progress and result posted back to the
 * widget's thread. The counter m_generation marks what belongs to the current scan; cancelScan
 * must run before another worker is started.
 */
#include "app/Timeline.h"

#include "app/DocumentFilm.h"
#include "app/FilmTools.h"
#include "app/MDIChild.h"
#include "app/MainWindow.h"
#include "app/MouldRiskTools.h"
#include "app/OverviewTools.h"
#include "app/UiText.h"
#include "app/UserDialogs.h"
#include "common/FilmCalendar.h"
#include "common/WorkerProgress.h"
#include "film/FilmDifference.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmMaster.h"
#include "picture/FilmTimeTools.h"
#include "platform/SettingsStore.h"
#include "tools/FormMouldRisk.h"

#include <QComboBox>
#include <QDockWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <exception>

namespace kinetra {

using namespace Qt::StringLiterals;

namespace {

constexpr int kFollowMs = 40; // the cursor's look at the films: 25 times a second
// Width of the column that holds the chooser; the strip starts at this pixel.
constexpr int kChooserWidth = 240;
constexpr int kHeight = 96;
constexpr int kTickBand = 16;        // pixels of year and month ticks above the track
constexpr double kTopHumidity = 100; // %
const QColor kHumidity(0x20, 0x80, 0x30);
const QColor kTemperature(0xc0, 0x30, 0x20);
const QColor kEvent(0xf0, 0xa0, 0x00);
const QColor kCursor(0x20, 0x40, 0xe0);

// The first day of the month after the one of `date`, on the film calendar.
double nextMonth(double date) {
    DateParts p = DecodeDate(date);
    // December rolls over into the next year: any day of December 2003 gives 1 January 2004. The
    // zeros drop the time of day.
    p = {p.month == 12 ? p.year + 1 : p.year, p.month == 12 ? 1 : p.month + 1, 1, 0, 0, 0, 0};
    return EncodeDate(p);
}

// `date` moved by whole months, the day held inside the month (no 29 February).
double addMonths(double date, int months) {
    DateParts p = DecodeDate(date);
    // Counts months from zero so that a step can cross a year: January of year 3 is 36, one month
    // back is 35, which splits into year 2 and month 12.
    const int index = p.year * 12 + (p.month - 1) + months;
    p.year = index / 12;
    p.month = index % 12 + 1;
    // 31 May plus one month is tried as 31 June and becomes 30 June. The loop can stop at 28, a
    // day that every month has.
    while (p.day > 28 && !IsFilmCalendarDay(p.year, p.month, p.day))
        --p.day;
    return EncodeDate(p);
}

} // namespace

TTimeline::TTimeline(TFormMainKinetra& window)
    : QWidget(nullptr)
    , m_window(window) {
    setObjectName(u"Timeline"_s);
    auto* dock = new QDockWidget(TranslateUiText(u"Timeline"_s), &window);
    // QMainWindow recognises a dock by its object name when it saves and restores its layout.
    dock->setObjectName(u"TimelineDock"_s);
    // Not closable: there is no command to bring it back.
    dock->setFeatures(QDockWidget::DockWidgetMovable);
    dock->setAllowedAreas(Qt::BottomDockWidgetArea | Qt::TopDockWidgetArea);
    // Reparents this widget to the dock, which the window owns, so both are destroyed with the
    // window.
    dock->setWidget(this);
    window.addDockWidget(Qt::BottomDockWidgetArea, dock);
    setMinimumHeight(kHeight);
    setToolTip(
        TranslateUiText(u"Click or drag to move the films; wheel: a day, Shift+wheel: a month"_s));

    m_chooser = new QComboBox(this);
    m_chooser->setObjectName(u"TimelineElement"_s);
    m_chooser->setGeometry(4, 4, kChooserWidth - 8, m_chooser->sizeHint().height());
    // The signal activated comes from a choice by the user, not from setCurrentIndex, so the code
    // that sets the index itself does not start a scan.
    connect(m_chooser, &QComboBox::activated, this,
            [this](int index) { ChooseElement(m_child, m_chooser->itemData(index).toInt()); });
    // The tools are looked up once, here: one created after the timeline would not be connected.
    if (auto* overview = window.findChild<TOverviewTools*>())
        connect(overview, &TOverviewTools::ElementSelected, this, &TTimeline::ChooseElement);
    if (auto* films = window.findChild<TFilmTools*>())
        connect(films, &TFilmTools::ElementPicked, this, &TTimeline::ChooseElement);
    if (auto* mould = window.findChild<TMouldRiskTools*>())
        connect(mould, &TMouldRiskTools::ElementPicked, this, &TTimeline::ChooseElement);
    connect(&m_follower, &QTimer::timeout, this, &TTimeline::follow);
    m_follower.start(kFollowMs);
}

TTimeline::~TTimeline() {
    // The worker posts to this object, and destroying a std::thread that is still joinable would
    // terminate the program.
    cancelScan();
}

TFilmCanvas* TTimeline::activeCanvas() const {
    TMDIChild* child = m_window.ActiveChild();
    return child ? child->Canvas().FilmCanvas() : nullptr;
}

TTimeline::Span TTimeline::span() const {
    Span s;
    TFilmMaster& master = m_window.Master();
    // Films synchronised by date share the master's range and clock; otherwise the span is that of
    // the active film alone.
    if (master.SyncByDate()) {
        std::tie(s.start, s.end) = master.SyncRange();
        s.valid = s.end > s.start;
        s.current = master.ClockDate();
        return s;
    }
    const TFilmCanvas* canvas = activeCanvas();
    const TFilmDataSource* source = canvas ? canvas->Source.get() : nullptr;
    if (!source || !source->Valid || source->Values.empty())
        return s;
    // With 240 hours held of 8760 in total, the span ends 240 hours after the start shown.
    s.start = source->ShownStartDate();
    // A film still being written spans what it holds.
    s.end = AddFilmHours(std::min(canvas->HeldHours, source->TotalHours), s.start);
    // An empty span is invalid because PixelOf divides by its length.
    s.valid = s.end > s.start;
    s.current = source->CurrentDate();
    return s;
}

QRect TTimeline::Strip() const {
    // A widget 1000 pixels wide gives a strip from pixel 240 to 991, 752 wide. The width stays at
    // least 1 however narrow the widget gets.
    return QRect(kChooserWidth, 2, std::max(1, width() - kChooserWidth - 8), height() - 4);
}

double TTimeline::DateAt(int x) const {
    const Span s = span();
    const QRect strip = Strip();
    // Dividing by the width less one puts the end date on the last pixel: in a strip from 240 to
    // 991, 240 is the start and 991 the end. Pixels beyond either side are held at that end.
    const double f =
        std::clamp(double(x - strip.left()) / std::max(1, strip.width() - 1), 0.0, 1.0);
    return s.start + f * (s.end - s.start);
}

int TTimeline::PixelOf(double date) const {
    const Span s = span();
    const QRect strip = Strip();
    // Not clamped, unlike DateAt: a date outside the span gives a pixel outside the strip. In a
    // strip 752 wide over 365 days, day 100 lies 206 pixels from the left edge.
    return strip.left() +
           int(std::lround((date - s.start) / (s.end - s.start) * (strip.width() - 1)));
}

void TTimeline::follow() {
    if (m_window.ActiveChild() != m_child)
        fillChooser();
    const Span s = span();
    // -1 stands for no valid span. Comparing pixels rather than dates saves a repaint while the
    // cursor would stay where it is.
    const int pixel = s.valid ? PixelOf(s.current) : -1;
    if (pixel != m_cursorPixel) {
        m_cursorPixel = pixel;
        update();
    }
}

void TTimeline::fillChooser() {
    m_child = m_window.ActiveChild();
    const TFilmCanvas* canvas = activeCanvas();
    m_chooser->clear();
    m_chooser->addItem(TranslateUiText(u"Choose an element..."_s), -1);
    if (canvas && canvas->Source && canvas->Source->Valid) {
        const TFilmDataSource& source = *canvas->Source;
        int element = 0;
        // Element numbers run on across the layers: after a first layer of 3 elements the second
        // begins at 3. The source's own count also ends the numbering if the layers add up to
        // more.
        for (const TFilmLayer& layer : source.Layers)
            for (int k = 0; k < layer.ElementCount && element < source.ElementCount; ++k, ++element)
                m_chooser->addItem(u"%1 – %2 (%3 cm)"_s.arg(element)
                                       .arg(layer.Name)
                                       .arg(source.Centres[std::size_t(element)], 0, 'f', 2),
                                   element);
    }
    // A track belongs to its film.
    if (m_trackFilm != m_child) {
        // Stops the scan of the film being left, so its result cannot appear under this one.
        // Coming back to that film shows no track until an element is chosen again.
        cancelScan();
        m_track.reset();
        m_state.clear();
    }
    // The prompt carries -1 and so is found when there is no track; an element not listed also
    // gives -1 from findData, which max turns into the prompt's index 0.
    m_chooser->setCurrentIndex(std::max(0, m_chooser->findData(m_track ? m_track->Element : -1)));
    update();
}

void TTimeline::ChooseElement(TMDIChild* child, int element) {
    TFilmCanvas* canvas = child ? child->Canvas().FilmCanvas() : nullptr;
    // A request for a film that is not active is ignored and leaves a running scan alone.
    if (child != m_window.ActiveChild() || !canvas)
        return;
    // The film may have changed since the last timer tick, and the chooser would still list the
    // elements of the previous one.
    if (m_child != child)
        fillChooser();
    m_chooser->setCurrentIndex(std::max(0, m_chooser->findData(element)));
    // Must come before startScan: assigning to m_worker while it is joinable would terminate the
    // program.
    cancelScan();
    m_track.reset();
    m_state.clear();
    m_trackFilm = child;
    // A film of differences has no climate of its own to judge.
    if (element >= 0 && !dynamic_cast<const TFilmDifference*>(canvas->Source.get()))
        startScan(canvas->Source->FileName, canvas->AbsoluteYears(), element);
    update();
}

void TTimeline::startScan(const QString& path, bool absoluteYears, int element) {
    const std::uint64_t generation = ++m_generation;
    // Each scan gets its own flag, so one already set for an earlier scan cannot stop this one.
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    m_state = TranslateUiText(u"Reading element %1: 0 %"_s).arg(element);
    auto progress =
        std::make_shared<TWorkerProgress>(m_cancel, [this, generation, element](int percent) {
            // The callback is called from the scan on the worker, so it posts the change instead
            // of touching m_state or the widget there.
            QMetaObject::invokeMethod(
                this,
                [this, generation, element, percent] {
                    if (generation != m_generation)
                        return;
                    m_state =
                        TranslateUiText(u"Reading element %1: %2 %"_s).arg(element).arg(percent);
                    update();
                },
                Qt::QueuedConnection);
        });
    // Events and flags as the last Mould Risk assessment judged them (its defaults before one).
    const MouldRiskChoice choice = LoadMouldRiskChoice(SettingsStore());
    // Path, element and choice are copied into the thread, so the scan does not depend on the film
    // or the settings staying unchanged.
    m_worker = std::thread([this, generation, progress, path, absoluteYears, element, choice] {
        std::optional<TTimelineTrack> track;
        QString error;
        // An exception leaving the thread's function would terminate the program, so its text is
        // carried to scanEnded instead.
        try {
            track = TTimelineTrack::Scan(path, absoluteYears, element, choice.Mould, choice.Events,
                                         *progress);
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        // Queued after the progress calls from the same thread and delivered in that order, so a
        // late percentage cannot overwrite the final state.
        QMetaObject::invokeMethod(
            this, [this, generation, track, error] { scanEnded(generation, track, error); },
            Qt::QueuedConnection);
    });
}

void TTimeline::cancelScan() {
    // The flag is set before the join, which would otherwise wait for the whole scan. The join
    // cannot deadlock on the worker's calls, since they are queued and do not wait for this
    // thread.
    if (m_cancel)
        m_cancel->store(true);
    if (m_worker.joinable())
        m_worker.join();
    ++m_generation; // what it still posted is stale
}

void TTimeline::scanEnded(std::uint64_t generation, std::optional<TTimelineTrack> track,
                          QString error) {
    if (generation != m_generation)
        return;
    // The worker posted this call as its last step, so the join is short; it also makes Scanning()
    // false before ScanEnded is emitted.
    if (m_worker.joinable())
        m_worker.join();
    m_track = std::move(track);
    // Empty after a success, which removes the progress text from the strip.
    m_state = error;
    update();
    emit ScanEnded();
}

void TTimeline::SeekDate(double date) {
    TFilmMaster& master = m_window.Master();
    if (master.Playing) {
        // The play loop runs further down this call stack: seek once it has ended.
        master.Stop();
        // Tries again every 20 ms until playing has ended; with this object as context, the call
        // is dropped if the timeline is destroyed first.
        QTimer::singleShot(20, this, [this, date] { SeekDate(date); });
        return;
    }
    // A seek during this state is dropped, not postponed.
    if (m_window.Activity == kBusy)
        return;
    if (master.SyncByDate()) {
        master.SeekClock(date);
    } else if (TFilmCanvas* canvas = activeCanvas()) {
        try {
            JumpToFilmDate(*canvas, date);
        } catch (const std::exception& e) {
            UserDialogs().ShowWarning(this, QString::fromUtf8(e.what()));
        }
        master.Notify(kIdle);
    }
    // Moves the cursor at once instead of at the next timer tick.
    follow();
}

void TTimeline::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && span().valid &&
        Strip().contains(event->position().toPoint()))
        SeekDate(DateAt(event->position().toPoint().x()));
}

void TTimeline::mouseMoveEvent(QMouseEvent* event) {
    // The strip is not tested here, so a drag that leaves it goes on, held at the start or end by
    // DateAt.
    if ((event->buttons() & Qt::LeftButton) && span().valid)
        SeekDate(DateAt(event->position().toPoint().x()));
}

void TTimeline::wheelEvent(QWheelEvent* event) {
    const Span s = span();
    // Shift may turn the wheel sideways.
    const QPoint delta = event->angleDelta();
    // A usual wheel notch is 120 units: 240 gives two steps, while a finer movement of 60 gives
    // none and is ignored.
    const int steps = (delta.y() != 0 ? delta.y() : delta.x()) / 120;
    if (!s.valid || steps == 0)
        return;
    // The wheel turned towards the user moves forward in time.
    const double date =
        event->modifiers() & Qt::ShiftModifier ? addMonths(s.current, -steps) : s.current - steps;
    // A notch towards the user gives -120, one step of -1 and so a date one day later. Clamping
    // keeps a step near either end inside the span.
    SeekDate(std::clamp(date, s.start, s.end));
    event->accept();
}

void TTimeline::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const QRect strip = Strip();
    painter.fillRect(strip, Qt::white);
    painter.setPen(palette().mid().color());
    painter.drawRect(strip.adjusted(0, 0, -1, -1));
    const Span s = span();
    // Without a valid span the strip stays blank, since PixelOf could not place anything.
    if (!s.valid)
        return;
    paintTicks(painter, strip, s);
    paintTrack(painter, strip);
    if (!m_state.isEmpty()) {
        painter.setPen(palette().text().color());
        painter.drawText(strip.adjusted(6, kTickBand, -6, 0), Qt::AlignCenter, m_state);
    }
    // Drawn last so that the cursor stays visible over the track and the text.
    painter.setPen(QPen(kCursor, 2));
    const int x = PixelOf(s.current);
    painter.drawLine(x, strip.top(), x, strip.bottom());
}

void TTimeline::paintTicks(QPainter& painter, const QRect& strip, const Span& s) const {
    QFont font = painter.font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    painter.setFont(font);
    // Takes a month as 30.4 days on average. A strip 752 wide gives about 63 pixels a month over
    // one year, enough for month names, but about 31 over two years, where only the ticks are
    // drawn.
    const double pixelsPerMonth = strip.width() * 30.4 / (s.end - s.start);
    // Starting a day early keeps a tick that falls on the start itself: from 1 May the search
    // begins on 30 April and finds 1 May. If the span starts at noon that day, the tick lies
    // before it and is skipped below.
    for (double month = nextMonth(s.start - 1); month <= s.end; month = nextMonth(month)) {
        if (month < s.start)
            continue;
        const int x = PixelOf(month);
        const DateParts p = DecodeDate(month);
        const bool year = p.month == 1;
        painter.setPen(year ? palette().text().color() : palette().mid().color());
        painter.drawLine(x, strip.top(), x, strip.top() + (year ? kTickBand : kTickBand / 3));
        if (year)
            painter.drawText(x + 3, strip.top() + kTickBand - 3, QString::number(p.year));
        else if (pixelsPerMonth > 40)
            painter.drawText(x + 2, strip.top() + kTickBand - 3,
                             QLocale().monthName(p.month, QLocale::ShortFormat));
    }
}

void TTimeline::paintTrack(QPainter& painter, const QRect& strip) const {
    if (!m_track || m_track->Days.empty())
        return;
    const TTimelineTrack& track = *m_track;
    const QRect band = strip.adjusted(1, kTickBand + 2, -1, -2);
    // Relative humidity from 0 to 100 % over the band; the temperature over its own range.
    float low = track.Days.front().MinimumTemperature;
    float high = track.Days.front().MaximumTemperature;
    for (const TTimelineTrack::Day& day : track.Days) {
        low = std::min(low, day.MinimumTemperature);
        high = std::max(high, day.MaximumTemperature);
    }
    // At least one degree, so a constant temperature does not divide by zero and a variation of
    // 0.4 degrees fills only 40 % of the band.
    const double range = std::max(1.0f, high - low);
    const auto y = [&](double fraction) {
        // Pixels count downwards, so the fraction is taken off the bottom edge; values outside 0
        // to 1 are held at the edges.
        return band.bottom() - int(std::lround(std::clamp(fraction, 0.0, 1.0) * band.height()));
    };
    for (const ThresholdEvent& event : track.Events) {
        const int from = PixelOf(event.Start);
        // At least 2 pixels wide, so that a period of a few hours still shows in a span of years.
        // The colour is translucent.
        painter.fillRect(
            QRect(from, band.top(), std::max(2, PixelOf(event.End) - from), band.height()),
            QColor(kEvent.red(), kEvent.green(), kEvent.blue(), 70));
    }
    // Draws one vertical line per day from its lowest to its highest value; on long spans several
    // days fall on the same pixel and merge.
    const auto envelope = [&](const QColor& colour, auto lowOf, auto highOf) {
        painter.setPen(colour);
        for (const TTimelineTrack::Day& day : track.Days) {
            const int x = PixelOf(day.Date);
            painter.drawLine(x, y(lowOf(day)), x, y(highOf(day)));
        }
    };
    envelope(
        kTemperature, [&](const auto& d) { return (d.MinimumTemperature - low) / range; },
        [&](const auto& d) { return (d.MaximumTemperature - low) / range; });
    // Drawn after the temperature, so humidity covers it where the two cross.
    envelope(
        kHumidity, [](const auto& d) { return d.MinimumHumidity / kTopHumidity; },
        [](const auto& d) { return d.MaximumHumidity / kTopHumidity; });
    const auto flag = [&](const std::optional<double>& date, const QColor& colour,
                          const QString& text) {
        // No date means that the track has none for this threshold, and no flag is drawn.
        if (!date)
            return;
        const int x = PixelOf(*date);
        painter.setPen(QPen(colour, 2));
        painter.drawLine(x, band.top(), x, band.bottom());
        const QRect label(x + 1, band.top(), painter.fontMetrics().horizontalAdvance(text) + 6,
                          painter.fontMetrics().height());
        painter.fillRect(label, colour);
        painter.setPen(Qt::white);
        painter.drawText(label, Qt::AlignCenter, text);
    };
    flag(track.GrowthStarts, kEvent.darker(120), u"M ≥ 1"_s);
    flag(track.GrowthVisible, kTemperature, u"M ≥ 3"_s);
    painter.setPen(palette().text().color());
    painter.drawText(band.adjusted(4, 0, -4, 0), Qt::AlignRight | Qt::AlignBottom,
                     TranslateUiText(u"Element %1 (%2): RH 0–100 %, temperature %3 to %4 °C"_s)
                         .arg(track.Element)
                         .arg(track.Layer)
                         .arg(double(low), 0, 'f', 1)
                         .arg(double(high), 0, 'f', 1));
}

} // namespace kinetra
