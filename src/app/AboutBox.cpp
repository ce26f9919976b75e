/*
 * Shows one frameless box in two forms: a splash as high as the picture, and a modal about box
 * with an OK button and a clickable web address. ShowAbout() creates the box and s_current tracks
 * it; the box deletes itself on closing, which clears that weak pointer and makes room for the
 * next one. The constructor builds both forms from the same labels, and the event filter gives the
 * address its link behaviour.
 */
#include "app/AboutBox.h"

#include "app/AboutPicture.h"
#include "app/UiText.h"
#include "app/UserDialogs.h"
#include "common/TAVOTranslator.h"
#include "platform/SettingsStore.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

namespace kinetra {

using namespace Qt::StringLiterals;

QPointer<TAboutBox> TAboutBox::s_current;

namespace {

// QLabel draws its text in the WindowText role, so that is the only colour set.
QPalette textColour(const QColor& colour) {
    QPalette palette;
    palette.setColor(QPalette::WindowText, colour);
    return palette;
}

} // namespace

void TAboutBox::ShowAbout(const QString& version, bool modal) {
    // While a box exists, a further request is dropped, even one for the other form.
    if (s_current)
        return;
    s_current = new TAboutBox(version, modal);
    if (modal) {
        // The box has no parent window: only application modality keeps the main window from
        // taking clicks while it is open (open() would make it modal to a parent it lacks).
        s_current->setWindowModality(Qt::ApplicationModal);
        // Returns at once, unlike exec(); the caller's event loop serves the box.
        s_current->show();
        return;
    }
    s_current->show();
    s_current->raise();
    // Lets the splash be painted now, since the caller may be busy for a while before its event
    // loop runs.
    QCoreApplication::processEvents();
}

void TAboutBox::CloseSplash() {
    // A modal about box is left for the user to close.
    if (s_current && !s_current->m_modal)
        s_current->close();
}

// Null when no box exists.
TAboutBox* TAboutBox::Current() {
    return s_current.data();
}

TAboutBox::TAboutBox(const QString& version, bool modal)
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_modal(modal) {
    setObjectName(u"AboutBox"_s);
    // Closing, or accept() from the button or the link, deletes the box, so nobody else may delete
    // it or keep a plain pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"Kinetra"_s);
    setModal(modal);
    // The modal form is taller to make room for the button, which sits below the picture.
    const int height = modal ? kHeight : kPictureHeight;
    setFixedSize(kWidth, height);
    imgPanel = new TAboutPicture(this);
    imgPanel->setGeometry(0, 0, kWidth, height);

    Label2 = addLabel(u"Label2"_s, u"Kinetra"_s, QRect(12, 14, 150, 34), 24, true);
    addLabel(u"Label13"_s, u"Heat and moisture films"_s, QRect(12, 50, 150, 16));
    addLabel(u"Label4"_s, u"of building components"_s, QRect(12, 66, 150, 16));
    addLabel(u"Label14"_s, u"© 2026 Kinetra"_s, QRect(12, 140, 150, 16));
    lblVersion = addLabel(u"lblVersion"_s, TranslateUiText(u"Version"_s) + u' ' + version,
                          QRect(8, 166, 140, 16));
    lblPID = addLabel(u"lblPID"_s, u"PID: "_s + QString::number(QCoreApplication::applicationPid()),
                      QRect(150, 166, 128, 16));
    lblPID->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The web address is an installation's setting; without one there is none to show.
    const QString homepage =
        SettingsStore()
            .readMachineString(u"Software\\ORB-Software\\Kinetra"_s, u"Homepage"_s)
            .value_or(QString());
    lblHomepage = addLabel(u"lblHomepage"_s, homepage, QRect(12, 100, 160, 16));
    lblHomepage->setPalette(textColour(QColor(0x80, 0xB0, 0xFF)));
    lblHomepage->setVisible(!homepage.isEmpty());
    // Only the modal form reacts to the mouse; on the splash the address is plain text.
    if (modal) {
        lblHomepage->setCursor(Qt::PointingHandCursor);
        lblHomepage->installEventFilter(this);
    }

    btnOK = new QPushButton(u"OK"_s, this);
    btnOK->setObjectName(u"btnOK"_s);
    btnOK->setGeometry((kWidth - 75) / 2, kPictureHeight + 3, 75, 25);
    btnOK->setDefault(true);
    // The splash keeps the button too, but hidden.
    btnOK->setVisible(modal);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    (new TTAVOTranslator(this))->ownerCreated();
}

// The dialog owns the label as its parent. A pixel size of 0 or less keeps the default font size.
QLabel* TAboutBox::addLabel(const QString& name, const QString& text, const QRect& bounds,
                            int pixelSize, bool bold) {
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    label->setGeometry(bounds);
    label->setPalette(textColour(Qt::white));
    QFont font = label->font();
    if (pixelSize > 0)
        font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblHomepage) {
        // Imitates a link: red under the mouse, light blue otherwise. Release of any mouse button
        // opens the address, and returning true keeps the label from handling that event too.
        switch (event->type()) {
        case QEvent::Enter:
            lblHomepage->setPalette(textColour(Qt::red));
            break;
        case QEvent::Leave:
            lblHomepage->setPalette(textColour(QColor(0x80, 0xB0, 0xFF)));
            break;
        case QEvent::MouseButtonRelease:
            openHomepage();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TAboutBox::openHomepage() {
    // The box closes only when the address could be opened; otherwise it stays up.
    if (UserDialogs().OpenDocument(QUrl(lblHomepage->text())))
        accept();
}

} // namespace kinetra
