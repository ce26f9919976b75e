/*
 * Builds the dock panel that steers the films and keeps it in step with them. Buttons, speed bar
 * and time slider turn the user's input into calls on the film master or, for a jump without
 * synchronisation, on the active canvas. In the other direction UpdateButtons and UpdateTimeSlider
 * show the state of the films, with the slider's signals blocked so that showing a position does
 * not seek to it. The slider counts whole minutes from m_timeOrigin, which UpdateTimeSlider sets
 * and seekTime reads. Widgets are placed by hand for three layouts, chosen by where the panel is
 * docked.
 */
#include "app/FilmControl.h"

#include "app/UiText.h"
#include "app/UserDialogs.h"
#include "common/FilmCalendar.h"
#include "film/FilmDataSource.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmMaster.h"
#include "picture/FilmTexts.h"
#include "picture/FilmTimeTools.h"

#include <QAction>
#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QSlider>
#include <QTime>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>

namespace kinetra {

namespace {

const char* const kTagProperty = "kinetraTag";
// While films play the slider's text changes at most this often (ms): a label that is set every
// frame would slow the play.
constexpr qint64 kTimeTextIntervalMs = 200;
constexpr int kMinutesPerDay = 24 * 60;
// The time slider's length along a bar of buttons V pixels high.
constexpr int kTimeSliderButtons = 10;

// A click on the time slider's groove moves the films to the place clicked, not a page towards it.
class AbsoluteClickStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        // The answer is a mask of the mouse buttons that jump to the place clicked; other hints
        // keep the answer of the base style.
        if (hint == SH_Slider_AbsoluteSetButtons)
            return Qt::LeftButton;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

// Rounds to the nearest minute, so that a small error in the hours does not lose one: 1.9999 hours
// are 119.994 minutes and become 120, where cutting off would give 119.
int minutesBetween(double date, double start) {
    return int(std::lround(FilmHoursBetween(date, start) * 60.0));
}

// A glyph drawn on a 16 × 16 grid in the panel's ink, at twice that in pixels.
QIcon glyph(const std::function<void(QPainter&, const QColor& ink)>& draw) {
    const int size = 32;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 16.0, size / 16.0);
    draw(painter, QColor(0x20, 0x40, 0x80));
    painter.end();
    return QIcon(pixmap);
}

// Two film strips, side by side on one time line: "Synchronise by Date".
QIcon syncGlyph() {
    return glyph([](QPainter& painter, const QColor& ink) {
        painter.setPen(QPen(ink, 1.2));
        painter.setBrush(Qt::NoBrush);
        // A clock face ...
        painter.drawEllipse(QRectF(1.5, 1.5, 9, 9));
        painter.drawLine(QPointF(6, 6), QPointF(6, 3.2));
        painter.drawLine(QPointF(6, 6), QPointF(8.2, 6));
        // ... over two films starting at different places, joined by the clock's line.
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        painter.drawRect(QRectF(2, 12, 6, 2.5));
        painter.drawRect(QRectF(8.5, 12, 6, 2.5));
        painter.drawRect(QRectF(11.5, 7.5, 1.5, 8));
    });
}

QIcon followGlyph() {
    return glyph([](QPainter& painter, const QColor& ink) {
        // A film growing to the right, and the play mark riding on its end.
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        painter.drawRect(QRectF(1, 11, 9, 2.5));
        painter.setBrush(QColor(ink.red(), ink.green(), ink.blue(), 0x60));
        painter.drawRect(QRectF(10, 11, 5, 2.5));
        painter.setBrush(ink);
        painter.drawPolygon(QPolygonF({QPointF(6, 2), QPointF(12, 5.5), QPointF(6, 9)}));
    });
}

// The part before the bar becomes the tooltip and the part after it the status text; Translate
// splits them after translation. An unknown tag gives an empty text.
QString hintOf(int tag) {
    switch (tag) {
    case 4:
        return FilmText(QStringLiteral("Reset (F4)|Sets then Film to the Beginning"));
    case 5:
        return FilmText(QStringLiteral("Backward (F5)|Plays the Film backwards"));
    case 6:
        return FilmText(QStringLiteral("Step Backward (F6)|Show the previous Timestep"));
    case 7:
        return FilmText(QStringLiteral("Step Forward (F7)|Show the next Timestep"));
    case 8:
        return FilmText(QStringLiteral("Forward (F8)|Plays the Film forwards"));
    default:
        return {};
    }
}

// Our own glyphs: triangles and bars on a 16 × 16 grid, scaled to the button.
QIcon glyphOf(int tag) {
    const int size = 32;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 16.0, size / 16.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x20, 0x40, 0x80));
    // The tip lies at half height and the base runs from 3 to 13, so the order of the two
    // arguments sets the direction: (3, 13) points left, (13, 3) points right.
    auto triangle = [&](double tipX, double baseX) {
        QPainterPath path;
        path.moveTo(baseX, 3);
        path.lineTo(tipX, 8);
        path.lineTo(baseX, 13);
        path.closeSubpath();
        painter.drawPath(path);
    };
    switch (tag) {
    case 4: // to the beginning: a bar and two triangles pointing left
        painter.drawRect(QRectF(2, 3, 1.8, 10));
        triangle(4, 9);
        triangle(9, 14);
        break;
    case 5:
        triangle(3, 13);
        break;
    case 6:
        triangle(3, 10);
        painter.drawRect(QRectF(11, 3, 2, 10));
        break;
    case 7:
        painter.drawRect(QRectF(3, 3, 2, 10));
        triangle(13, 6);
        break;
    case 8:
        triangle(13, 3);
        break;
    default:
        break;
    }
    return QIcon(pixmap);
}

} // namespace

