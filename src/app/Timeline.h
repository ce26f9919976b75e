#pragma once

#include "assessment/TimelineTrack.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

class QComboBox;

namespace kinetra {

class TFilmCanvas;
class TFormMainKinetra;
class TMDIChild;

// The timeline under the films: the whole span with year and month ticks, the current date as a
// cursor that follows playback, and for a chosen element of the active film its relative
// humidity and temperature per day, its periods above 80 % RH and the dates at which the mould
// index reaches 1 and 3. The element's course is read on a worker thread, with its progress in
// the timeline. A click or drag moves the films there (the seek of "Jump To"), the wheel by a
// day, Shift+wheel by a month. It docks at the bottom of the main window.
class TTimeline : public QWidget {
    Q_OBJECT
public:
    // Docks itself at the bottom of `window`, which owns it.
    explicit TTimeline(TFormMainKinetra& window);
    ~TTimeline() override;

    // Reads `element` of the film of `child` for the track (the chooser shows it); -1 clears it.
    void ChooseElement(TMDIChild* child, int element);
    bool Scanning() const { return m_worker.joinable(); }
    const std::optional<TTimelineTrack>& Track() const { return m_track; }
    // The date (days since 1899-12-30) at pixel `x` of the strip, held inside the span; the
    // reverse. Both need a valid span.
    double DateAt(int x) const;
    int PixelOf(double date) const;
    // Moves the films to `date` as "Jump To" does, every synchronised film with them.
    void SeekDate(double date);
    // The strip's area inside the widget.
    QRect Strip() const;

signals:
    // A scan ended: finished, cancelled or failed.
    void ScanEnded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Span {
        bool valid = false;
        double start = 0;
        double end = 0;
        double current = 0;
    };
    Span span() const;
    TFilmCanvas* activeCanvas() const;
    void follow();
    void fillChooser();
    void startScan(const QString& path, bool absoluteYears, int element);
    void cancelScan();
    void scanEnded(std::uint64_t generation, std::optional<TTimelineTrack> track, QString error);
    void paintTicks(QPainter& painter, const QRect& strip, const Span& s) const;
    void paintTrack(QPainter& painter, const QRect& strip) const;

    TFormMainKinetra& m_window;
    QComboBox* m_chooser = nullptr;
    QTimer m_follower;
    QPointer<TMDIChild> m_child;     // the film the chooser lists
    QPointer<TMDIChild> m_trackFilm; // the film of the track or the scan
    int m_cursorPixel = -1;
    std::optional<TTimelineTrack> m_track;
    QString m_state; // progress or the last failure, shown in the strip

    std::thread m_worker;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    std::uint64_t m_generation = 0;
};

} // namespace kinetra
