#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;

namespace kinetra {

class TAboutPicture;

// The about box, also shown as the splash screen while the viewer starts: our artwork with the
// program's name, the version and the process id. At most one exists at a time.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 286;
    static constexpr int kHeight = 216;
    static constexpr int kPictureHeight = 185;

    // Shows the box unless one is open already: `modal` as the about box with its OK button and
    // the picture filling it, otherwise as the splash screen (the picture alone) until
    // CloseSplash. Returns at once; the box deletes itself when it closes.
    static void ShowAbout(const QString& version, bool modal);
    // The splash screen goes when the main window is ready; the about box stays.
    static void CloseSplash();
    // The box shown, or null.
    static TAboutBox* Current();

    TAboutPicture* imgPanel = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblPID = nullptr;
    QLabel* lblHomepage = nullptr;
    QPushButton* btnOK = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TAboutBox(const QString& version, bool modal);
    QLabel* addLabel(const QString& name, const QString& text, const QRect& bounds,
                     int pixelSize = 0, bool bold = false);
    void openHomepage();

    bool m_modal = false;
    static QPointer<TAboutBox> s_current;
};

} // namespace kinetra