TFilmControl::TFilmControl(TFilmMaster& master, QWidget* parent)
    : QDockWidget(parent)
    , m_master(master) {
    setObjectName(QStringLiteral("FilmControl"));
    setAllowedAreas(Qt::RightDockWidgetArea | Qt::TopDockWidgetArea);
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    // The buttons and the time bar side by side or one above the other, placed by hand as the
    // buttons are.
    auto* holder = new QWidget(this);
    setWidget(holder);
    m_panel = new QWidget(holder);
    m_timeBar = new QWidget(holder);
    // Created in the order Tag 8, 7, 5, 6, 4.
    spbForward = addButton(8);
    spbForwardStep = addButton(7);
    spbBackward = addButton(5);
    spbBackwardStep = addButton(6);
    spbReset = addButton(4);
    // Forward and backward show as pressed while they play; at most one of them.
    spbForward->setCheckable(true);
    spbBackward->setCheckable(true);
    lblSpeed = new QLabel(QStringLiteral("Speed"), m_panel);
    trbSpeed = new QSlider(Qt::Vertical, m_panel);
    trbSpeed->setObjectName(QStringLiteral("trbSpeed"));
    trbSpeed->setRange(0, 100);
    trbSpeed->setPageStep(10);
    trbSpeed->setTickInterval(10);
    trbSpeed->setTickPosition(QSlider::TicksBothSides);
    // Has to come before Translate, which sets the texts of m_syncAction, and before
    // ArrangeButtons, which places the widgets of the time bar.
    buildTimeBar();
    Translate();
    // Connected after the range is set, and ArrangeButtons blocks the signals when it shows the
    // master's speed, so building the panel leaves that speed as it was.
    connect(trbSpeed, &QSlider::valueChanged, this, &TFilmControl::speedChanged);
    // Qt reports floating and docking by two signals. This one handles only the change to
    // floating; the area is known only to the other, which in turn ignores a floating panel.
    connect(this, &QDockWidget::topLevelChanged, this, [this](bool floating) {
        if (floating)
            DockEnded(Qt::NoDockWidgetArea, true);
    });
    connect(this, &QDockWidget::dockLocationChanged, this, [this](Qt::DockWidgetArea area) {
        if (!isFloating())
            DockEnded(area, false);
    });
    ArrangeButtons(kFloating);
}

