#include "tools/FormProgress.h"

#include "common/TAVOTranslator.h"

#include <QCloseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace kinetra {

TFormProgress::TFormProgress(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("TFormProgress"));
    setWindowTitle(QStringLiteral("Calculation in Progress"));
    setFixedSize(185, 74);
    m_prg = new QProgressBar(this);
    m_prg->setObjectName(QStringLiteral("prg"));
    m_prg->setGeometry(16, 16, 150, 16);
    m_prg->setTextVisible(false);
    m_btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    const int buttonWidth = 75;
    m_btnCancel->setGeometry((185 - buttonWidth) / 2, 40, buttonWidth, 25);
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
