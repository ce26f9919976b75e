#include "app/FilmControl.h"

#include "picture/FilmMaster.h"
#include "picture/FilmTexts.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QToolButton>

namespace kinetra {

namespace {

const char* const kTagProperty = "kinetraTag";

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
    m_panel = new QWidget(this);
    setWidget(m_panel);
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
    Translate();
    connect(trbSpeed, &QSlider::valueChanged, this, &TFilmControl::speedChanged);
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

QToolButton* TFilmControl::addButton(int tag) {
    auto* button = new QToolButton(m_panel);
    button->setProperty(kTagProperty, tag);
    button->setObjectName(QStringLiteral("spb%1").arg(tag));
    button->setIcon(glyphOf(tag));
    button->setAutoRaise(false);
    button->setCursor(Qt::ArrowCursor);
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this, [this, tag] { HandleCommand(tag); });
    return button;
}

int TFilmControl::Tag(const QWidget* button) {
    return button ? button->property(kTagProperty).toInt() : 0;
}

void TFilmControl::Translate() {
    for (QToolButton* button : m_panel->findChildren<QToolButton*>()) {
        const QString hint = hintOf(Tag(button));
        const qsizetype bar = hint.indexOf(u'|');
        button->setToolTip(bar < 0 ? hint : hint.left(bar));
        button->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
    }
    lblSpeed->setText(FilmText(QStringLiteral("Speed")));
    lblSpeed->adjustSize();
    if (DockLayout == kFloating)
        setWindowTitle(FilmText(QStringLiteral("Film Control")));
}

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
    m_master.Speed = DockLayout != kHorizontal ? 100 - position : position;
}

void TFilmControl::ArrangeButtons(int layout) {
    DockLayout = static_cast<quint8>(layout);
    const int v = layout != kHorizontal ? 33 : 22;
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
        panel = QSize(2 * v, 8 * v);
    } else if (layout == kFloating) {
        lblSpeed->move(2 * v, 0);
        trackWidth = v;
        trbSpeed->setGeometry(2 * v, labelHeight, trackWidth, 3 * v - labelHeight);
        panel = QSize(2 * v + trackWidth, 3 * v);
    } else {
        spbReset->move(0, 0);
        spbBackward->move(2 * v, 0);
        spbBackwardStep->move(3 * v, 0);
        spbForwardStep->move(4 * v, 0);
        spbForward->move(5 * v, 0);
        trbSpeed->setGeometry(6 * v, 0, trackWidth, v);
        panel = QSize(6 * v + trackWidth + 4, v);
    }
    m_panel->setFixedSize(panel);
}

void TFilmControl::UpdateButtons(int positionState, int activity) {
    switch (activity) {
    case kIdle:
        spbForward->setEnabled(positionState != kAllAtEnd);
        spbForwardStep->setEnabled(positionState != kAllAtEnd);
        spbBackward->setEnabled(positionState != kAllAtStart);
        spbBackwardStep->setEnabled(positionState != kAllAtStart);
        spbReset->setEnabled(true);
        spbForward->setChecked(false);
        spbBackward->setChecked(false);
        break;
    case kPlayingForward:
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
        for (QToolButton* button :
             {spbBackward, spbForward, spbBackwardStep, spbForwardStep, spbReset})
            button->setEnabled(false);
        spbForward->setChecked(false);
        spbBackward->setChecked(false);
        break;
    }
}

void TFilmControl::DockEnded(Qt::DockWidgetArea area, bool floating) {
    if (!AllowRelayout)
        return;
    if (floating)
        ArrangeButtons(kFloating);
    else if (area == Qt::RightDockWidgetArea || area == Qt::LeftDockWidgetArea)
        ArrangeButtons(kVertical);
    else
        ArrangeButtons(kHorizontal);
}

} // namespace kinetra