// The tag ties a button to its icon, its hint and its command: it is stored as a property for Tag
// and captured for HandleCommand.
QToolButton* TFilmControl::addButton(int tag) {
    auto* button = new QToolButton(m_panel);
    button->setProperty(kTagProperty, tag);
    button->setObjectName(QStringLiteral("spb%1").arg(tag));
    button->setIcon(glyphOf(tag));
    button->setAutoRaise(false);
    button->setCursor(Qt::ArrowCursor);
    // Without a focus policy a click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this, [this, tag] { HandleCommand(tag); });
    return button;
}

// Null gives 0, as does a widget without the property, and no command has that number.
int TFilmControl::Tag(const QWidget* button) {
    return button ? button->property(kTagProperty).toInt() : 0;
}

void TFilmControl::Translate() {
    // Searches only m_panel. The buttons of the time bar carry no tag and would have their
    // tooltips replaced by empty ones.
    for (QToolButton* button : m_panel->findChildren<QToolButton*>()) {
        const QString hint = hintOf(Tag(button));
        const qsizetype bar = hint.indexOf(u'|');
        button->setToolTip(bar < 0 ? hint : hint.left(bar));
        button->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
    }
    lblSpeed->setText(FilmText(QStringLiteral("Speed")));
    lblSpeed->adjustSize();
    const QString syncText = TranslateUiText(QStringLiteral("Synchronise by Date"));
    m_syncAction->setText(syncText);
    m_syncAction->setToolTip(syncText);
    m_syncAction->setStatusTip(
        TranslateUiText(QStringLiteral("Plays the films by their dates, on one clock")));
    // A docked panel has an empty title, set by ArrangeButtons, and must keep it when the language
    // changes.
    if (DockLayout == kFloating)
        setWindowTitle(FilmText(QStringLiteral("Film Control")));
}

// While the films play, every command only stops them and is then dropped: a step asked for during
// play needs a second click.
void TFilmControl::HandleCommand(int tag) {
    if (m_master.Playing) {
        m_master.Stop();
        return;
    }
    switch (tag) {
    case 4:
        m_master.ResetAll(true);
        break;
    case 5:
        m_master.Play(TFilmMove::Backward);
        break;
    case 6:
        m_master.StepAll(TFilmMove::Backward);
        break;
    case 7:
        m_master.StepAll(TFilmMove::Forward);
        break;
    case 8:
        m_master.Play(TFilmMove::Forward);
        break;
    default:
        break;
    }
}

void TFilmControl::speedChanged(int position) {
    // An upright bar has position 0 at its top, where the highest speed belongs, so the value is
    // mirrored: position 30 means speed 70. ArrangeButtons applies the same mirroring the other
    // way round, and the two must stay in agreement.
    m_master.Speed = DockLayout != kHorizontal ? 100 - position : position;
}

