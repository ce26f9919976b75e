#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;

namespace kinetra {

class TAxis;
class TFilmCanvas;
class TTAVOEdit;

// The film properties dialog: edits the display settings of one canvas. It copies them into its
// controls when created and writes them back, followed by Relayout, on Apply and OK; it stores
// nothing on disk.
class TFormFilmProperties : public QDialog {
    Q_OBJECT
public:
    // The controls of one scale: "automatic" and the three number fields.
    struct ScaleControls {
        QGroupBox* group = nullptr;
        QCheckBox* automatic = nullptr;
        TTAVOEdit* minimum = nullptr;
        TTAVOEdit* maximum = nullptr;
        TTAVOEdit* increment = nullptr;
    };

    // `canvas` must outlive the dialog.
    explicit TFormFilmProperties(TFilmCanvas& canvas, QWidget* parent = nullptr);

    // Shows messages of the checks (the viewer routes them to its message boxes).
    std::function<void(const QString&)> OnMessage;
    // The "Help" button; nothing happens when unset.
    std::function<void()> OnHelp;

    void UpdateDialogState();
    void AktEnableClick();
    void rdbSIIPClick();
    void rdbWCClick();
    void rdbRHClick();
    void btnApplyClick();
    // The first failed check shows its message and gives false.
    bool ValidateProperties();
    void ApplyProperties();

    // A control by its object name (tests, and the translation of captions).
    template <typename T> T* Control(const char* name) const {
        return findChild<T*>(QString::fromLatin1(name));
    }

protected:
    void done(int result) override;

private:
    void buildGeneralPage(QWidget& page);
    void buildHeatPage(QWidget& page);
    void buildMoisturePage(QWidget& page);
    QCheckBox* check(QWidget* parent, const char* name, const QString& caption);
    QRadioButton* radio(QWidget* parent, const char* name, const QString& caption);
    // Connects `handler` to the button becoming chosen.
    void onChosen(QRadioButton* button, void (TFormFilmProperties::*handler)());
    QPushButton* colourPanel(QWidget* parent, const char* name);
    struct NamedCaption {
        const char* name;
        const char* caption;
    };
    QGroupBox* fluxGroup(QWidget* parent, const char* name, const QString& caption,
                         const char* prefix);
    // Two radio buttons that both call `click`.
    QGroupBox* displayGroup(QWidget* parent, const char* name, NamedCaption first,
                            NamedCaption second, void (TFormFilmProperties::*click)());
    // A curve page of the moisture page: "Visible", the scale and the colours; the grid for more.
    QGridLayout* moistureCurveTab(QTabWidget& tabs, const QString& caption, const char* prefix,
                                  const char* colours, ScaleControls& scaleControls);
    QGroupBox* colourGroup(QWidget* parent, const char* name, const char* colour,
                           const char* trace);
    ScaleControls scale(QWidget* parent, const char* group, const char* prefix, bool negative);
    void loadSettings();
    void fillScale(const ScaleControls& scale, const TAxis& axis, int type, int incrementType,
                   bool alternative, int digits);
    bool scaleIsValid(const ScaleControls& scale) const;
    void message(const QString& text);

    TFilmCanvas& m_canvas;
    bool m_loadingFlag = false;
    ScaleControls m_x;
    ScaleControls m_temperature;
    ScaleControls m_water;
    ScaleControls m_humidity;
};

// Opens the dialog modally for `canvas` and returns when it is closed.
void ShowFilmProperties(TFilmCanvas& canvas, QWidget* parent,
                        const std::function<void(const QString&)>& onMessage,
                        const std::function<void()>& onHelp);

} // namespace kinetra
