#include "tools/FormProgress.h"

#include "common/TAVOTranslator.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace kinetra {

TFormProgress::TFormProgress(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("TFormProgress"));
    setWindowTitle(QStringLiteral("Calculation in Progress"));
    m_lblTask = new QLabel(this);
    m_lblTask->setObjectName(QStringLiteral("lblTask"));
    m_lblTask->setVisible(false);
    m_prg = new QProgressBar(this);
    m_prg->setObjectName(QStringLiteral("prg"));
    // The share done, as a percentage on the bar.
    m_prg->setTextVisible(true);
    m_prg->setFormat(QStringLiteral("%p %"));
    m_btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    SetTask({});
    connect(m_btnCancel, &QPushButton::clicked, this, [this] {
        if (OnCancel)
            OnCancel();
    });
    (new TTAVOTranslator(this))->ownerCreated();
}

void TFormProgress::SetRange(int minimum, int maximum) {
    m_prg->setRange(0, 0);
    m_prg->setMaximum(maximum);
    m_prg->setMinimum(minimum);
}

void TFormProgress::SetTask(const QString& task) {
    constexpr int kButtonWidth = 75;
    m_lblTask->setText(task);
    m_lblTask->setVisible(!task.isEmpty());
    // Without a task the classic small window; with one, room for its text above the bar.
    const int width =
        task.isEmpty() ? 185 : std::clamp(m_lblTask->sizeHint().width() + 32, 185, 480);
    const int top = task.isEmpty() ? 16 : 12 + m_lblTask->sizeHint().height() + 6;
    m_lblTask->setGeometry(16, 12, width - 32, m_lblTask->sizeHint().height());
    m_prg->setGeometry(16, top, width - 35, 16);
    m_btnCancel->setGeometry((width - kButtonWidth) / 2, top + 24, kButtonWidth, 25);
    setFixedSize(width, top + 58);
}

void TFormProgress::SetPosition(int position) {
    m_prg->setValue(position);
}

void TFormProgress::closeEvent(QCloseEvent* event) {
    if (OnCancel)
        OnCancel();
    event->accept();
}

void TFormProgress::reject() {
    // Escape asks to stop like Cancel; the window stays until the operation ends.
    if (OnCancel)
        OnCancel();
}

void TFormProgress::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Stays the active window while the operation runs.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible())
        QTimer::singleShot(0, this, [this] {
            if (isVisible())
                activateWindow();
        });
}

} // namespace kinetra