// Places all widgets of the panel for one layout. It can be called again at any time, since it
// sets each position anew and takes the speed from the master, not from the bar.
void TFilmControl::ArrangeButtons(int layout) {
    DockLayout = static_cast<quint8>(layout);
    const int v = layout != kHorizontal ? 33 : 22;
    // The square arrangement of two columns with the reset button across both below; the
    // horizontal layout moves the buttons into one row further down.
    spbBackward->setGeometry(0, 0, v, v);
    spbForward->setGeometry(v, 0, v, v);
    spbBackwardStep->setGeometry(0, v, v, v);
    spbForwardStep->setGeometry(v, v, v, v);
    spbReset->setGeometry(0, 2 * v, 2 * v, v);
    for (QToolButton* button : {spbBackward, spbForward, spbBackwardStep, spbForwardStep, spbReset})
        button->setIconSize(QSize(v - 8, v - 8));
    lblSpeed->setVisible(layout != kHorizontal);
    lblSpeed->adjustSize();
    const int labelHeight = lblSpeed->height();
    // The length for the horizontal bar; the other two layouts replace it with a width.
    int trackWidth = 3 * v;
    setWindowTitle(layout == kFloating ? FilmText(QStringLiteral("Film Control")) : QString());
    {
        // The speed itself does not change with the layout, only how the bar shows it.
        const QSignalBlocker blocker(trbSpeed);
        trbSpeed->setValue(layout != kHorizontal ? 100 - m_master.Speed : m_master.Speed);
        trbSpeed->setOrientation(layout != kHorizontal ? Qt::Vertical : Qt::Horizontal);
        // A vertical bar has its minimum at the top.
        trbSpeed->setInvertedAppearance(layout != kHorizontal);
    }
    QSize panel;
    if (layout == kVertical) {
        lblSpeed->move(v / 2, 3 * v);
        trackWidth = v + 5;
        trbSpeed->setGeometry(v / 2, 3 * v + labelHeight, trackWidth, 4 * v);
        // Three rows of buttons and a slider of four button heights take 7 × 33 = 231 of the 264
        // pixels, which leaves 33 for the label between them.
        panel = QSize(2 * v, 8 * v);
    } else if (layout == kFloating) {
        lblSpeed->move(2 * v, 0);
        trackWidth = v;
        trbSpeed->setGeometry(2 * v, labelHeight, trackWidth, 3 * v - labelHeight);
        panel = QSize(2 * v + trackWidth, 3 * v);
    } else {
        // Only moves, because the sizes set above still hold. The reset button is two units wide,
        // so the next one starts at 2 * v = 44, and the panel becomes 6 × 22 + 66 + 4 = 202 pixels
        // wide.
        spbReset->move(0, 0);
        spbBackward->move(2 * v, 0);
        spbBackwardStep->move(3 * v, 0);
        spbForwardStep->move(4 * v, 0);
        spbForward->move(5 * v, 0);
        trbSpeed->setGeometry(6 * v, 0, trackWidth, v);
        panel = QSize(6 * v + trackWidth + 4, v);
    }
    m_panel->setFixedSize(panel);
    // Fixes the size of m_timeBar, which the lines below read to size the holder.
    arrangeTimeBar(layout, v);
    // The time bar lies beside the one row of buttons, below the others.
    const bool beside = layout == kHorizontal;
    m_timeBar->move(beside ? panel.width() + 4 : 0, beside ? 0 : panel.height() + 4);
    widget()->setFixedSize(beside ? m_timeBar->x() + m_timeBar->width()
                                  : std::max(panel.width(), m_timeBar->width()),
                           beside ? std::max(panel.height(), m_timeBar->height())
                                  : m_timeBar->y() + m_timeBar->height());
}

void TFilmControl::buildTimeBar() {
    m_syncAction = new QAction(QStringLiteral("Synchronise by Date"), this);
    m_syncAction->setObjectName(QStringLiteral("actSyncByDate"));
    m_syncAction->setCheckable(true);
    m_syncAction->setIcon(syncGlyph());
    // Switching changes what the slider spans, from the active film to the common clock or back,
    // so range, position and text are fetched again at once.
    connect(m_syncAction, &QAction::toggled, this, [this](bool on) {
        m_master.SetSyncByDate(on);
        UpdateTimeSlider(false);
    });
    spbSync = new QToolButton(m_timeBar);
    spbSync->setObjectName(QStringLiteral("spbSync"));
    spbSync->setDefaultAction(m_syncAction);
    spbSync->setCursor(Qt::ArrowCursor);
    spbSync->setFocusPolicy(Qt::NoFocus);
    m_followAction = new QAction(QStringLiteral("Follow"), this);
    m_followAction->setObjectName(QStringLiteral("actFollow"));
    m_followAction->setCheckable(true);
    m_followAction->setEnabled(false);
    m_followAction->setIcon(followGlyph());
    m_followAction->setToolTip(QStringLiteral("Follow: show each new step while the film grows"));
    spbFollow = new QToolButton(m_timeBar);
    spbFollow->setObjectName(QStringLiteral("spbFollow"));
    spbFollow->setDefaultAction(m_followAction);
    spbFollow->setCursor(Qt::ArrowCursor);
    spbFollow->setFocusPolicy(Qt::NoFocus);
    trbTime = new QSlider(Qt::Horizontal, m_timeBar);
    trbTime->setObjectName(QStringLiteral("trbTime"));
    // The slider counts minutes, so a page is one day.
    trbTime->setPageStep(kMinutesPerDay);
    // Owned by the panel, which outlives the slider.
    auto* clickStyle = new AbsoluteClickStyle;
    clickStyle->setParent(this);
    trbTime->setStyle(clickStyle);
    trbTime->setEnabled(false);
    // Drags, keys and clicks all arrive here. UpdateTimeSlider blocks this signal for its own
    // changes.
    connect(trbTime, &QSlider::valueChanged, this, &TFilmControl::seekTime);
    lblTime = new QLabel(m_timeBar);
    lblTime->setObjectName(QStringLiteral("lblTime"));
    lblTime->setAlignment(Qt::AlignCenter);
}

void TFilmControl::arrangeTimeBar(int layout, int v) {
    // Room for the longest text of a year: every month, every weekday, a two-digit hour.
    const QFontMetrics metrics(lblTime->font());
    int textWidth = 0;
    int wordWidth = 0;
    QString longest;
    for (int month = 1; month <= 12; ++month) {
        // The days run from 22 to 28, for example 23 in January, 28 in June and 22 in July: two
        // digits each, and valid in every month.
        const QString text = TimeText(EncodeDate({2028, month, 22 + month % 7, 23, 59, 0, 0}));
        if (metrics.horizontalAdvance(text) > textWidth) {
            textWidth = metrics.horizontalAdvance(text);
            longest = text;
        }
        // The widest single word sets the least width of the vertical layout, where the label can
        // wrap only between words.
        for (const QString& word : text.split(u' '))
            wordWidth = std::max(wordWidth, metrics.horizontalAdvance(word));
    }
    textWidth += 8;
    const bool vertical = layout == kVertical;
    lblTime->setWordWrap(vertical);
    trbTime->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
    // A vertical slider starts at the top, and its keys move the way it shows.
    trbTime->setInvertedAppearance(vertical);
    trbTime->setInvertedControls(vertical);
    // The label's fixed size of the previous layout must not hold its new geometry.
    lblTime->setMinimumSize(0, 0);
    lblTime->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    QSize bar;
    if (vertical) {
        // At least two buttons wide, more if a word needs it. The second button takes the
        // remainder, so an odd width of 71 splits into 35 and 36 without a gap.
        const int width = std::max(2 * v, wordWidth + 4);
        spbSync->setGeometry(0, 0, width / 2, v);
        spbFollow->setGeometry(width / 2, 0, width - width / 2, v);
        // Measures the longest text wrapped to this width; the height of 10000 is just a limit it
        // will not reach. Half a line is added below as a reserve.
        const int lines =
            metrics.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, longest).height();
        lblTime->setGeometry(0, v + 2, width, lines + metrics.height() / 2);
        // Centred under the label: with a width of 66 and a slider of 38 it starts at 14. QRect's
        // bottom() is the last row inside, so adding 3 leaves two free rows.
        trbTime->setGeometry((width - (v + 5)) / 2, lblTime->geometry().bottom() + 3, v + 5, 6 * v);
        bar = QSize(width, trbTime->geometry().bottom() + 1);
    } else if (layout == kFloating) {
        spbSync->setGeometry(0, 0, v, v);
        spbFollow->setGeometry(v, 0, v, v);
        lblTime->setGeometry(2 * v + 4, 0, textWidth, v);
        // Buttons and text share the first row, and the slider runs below them over the full
        // width.
        const int width = 2 * v + 4 + textWidth;
        trbTime->setGeometry(0, v, width, v);
        bar = QSize(width, 2 * v);
    } else {
        spbSync->setGeometry(0, 0, v, v);
        spbFollow->setGeometry(v, 0, v, v);
        // With v = 22 the slider starts at 48 and is 220 long. Its right() is 267, so the label
        // starts at 272, four pixels after it.
        trbTime->setGeometry(2 * v + 4, 0, kTimeSliderButtons * v, v);
        lblTime->setGeometry(trbTime->geometry().right() + 5, 0, textWidth, v);
        bar = QSize(lblTime->geometry().right() + 1, v);
    }
    spbSync->setIconSize(QSize(v - 8, v - 8));
    spbFollow->setIconSize(QSize(v - 8, v - 8));
    // Fixed sizes: a new text never lays out the panel again.
    lblTime->setFixedSize(lblTime->size());
    m_timeBar->setFixedSize(bar);
}

QString TFilmControl::TimeText(double date) {
    const DateParts p = DecodeDate(date);
    QString format = QLocale().dateFormat(QLocale::LongFormat);
    // Some locales write the year with two digits, which would leave the century open. The test
    // keeps a format that already has four from being doubled to eight.
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return QLocale().toString(QDate(p.year, p.month, p.day), format) + u' ' +
           QTime(p.hour, p.minute).toString(QStringLiteral("HH:mm"));
}

// Finds what the slider spans: the common clock of the films when they are synchronised, otherwise
// the active film. A film of 8760 hours of which 48 are held so far ends 48 hours after its start.
TFilmControl::TimeSpan TFilmControl::timeSpan() const {
    TimeSpan span;
    if (m_master.SyncByDate()) {
        std::tie(span.start, span.end) = m_master.SyncRange();
        // Two zero dates stand for no range. One of them alone may be zero.
        span.valid = span.start != 0 || span.end != 0;
        span.current = m_master.ClockDate();
        span.stepHours = m_master.ClockStepHours();
        return span;
    }
    // The callback may be unset and may return null; both leave no film to show.
    const TFilmCanvas* canvas = ActiveCanvas ? ActiveCanvas() : nullptr;
    const TFilmDataSource* source = canvas ? canvas->Source.get() : nullptr;
    if (!source || !source->Valid || source->Values.empty())
        return span;
    span.valid = true;
    span.start = source->ShownStartDate();
    // A film still being written spans what it holds: the slider grows with it.
    span.end = AddFilmHours(std::min(canvas->HeldHours, source->TotalHours), span.start);
    span.current = source->CurrentDate();
    span.stepHours = source->TimeStep;
    return span;
}

// Shows the current position in slider and label. While the films play it is meant to be called
// with throttled set, which skips changes that would not be seen; a call without it brings both up
// to date.
void TFilmControl::UpdateTimeSlider(bool throttled) {
    const TimeSpan span = timeSpan();
    // Setting the range or the value would otherwise emit valueChanged, and seekTime would stop
    // the play or move the films.
    const QSignalBlocker blocker(trbTime);
    if (!span.valid) {
        trbTime->setEnabled(false);
        lblTime->clear();
        return;
    }
    // The slider holds only minutes, so seekTime needs this date to turn them back into one.
    m_timeOrigin = span.start;
    // Two days give 0 to 2880. An end before the start gives an empty range instead of a negative
    // one.
    trbTime->setRange(0, std::max(0, minutesBetween(span.end, span.start)));
    // A time step of one hour gives 60. Steps that round to zero minutes still move the slider by
    // one.
    trbTime->setSingleStep(std::max(1, int(std::lround(span.stepHours * 60.0))));
    // The user's drag wins over the films' position. While the films play, the slider is only
    // repainted when its handle moves by a pixel: a new value alone repaints it every frame.
    const int value = minutesBetween(span.current, span.start);
    // For a year of 525600 minutes on 220 pixels, one pixel stands for about 2389 minutes, so
    // hourly steps move the handle only about every 40th time.
    if (!trbTime->isSliderDown() &&
        (!throttled || handlePixel(value) != handlePixel(trbTime->value())))
        trbTime->setValue(value);
    // The clock is invalid until the first text is set, so that one is never held back.
    if (throttled && m_textClock.isValid() && m_textClock.elapsed() < kTimeTextIntervalMs)
        return;
    m_textClock.start();
    lblTime->setText(TimeText(span.current));
}

// Takes the full length of the slider without deducting the handle. The result is therefore good
// for comparing two values, not for finding where the handle is drawn.
int TFilmControl::handlePixel(int value) const {
    const int length =
        trbTime->orientation() == Qt::Horizontal ? trbTime->width() : trbTime->height();
    return QStyle::sliderPositionFromValue(trbTime->minimum(), trbTime->maximum(), value, length);
}

// Moves the films to a place on the slider, given in minutes after m_timeOrigin: 90 means one and
// a half hours later.
void TFilmControl::seekTime(int minutes) {
    if (m_master.Playing) {
        // The play loop runs further down this call stack: seek once it has ended.
        m_master.Stop();
        // Tries again every 20 ms until the play has ended, with the minutes asked for now. With
        // this as context the timer does nothing once the panel is gone.
        QTimer::singleShot(20, this, [this, minutes] { seekTime(minutes); });
        return;
    }
    const double date = AddFilmHours(minutes / 60.0, m_timeOrigin);
    if (m_master.SyncByDate()) {
        m_master.SeekClock(date);
        return;
    }
    TFilmCanvas* canvas = ActiveCanvas ? ActiveCanvas() : nullptr;
    if (!canvas)
        return;
    // A failed jump is reported here and goes no further, since an exception must not leave a slot
    // called by Qt. The notification below is sent in that case too.
    try {
        JumpToFilmDate(*canvas, date);
    } catch (const std::exception& error) {
        UserDialogs().ShowWarning(this, QString::fromUtf8(error.what()));
    }
    m_master.Notify(kIdle);
}

// Sets which controls can be used. The position of the films matters only when they are idle: at
// the end there is no way forward, at the start none back, while reset stays available.
void TFilmControl::UpdateButtons(int positionState, int activity) {
    switch (activity) {
    case kIdle:
        // Has to come before the call at the end, which disables the slider again when there is no
        // film to span. UpdateTimeSlider itself does not enable it.
        trbTime->setEnabled(true);
        spbForward->setEnabled(positionState != kAllAtEnd);
        spbForwardStep->setEnabled(positionState != kAllAtEnd);
        spbBackward->setEnabled(positionState != kAllAtStart);
        spbBackwardStep->setEnabled(positionState != kAllAtStart);
        spbReset->setEnabled(true);
        spbForward->setChecked(false);
        spbBackward->setChecked(false);
        break;
    case kPlayingForward:
    // The time slider is left as it is, so it can be moved during play; seekTime then stops the
    // play first.
    case kPlayingBackward: {
        // The pressed button keeps its enabled state, so that a click on it stops the play.
        QToolButton* pressed = activity == kPlayingForward ? spbForward : spbBackward;
        for (QToolButton* button :
             {spbBackward, spbForward, spbBackwardStep, spbForwardStep, spbReset})
            if (button != pressed)
                button->setEnabled(false);
        spbForward->setChecked(pressed == spbForward);
        spbBackward->setChecked(pressed == spbBackward);
        break;
    }
    default: // busy
        // Nothing can be pressed while the films are busy, not even to stop; the next idle state
        // enables the controls again.
        trbTime->setEnabled(false);
        for (QToolButton* button :
             {spbBackward, spbForward, spbBackwardStep, spbForwardStep, spbReset})
            button->setEnabled(false);
        spbForward->setChecked(false);
        spbBackward->setChecked(false);
        break;
    }
    UpdateTimeSlider(false);
}

void TFilmControl::DockEnded(Qt::DockWidgetArea area, bool floating) {
    // With AllowRelayout off, the signals that Qt sends while the panel changes places leave the
    // layout alone.
    if (!AllowRelayout)
        return;
    // The sides get the upright layout, and other areas, such as the top, the single row.
    if (floating)
        ArrangeButtons(kFloating);
    else if (area == Qt::RightDockWidgetArea || area == Qt::LeftDockWidgetArea)
        ArrangeButtons(kVertical);
    else
        ArrangeButtons(kHorizontal);
}

} // namespace kinetra
