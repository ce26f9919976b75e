/*
 * Runs the property dialog of a film canvas: it copies the canvas settings into three tabs of
 * controls, checks them and writes them back on OK or Apply. The constructor builds the pages and
 * gives the controls object names, by which the loading, checking and applying code finds them
 * again; the four scale groups are also kept as members. Ticking a box or choosing a unit or
 * quantity leads to UpdateDialogState, which alters only the dialog. ApplyProperties changes the
 * canvas and relies on ValidateProperties having succeeded, and its callers then trigger Relayout.
 * m_loadingFlag mutes the handlers while the controls are being loaded.
 */
#include "tools/FormFilmProperties.h"

#include "common/FilmDisplay.h"
#include "common/NumberFormat.h"
#include "common/PropTrans.h"
#include "common/TAVOTranslator.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmLabels.h"
#include "picture/FilmSettingsFile.h"
#include "picture/FilmTexts.h"
#include "picture/PixelMath.h"
#include "tools/TAVOEdit.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace kinetra {

namespace {

// Passed to FilmUnitLabel as the row whose unit goes into a scale title or the caption of rdbKgm3.
constexpr int kUnitRowWaterContent = 6;
constexpr int kUnitRowTemperature = 14;
constexpr int kUnitRowPressure = 19;
// Dynamic property in which a colour button keeps its value; the style sheet only shows it and is
// not read back.
const char* const kColourProperty = "winColor";

// Returns 0 for a button whose colour was not set yet, since an absent property converts to 0.
std::uint32_t panelColour(const QPushButton* panel) {
    return panel->property(kColourProperty).toUInt();
}

// Sets the stored value and the visible background together. Colours have to be changed through
// here, or the button would show one colour and apply another.
void setPanelColour(QPushButton* panel, std::uint32_t colour) {
    panel->setProperty(kColourProperty, colour);
    panel->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid black;")
                             .arg(ToQColor(colour).name()));
}

// "Scale" and a blank; the unit follows. Set after the form's translation, so translated here.
QString scaleCaption() {
    return FilmText(QStringLiteral("Scale")) + u' ';
}

QString bracketed(const QString& unit) {
    return u'[' + unit + u']';
}

// A whole number within 1 .. maximum, or nothing.
std::optional<int> wholeNumber(const QString& text, int maximum) {
    // "12" gives 12, while "12.5" differs from its floor and gives nothing, as does 0. The range
    // is tested before the cast, so a huge number cannot overflow the int.
    const std::optional<double> value = ParseNumber(text);
    if (!value || *value != std::floor(*value) || *value < 1 || *value > maximum)
        return std::nullopt;
    return int(*value);
}

} // namespace

// Keeps a reference to the canvas, so the canvas must outlive the dialog. Its Source, both graphs
// and their curves have to exist, because they are read here without a null check.
TFormFilmProperties::TFormFilmProperties(TFilmCanvas& canvas, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
    , m_canvas(canvas) {
    setObjectName(QStringLiteral("TFormFilmProperties"));
    resize(450, 382);
    const QString file = canvas.Source->FileName;
    const QString suffix = QFileInfo(file).suffix().toLower();
    // Only these two suffixes put the file name into the title; other names show the general word
    // for a film. The suffix is lowered first, so "wall.FEX" counts as named and appears in its
    // own spelling.
    const bool named = suffix == u"fex" || suffix == u"fid";
    setWindowTitle(FilmText(QStringLiteral("Properties of")) + u' ' +
                   (named ? QFileInfo(file).fileName() : FilmText(QStringLiteral("Film"))));

    auto* layout = new QVBoxLayout(this);
    auto* pages = new QTabWidget(this);
    layout->addWidget(pages);
    auto* general = new QWidget;
    auto* heat = new QWidget;
    auto* moisture = new QWidget;
    pages->addTab(general, QStringLiteral("General"));
    pages->addTab(heat, QStringLiteral("Heat"));
    pages->addTab(moisture, QStringLiteral("Moisture"));
    // The page builders also fill m_x, m_temperature, m_water and m_humidity, so they must run
    // before loadSettings and UpdateDialogState use these members.
    buildGeneralPage(*general);
    buildHeatPage(*heat);
    buildMoisturePage(*moisture);

    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    buttons->addStretch();
    const struct {
        const char* name;
        const char* caption;
    } kButtons[] = {
        {"btnOK", "OK"}, {"btnCancel", "Cancel"}, {"btnApply", "Apply"}, {"btnHelp", "Help"}};
    for (const auto& b : kButtons) {
        auto* button = new QPushButton(QString::fromLatin1(b.caption), this);
        button->setObjectName(QString::fromLatin1(b.name));
        buttons->addWidget(button);
    }
    Control<QPushButton>("btnOK")->setDefault(true);
    // accept ends in the overridden done, which is where the input is checked and applied; no
    // separate OK handler is needed.
    connect(Control<QPushButton>("btnOK"), &QPushButton::clicked, this, &QDialog::accept);
    connect(Control<QPushButton>("btnCancel"), &QPushButton::clicked, this, &QDialog::reject);
    connect(Control<QPushButton>("btnApply"), &QPushButton::clicked, this,
            &TFormFilmProperties::btnApplyClick);
    // OnHelp is tested at the click, not here, because the caller can set it only after the
    // constructor has returned.
    connect(Control<QPushButton>("btnHelp"), &QPushButton::clicked, this, [this] {
        if (OnHelp)
            OnHelp();
    });
    (new TTAVOTranslator(this))->ownerCreated();

    // The flag works the opposite way to its name: false mutes the handlers, true lets them act.
    // Loading ticks radio buttons, whose toggled signals would otherwise switch the scales just
    // loaded to automatic.
    m_loadingFlag = false;
    loadSettings();
    m_loadingFlag = true;
    // The handlers were muted during loading, so titles, visibility and enabled states are brought
    // into line once here.
    UpdateDialogState();
}

// Makes a named check box whose click refreshes the dialog. It uses clicked rather than toggled,
// so setChecked from code does not call the handler; UpdateDialogState can therefore untick a box
// without calling itself again.
QCheckBox* TFormFilmProperties::check(QWidget* parent, const char* name, const QString& caption) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    connect(box, &QCheckBox::clicked, this, &TFormFilmProperties::AktEnableClick);
    return box;
}

// Makes a named radio button without a handler; buttons that need one get it through onChosen. Qt
// makes radio buttons with the same parent exclusive, so each set needs a group box of its own as
// parent.
QRadioButton* TFormFilmProperties::radio(QWidget* parent, const char* name,
                                         const QString& caption) {
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

void TFormFilmProperties::onChosen(QRadioButton* button, void (TFormFilmProperties::*handler)()) {
    // Only a change of the choice: clicking the button already chosen must not reset the scales
    // the user typed.
    connect(button, &QRadioButton::toggled, this, [this, handler](bool checked) {
        // A change of choice makes two buttons emit toggled, one going off and one going on.
        // Acting only on the latter runs the handler once per change.
        if (checked)
            (this->*handler)();
    });
}

// Makes a button that shows a colour and opens the colour picker on a click. The picked value
// stays in the button's property until ApplyProperties reads it.
QPushButton* TFormFilmProperties::colourPanel(QWidget* parent, const char* name) {
    auto* panel = new QPushButton(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFixedSize(40, 20);
    // The canvas changes only on Apply or OK.
    connect(panel, &QPushButton::clicked, this, [this, panel] {
        const QColor chosen = QColorDialog::getColor(ToQColor(panelColour(panel)), this);
        // Cancelling the picker returns an invalid colour, and the button then keeps its old one.
        if (chosen.isValid())
            setPanelColour(panel, WinRgb(chosen.red(), chosen.green(), chosen.blue()));
    });
    return panel;
}

// Pairs the curve colour with the trace colour. The names passed for the two buttons must equal
// those in the tables of loadSettings and ApplyProperties, which look the buttons up.
QGroupBox* TFormFilmProperties::colourGroup(QWidget* parent, const char* name, const char* colour,
                                            const char* trace) {
    auto* group = new QGroupBox(QStringLiteral("Color"), parent);
    group->setObjectName(QString::fromLatin1(name));
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("Color"), group), 0, 0);
    grid->addWidget(colourPanel(group, colour), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Tracecolor"), group), 1, 0);
    grid->addWidget(colourPanel(group, trace), 1, 1);
    return group;
}

// Builds the flux options with names derived from the prefix: "Temp" gives chxTempFlux,
// chxTempLog, rdbTempGlobal and rdbTempTimeStep. These names appear as literals elsewhere in the
// class, so a changed prefix or suffix has to be changed there too.
QGroupBox* TFormFilmProperties::fluxGroup(QWidget* parent, const char* name, const QString& caption,
                                          const char* prefix) {
    auto* group = new QGroupBox(caption, parent);
    group->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(group);
    const QByteArray p(prefix);
    // The pointer from constData lives only as long as the temporary byte array, that is until the
    // end of this statement. That is enough, because check copies the name into a QString.
    layout->addWidget(
        check(group, QByteArray("chx" + p + "Flux").constData(), QStringLiteral("Visible")));
    layout->addWidget(
        check(group, QByteArray("chx" + p + "Log").constData(), QStringLiteral("Logarithmic")));
    layout->addWidget(radio(group, QByteArray("rdb" + p + "Global").constData(),
                            QStringLiteral("Global Maximum")));
    layout->addWidget(radio(group, QByteArray("rdb" + p + "TimeStep").constData(),
                            QStringLiteral("Time Step Maximum")));
    return group;
}

// Offers two ways to display the same curve. Both buttons share one handler, which asks the
// controls for the current choice instead of being told which button was chosen.
QGroupBox* TFormFilmProperties::displayGroup(QWidget* parent, const char* name, NamedCaption first,
                                             NamedCaption second,
                                             void (TFormFilmProperties::*click)()) {
    auto* group = new QGroupBox(QStringLiteral("Display"), parent);
    group->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(group);
    for (const NamedCaption& choice : {first, second}) {
        QRadioButton* button = radio(group, choice.name, QString::fromLatin1(choice.caption));
        onChosen(button, click);
        layout->addWidget(button);
    }
    return group;
}

// Builds one axis group and returns pointers to its controls; Qt owns the widgets through their
// parents. Names come from the prefix: "WC" gives chxWCAutoScale, tedWCMin, tedWCMax and
// tedWCIncr. The group title set here is general, and UpdateDialogState later adds the unit.
TFormFilmProperties::ScaleControls TFormFilmProperties::scale(QWidget* parent, const char* group,
                                                              const char* prefix, bool negative) {
    ScaleControls s;
    s.group = new QGroupBox(QStringLiteral("Scale"), parent);
    s.group->setObjectName(QString::fromLatin1(group));
    auto* grid = new QGridLayout(s.group);
    const QString p = QString::fromLatin1(prefix);
    s.automatic = check(
        s.group, (QStringLiteral("chx") + p + QStringLiteral("AutoScale")).toLatin1().constData(),
        QStringLiteral("automatic"));
    grid->addWidget(s.automatic, 0, 0, 1, 2);
    // Each entry holds the address of a member of s, so the loop below stores the new edit
    // straight into the returned structure.
    const struct {
        const char* suffix;
        const char* caption;
        TTAVOEdit** edit;
    } fields[] = {{"Min", "Minimum", &s.minimum},
                  {"Max", "Maximum", &s.maximum},
                  {"Incr", "Increment", &s.increment}};
    // Row 0 holds the automatic box, so minimum, maximum and increment get rows 1, 2 and 3. The
    // row also decides the sign rule: below 3 means minimum or maximum, so an increment cannot be
    // negative even on the temperature scale.
    int row = 1;
    for (const auto& f : fields) {
        auto* edit = new TTAVOEdit(s.group);
        edit->setObjectName(QStringLiteral("ted") + p + QString::fromLatin1(f.suffix));
        edit->SetEditType(etFloat);
        // Only the ends of the temperature scale may be negative.
        edit->SetAllowNegativ(negative && row < 3);
        grid->addWidget(new QLabel(QString::fromLatin1(f.caption), s.group), row, 0);
        grid->addWidget(edit, row, 1);
        *f.edit = edit;
        ++row;
    }
    return s;
}

// Lays the page out as a title row across three columns, with the X-scale, unit system and size
// stacked in the first column and the layout options beside them over the same four rows.
void TFormFilmProperties::buildGeneralPage(QWidget& page) {
    auto* grid = new QGridLayout(&page);
    auto* title = new QLineEdit(&page);
    title->setObjectName(QStringLiteral("edtTitle"));
    // The whole width of the page: titles are long.
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(new QLabel(QStringLiteral("Title"), &page));
    titleRow->addWidget(title, 1);
    grid->addLayout(titleRow, 0, 0, 1, 3);

    m_x = scale(&page, "grxXScale", "X", false);
    m_x.group->setTitle(QStringLiteral("X-Scale"));
    grid->addWidget(m_x.group, 1, 0, 2, 1);

    auto* units = new QGroupBox(QStringLiteral("Unit System"), &page);
    units->setObjectName(QStringLiteral("grxUnitSystem"));
    auto* unitLayout = new QVBoxLayout(units);
    for (auto [name, caption] : {std::pair{"rdbSI", "SI (International System)"},
                                 std::pair{"rdbIP", "IP (Inch-Pound System)"}}) {
        QRadioButton* button = radio(units, name, QString::fromLatin1(caption));
        // A change of units reaches beyond this page: the handler also resets the scales on the
        // heat and moisture pages.
        onChosen(button, &TFormFilmProperties::rdbSIIPClick);
        unitLayout->addWidget(button);
    }
    grid->addWidget(units, 3, 0);

    auto* size = new QGroupBox(QStringLiteral("Size"), &page);
    size->setObjectName(QStringLiteral("grpSize"));
    auto* sizeLayout = new QGridLayout(size);
    int row = 0;
    for (auto [name, caption] :
         {std::pair{"tedWidth", "Width"}, std::pair{"tedHeight", "Height"}}) {
        auto* edit = new TTAVOEdit(size);
        edit->setObjectName(QString::fromLatin1(name));
        edit->SetEditType(etInteger);
        sizeLayout->addWidget(new QLabel(QString::fromLatin1(caption), size), row, 0);
        sizeLayout->addWidget(edit, row++, 1);
    }
    grid->addWidget(size, 4, 0);

    auto* layout = new QGroupBox(QStringLiteral("Layout"), &page);
    layout->setObjectName(QStringLiteral("grxLayout"));
    auto* options = new QVBoxLayout(layout);
    // Ticking this box also enables the lightness label and slider below, through
    // UpdateDialogState.
    options->addWidget(check(layout, "chxPicture", QStringLiteral("Picture of component")));
    auto* lightnessLabel = new QLabel(QStringLiteral("Picture Lightness"), layout);
    lightnessLabel->setObjectName(QStringLiteral("lblPic"));
    options->addWidget(lightnessLabel);
    auto* lightness = new QSlider(Qt::Horizontal, layout);
    lightness->setObjectName(QStringLiteral("trbPicLightness"));
    // The slider confines its value to this range, so the range has to be set before loadSettings
    // stores the canvas value in it; a value of 12 would load as 10.
    lightness->setRange(0, 10);
    options->addWidget(lightness);
    for (auto [name, caption] :
         // The object names stay as the settings know them; the captions are spelt right.
         {std::pair{"chxFilmCalender", "Show Calendar"},
          std::pair{"chxAbsoluteYearHandling", "Display Years Absolute"},
          std::pair{"chxRadRain", "Show Radiation/Rain"},
          std::pair{"chxLayerDesc", "Show Layer Description"},
          std::pair{"chxLayerDim", "Show Layer Thickness"}, std::pair{"chxIncr", "Increment Grid"},
          std::pair{"chxElements", "Element Grid"}})
        options->addWidget(check(layout, name, QString::fromLatin1(caption)));
    auto* font = new TTAVOEdit(layout);
    font->setObjectName(QStringLiteral("tedFontSize"));
    font->SetEditType(etFloat);
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(new QLabel(QStringLiteral("Font Size"), layout));
    fontRow->addWidget(font);
    options->addLayout(fontRow);
    grid->addWidget(layout, 1, 1, 4, 2);
}

// Temperature and dewpoint share the one scale built here, which belongs to the left axis of the
// heat graph. That is why the scale sits outside the curve tabs, and it is the only one created
// with negative ends allowed.
void TFormFilmProperties::buildHeatPage(QWidget& page) {
    auto* grid = new QGridLayout(&page);
    m_temperature = scale(&page, "grxTempScale", "Temp", true);
    grid->addWidget(m_temperature.group, 0, 0);
    grid->addWidget(check(&page, "chxTempTraces", QStringLiteral("Show Traces")), 1, 0);
    auto* curves = new QTabWidget(&page);
    grid->addWidget(curves, 0, 1, 3, 1);

    auto* temperature = new QWidget;
    curves->addTab(temperature, QStringLiteral("Temperature"));
    auto* t = new QVBoxLayout(temperature);
    t->addWidget(check(temperature, "chxTempVisible", QStringLiteral("Visible")));
    QGroupBox* colours =
        colourGroup(temperature, "grxTempColors", "pnlTempColor", "pnlTempTraceColor");
    t->addWidget(colours);
    t->addWidget(fluxGroup(temperature, "grxTempFlux", QStringLiteral("Heat Flux"), "Temp"));

    auto* dewpoint = new QWidget;
    curves->addTab(dewpoint, QStringLiteral("Dewpoint"));
    auto* d = new QVBoxLayout(dewpoint);
    d->addWidget(check(dewpoint, "chxDewVisible", QStringLiteral("Visible")));
    QGroupBox* dewColours =
        colourGroup(dewpoint, "grxDewColors", "pnlDewColor", "pnlDewTraceColor");
    d->addWidget(dewColours);
    d->addStretch();
}

// Here each curve tab has its own scale, since water content uses the left axis of the moisture
// graph and humidity the right one. The trace box applies to both curves and stays outside the
// tabs.
void TFormFilmProperties::buildMoisturePage(QWidget& page) {
    auto* grid = new QGridLayout(&page);
    grid->addWidget(check(&page, "chxMoisTraces", QStringLiteral("Show Traces")), 0, 0);
    auto* curves = new QTabWidget(&page);
    grid->addWidget(curves, 1, 0);

    QGridLayout* water =
        moistureCurveTab(*curves, QStringLiteral("Water Content"), "WC", "grxWCColors", m_water);
    // widget(0) is the water content tab only because moistureCurveTab was called for it first;
    // the humidity tab follows as widget(1). The caption given to rdbKgm3 here lasts until
    // UpdateDialogState puts in the unit.
    water->addWidget(displayGroup(curves->widget(0), "grxWCDisplay", {"rdbKgm3", "M.-%"},
                                  {"rdbMasspercent", "M.-%"}, &TFormFilmProperties::rdbWCClick),
                     2, 1);
    water->addWidget(
        fluxGroup(curves->widget(0), "grxMoisFlux", QStringLiteral("Moisture Flux"), "Mois"), 3, 0,
        1, 2);
    QGridLayout* humidity =
        moistureCurveTab(*curves, QStringLiteral("Humidity"), "RH", "grxRHColor", m_humidity);
    humidity->addWidget(displayGroup(curves->widget(1), "grxRHDisplay", {"rdbRH", "Rel. Humidity"},
                                     {"rdbVP", "Vapor Pressure"}, &TFormFilmProperties::rdbRHClick),
                        2, 1);
    // The humidity tab has no flux group in row 3, so that row takes the spare height and keeps
    // the groups at the top.
    humidity->setRowStretch(3, 1);
}

// Builds what the two moisture tabs have in common and hands the scale back through scaleControls.
// The returned grid has cell (2, 1) and the rows from 3 on free, for the caller to fill. The name
// of the colour group is a separate argument because the two tabs do not form it alike:
// grxWCColors and grxRHColor.
QGridLayout* TFormFilmProperties::moistureCurveTab(QTabWidget& tabs, const QString& caption,
                                                   const char* prefix, const char* colours,
                                                   ScaleControls& scaleControls) {
    auto* tab = new QWidget;
    tabs.addTab(tab, caption);
    auto* grid = new QGridLayout(tab);
    const QByteArray p(prefix);
    grid->addWidget(
        check(tab, QByteArray("chx" + p + "Visible").constData(), QStringLiteral("Visible")), 0, 0);
    scaleControls = scale(tab, QByteArray("grx" + p + "Scale").constData(), prefix, false);
    grid->addWidget(scaleControls.group, 1, 0, 2, 1);
    grid->addWidget(colourGroup(tab, colours, QByteArray("pnl" + p + "Color").constData(),
                                QByteArray("pnl" + p + "TraceColor").constData()),
                    1, 1);
    return grid;
}

// Copies the canvas settings into the controls. It must run with m_loadingFlag false and be
// followed by UpdateDialogState, which sets everything that depends on these values.
void TFormFilmProperties::loadSettings() {
    const TFilmCanvas& c = m_canvas;
    const TFilmKurve& temperature = *c.HeatGraph->FirstCurve;
    const TFilmKurve& dewpoint = *c.HeatGraph->SecondCurve;
    const TFilmKurve& water = *c.MoistureGraph->FirstCurve;
    const TFilmKurve& humidity = *c.MoistureGraph->SecondCurve;
    Control<QLineEdit>("edtTitle")->setText(c.Title);
    // Moves the axis texts rather than numbers, so a scale set by hand appears as it was written.
    // For an automatic scale, fillScale replaces these texts afterwards.
    const auto setScale = [](const ScaleControls& s, const TAxis& axis) {
        s.automatic->setChecked(axis.Automatic);
        s.minimum->setText(axis.MinText);
        s.maximum->setText(axis.MaxText);
        s.increment->setText(axis.IncText);
    };
    setScale(m_x, c.XAxis);
    setScale(m_temperature, *c.HeatGraph->LeftAxis);
    setScale(m_water, *c.MoistureGraph->LeftAxis);
    setScale(m_humidity, *c.MoistureGraph->RightAxis);
    // Ticking one button is enough, as the other in the group goes off by itself. This emits
    // toggled, and only the muted handler keeps the scales loaded above from being set to
    // automatic.
    Control<QRadioButton>(c.SIUnits() ? "rdbSI" : "rdbIP")->setChecked(true);
    Control<QCheckBox>("chxPicture")->setChecked(c.GridFlags & kGridPicture);
    Control<QSlider>("trbPicLightness")->setValue(c.PictureLightness);
    Control<QCheckBox>("chxFilmCalender")->setChecked(c.Calender->Visible);
    Control<QCheckBox>("chxAbsoluteYearHandling")->setChecked(c.AbsoluteYears());
    Control<QCheckBox>("chxRadRain")->setChecked(c.ShowRadiationRain);
    Control<QCheckBox>("chxLayerDesc")->setChecked(c.ShowLayerNames);
    Control<QCheckBox>("chxLayerDim")->setChecked(c.ShowLayerThickness);
    Control<QCheckBox>("chxIncr")->setChecked(c.GridFlags & kGridIncrement);
    Control<QCheckBox>("chxElements")->setChecked(c.GridFlags & kGridElements);
    Control<QLineEdit>("tedFontSize")->setText(QString::number(c.FontSize));
    Control<QLineEdit>("tedWidth")->setText(QString::number(c.Width()));
    Control<QLineEdit>("tedHeight")->setText(QString::number(c.Height()));

    Control<QCheckBox>("chxTempTraces")->setChecked(c.HeatGraph->ShowTraces);
    Control<QCheckBox>("chxMoisTraces")->setChecked(c.MoistureGraph->ShowTraces);
    const struct {
        const TFilmKurve& curve;
        const char* visible;
        const char* colour;
        const char* trace;
    } curves[] = {{temperature, "chxTempVisible", "pnlTempColor", "pnlTempTraceColor"},
                  {dewpoint, "chxDewVisible", "pnlDewColor", "pnlDewTraceColor"},
                  {water, "chxWCVisible", "pnlWCColor", "pnlWCTraceColor"},
                  {humidity, "chxRHVisible", "pnlRHColor", "pnlRHTraceColor"}};
    for (const auto& k : curves) {
        Control<QCheckBox>(k.visible)->setChecked(k.curve.Visible);
        setPanelColour(Control<QPushButton>(k.colour), k.curve.Color);
        setPanelColour(Control<QPushButton>(k.trace), k.curve.TraceColor);
    }
    // Only the first curve of each graph has flux controls, so Flux is read for temperature and
    // water content but not for dewpoint and humidity.
    const struct {
        const TFilmFlux& flux;
        const char* visible;
        const char* log;
        const char* global;
        const char* step;
    } fluxes[] = {
        {*temperature.Flux, "chxTempFlux", "chxTempLog", "rdbTempGlobal", "rdbTempTimeStep"},
        {*water.Flux, "chxMoisFlux", "chxMoisLog", "rdbMoisGlobal", "rdbMoisTimeStep"}};
    for (const auto& f : fluxes) {
        Control<QCheckBox>(f.visible)->setChecked(f.flux.Visible);
        Control<QCheckBox>(f.log)->setChecked(f.flux.Logarithmic);
        Control<QRadioButton>(f.flux.GlobalMaximum ? f.global : f.step)->setChecked(true);
    }
    Control<QRadioButton>(water.AltQuantity ? "rdbMasspercent" : "rdbKgm3")->setChecked(true);
    // Mass percent can be picked only if the source has layer data. This is decided once at
    // loading, and UpdateDialogState does not touch it.
    Control<QRadioButton>("rdbMasspercent")->setEnabled(c.Source->HasLayerData);
    Control<QRadioButton>(humidity.AltQuantity ? "rdbVP" : "rdbRH")->setChecked(true);
}

// Brings one scale group into line with its automatic box. An automatic scale shows the limits of
// the given source axis in locked fields, while a manual one is unlocked and keeps its text. The
// increment has a quantity type of its own because a temperature step converts without the offset:
// a step of 10 °C is 18 °F, whereas the temperature 10 °C is 50 °F.
void TFormFilmProperties::fillScale(const ScaleControls& s, const TAxis& axis, int type,
                                    int incrementType, bool alternative, int digits) {
    const bool enabled = !s.automatic->isChecked();
    for (TTAVOEdit* edit : {s.minimum, s.maximum, s.increment})
        edit->setEnabled(enabled);
    // Leaving here protects what the user typed; this function runs after each click on a check
    // box and would otherwise overwrite it.
    if (enabled)
        return;
    // With SI chosen, the axis texts are taken over unchanged, which avoids a round trip through
    // parsing and formatting.
    if (Control<QRadioButton>("rdbSI")->isChecked()) {
        s.minimum->setText(axis.MinText);
        s.maximum->setText(axis.MaxText);
        s.increment->setText(axis.IncText);
        return;
    }
    const auto shown = [&](const QString& text, int t) {
        return FormatGeneral(FilmToDisplay(t, false, alternative, ParseNumberOr(text)), digits);
    };
    s.minimum->setText(shown(axis.MinText, type));
    s.maximum->setText(shown(axis.MaxText, type));
    s.increment->setText(shown(axis.IncText, incrementType));
}

// Derives titles, visibility, enabled states and automatic limits from the current choices. It can
// be called repeatedly and does not change the canvas, so cancelling needs no undo.
void TFormFilmProperties::UpdateDialogState() {
    if (!m_loadingFlag)
        return;
    const TFilmDataSource& source = *m_canvas.Source;
    const bool si = Control<QRadioButton>("rdbSI")->isChecked();
    const auto checked = [this](const char* name) { return Control<QCheckBox>(name)->isChecked(); };

    m_x.group->setTitle(FilmText(QStringLiteral("X-Scale")) + u' ' +
                        FilmUnitLabel(kUnitRowThicknessCm, si, true));
    // The X scale is formatted with 5 digits, the others with 3. Length uses the same type for its
    // ends and its increment, since its conversion is a plain factor.
    fillScale(m_x, source.PositionAxis, kQuantityLengthCm, kQuantityLengthCm, false, 5);
    const bool picture = checked("chxPicture");
    Control<QLabel>("lblPic")->setEnabled(picture);
    Control<QSlider>("trbPicLightness")->setEnabled(picture);
    // Layer thickness and increment grid exclude each other. The tick is cleared and the box
    // locked while thickness is shown; switching thickness off unlocks the box but does not
    // restore the tick.
    QCheckBox* increment = Control<QCheckBox>("chxIncr");
    if (checked("chxLayerDim"))
        increment->setChecked(false);
    increment->setEnabled(!checked("chxLayerDim"));

    // Either heat curve is enough to keep the temperature scale on screen, because the dewpoint
    // has no scale of its own. The dewpoint colours depend on the dewpoint box alone.
    const bool heat = checked("chxTempVisible") || checked("chxDewVisible");
    for (const char* name : {"grxTempColors", "grxTempFlux"})
        Control<QGroupBox>(name)->setVisible(heat);
    m_temperature.group->setVisible(heat);
    Control<QCheckBox>("chxTempTraces")->setVisible(heat);
    m_temperature.group->setTitle(scaleCaption() + FilmUnitLabel(kUnitRowTemperature, si, true));
    // The flux options are only locked while the flux is hidden. Their ticks survive and are still
    // written by ApplyProperties.
    for (const char* name : {"chxTempLog", "rdbTempGlobal", "rdbTempTimeStep"})
        Control<QWidget>(name)->setEnabled(checked("chxTempFlux"));
    fillScale(m_temperature, source.TemperatureAxis, kQuantityTemperature,
              kQuantityTemperatureDifference, false, 3);
    Control<QGroupBox>("grxDewColors")->setVisible(checked("chxDewVisible"));

    const bool water = checked("chxWCVisible");
    const bool massPercent = Control<QRadioButton>("rdbMasspercent")->isChecked();
    Control<QCheckBox>("chxMoisTraces")->setVisible(water || checked("chxRHVisible"));
    for (const char* name : {"grxWCColors", "grxMoisFlux", "grxWCDisplay"})
        Control<QGroupBox>(name)->setVisible(water);
    m_water.group->setVisible(water);
    // Fetched without brackets because the same text serves as the caption of rdbKgm3; the title
    // adds the brackets itself.
    const QString waterUnit = FilmUnitLabel(kUnitRowWaterContent, si, false);
    m_water.group->setTitle(scaleCaption() +
                            (massPercent ? QStringLiteral("M.-%") : bracketed(waterUnit)));
    Control<QRadioButton>("rdbKgm3")->setText(waterUnit);
    for (const char* name : {"chxMoisLog", "rdbMoisGlobal", "rdbMoisTimeStep"})
        Control<QWidget>(name)->setEnabled(checked("chxMoisFlux"));
    fillScale(m_water, source.WaterContentAxis, kQuantityWaterContent, kQuantityWaterContent,
              massPercent, 3);

    const bool humidity = checked("chxRHVisible");
    const bool vapour = Control<QRadioButton>("rdbVP")->isChecked();
    for (const char* name : {"grxRHColor", "grxRHDisplay"})
        Control<QGroupBox>(name)->setVisible(humidity);
    m_humidity.group->setVisible(humidity);
    m_humidity.group->setTitle(scaleCaption() + (vapour ? FilmUnitLabel(kUnitRowPressure, si, true)
                                                        : QStringLiteral("%")));
    // Relative humidity and vapour pressure have separate source axes, so the choice selects the
    // axis and also, as the alternative flag, the conversion used for IP units.
    fillScale(m_humidity, vapour ? source.VapourPressureAxis : source.HumidityAxis,
              kQuantityHumidity, kQuantityHumidity, vapour, 3);
}

// Receives the clicks of the boxes made by check. It need not know which one was clicked, since
// UpdateDialogState reads the controls afresh.
void TFormFilmProperties::AktEnableClick() {
    UpdateDialogState();
}

// Sets the four scales to automatic, as numbers typed in the old units would be wrong in the new
// ones: an X maximum of 30 cm would turn into 30 inches. The refresh then fills in the source
// limits in the new units, and typed limits are lost.
void TFormFilmProperties::rdbSIIPClick() {
    if (!m_loadingFlag)
        return;
    for (const ScaleControls* s : {&m_x, &m_temperature, &m_water, &m_humidity})
        s->automatic->setChecked(true);
    // Needed because setChecked does not emit clicked, so ticking the automatic boxes has not
    // refreshed anything yet.
    UpdateDialogState();
}

// Resets only the water content scale, whose typed limits belong to the quantity shown before; the
// other scales keep theirs.
void TFormFilmProperties::rdbWCClick() {
    if (!m_loadingFlag)
        return;
    m_water.automatic->setChecked(true);
    UpdateDialogState();
}

// The counterpart for humidity: limits typed as percent have no meaning as a vapour pressure, so
// the scale returns to automatic.
void TFormFilmProperties::rdbRHClick() {
    if (!m_loadingFlag)
        return;
    m_humidity.automatic->setChecked(true);
    UpdateDialogState();
}

// Without a callback the text is dropped, and failed input then shows only in the dialog staying
// open.
void TFormFilmProperties::message(const QString& text) {
    if (OnMessage)
        OnMessage(text);
}

// Tries the texts on a temporary axis, so the canvas axis stays untouched whatever the result.
bool TFormFilmProperties::scaleIsValid(const ScaleControls& s) const {
    TAxis axis;
    return axis.SetScaleText(s.minimum->text(), s.maximum->text(), s.increment->text());
}

// Checks the input without changing the canvas and stops at the first fault, so at most one
// message appears per attempt. Hidden and automatic scales are checked as well, because
// ApplyProperties writes their texts too.
bool TFormFilmProperties::ValidateProperties() {
    const auto checked = [this](const char* name) { return Control<QCheckBox>(name)->isChecked(); };
    if (!checked("chxTempVisible") && !checked("chxDewVisible") && !checked("chxWCVisible") &&
        !checked("chxRHVisible")) {
        message(FilmText(QStringLiteral("At least one Curve must be Visible")));
        return false;
    }
    const QString invalid = FilmText(QStringLiteral("Invalid Input at "));
    const std::optional<double> increment = ParseNumber(m_x.increment->text());
    const std::optional<double> maximum = ParseNumber(m_x.maximum->text());
    // The source axis is in centimetres, so a maximum typed in inches is converted first. The unit
    // chosen in the dialog counts here, not the one the canvas still has.
    const double toCm = Control<QRadioButton>("rdbIP")->isChecked() ? 2.54 : 1.0;
    // The maximum may exceed the component by 0.1 cm at most. For a source maximum of 30 cm, 11.8
    // inches is 29.972 cm and passes, while 12 inches is 30.48 cm and fails. The comparisons are
    // negated so that a value that is not a number fails too, and the empty cases are tested
    // before the values are read.
    if (!increment || !(*increment > 0) || !scaleIsValid(m_x) || !maximum ||
        !(*maximum * toCm <= m_canvas.Source->PositionAxis.Maximum + 0.1)) {
        message(invalid + FilmText(QStringLiteral("X-Scale")));
        return false;
    }
    const struct {
        const ScaleControls& scale;
        const char* name;
    } scales[] = {{m_temperature, "Scale Temperature"},
                  {m_water, "Scale Water Content"},
                  {m_humidity, "Scale Humidity"}};
    for (const auto& s : scales) {
        if (!scaleIsValid(s.scale)) {
            message(invalid + FilmText(QString::fromLatin1(s.name)));
            return false;
        }
    }
    // Checked with the ranges a settings file accepts, so that applying never fails half-way.
    const struct {
        const char* edit;
        const char* caption;
        int maximum;
    } wholes[] = {{"tedFontSize", "Font Size", kMaxSettingsFontSize},
                  {"tedWidth", "Width", kMaxSettingsCanvasSide},
                  {"tedHeight", "Height", kMaxSettingsCanvasSide}};
    for (const auto& w : wholes) {
        // ApplyProperties parses these fields again with the same limits, so the two places have
        // to keep using the same maxima.
        if (!wholeNumber(Control<QLineEdit>(w.edit)->text(), w.maximum)) {
            message(invalid + TranslateText(QString::fromLatin1(w.caption)));
            return false;
        }
    }
    return true;
}

// Writes the controls to the canvas; call it only after ValidateProperties has returned true. The
// results of SetScaleText are ignored here, so a bad scale text would go unreported while the
// remaining settings were still applied.
void TFormFilmProperties::ApplyProperties() {
    TFilmCanvas& c = m_canvas;
    const auto checked = [this](const char* name) { return Control<QCheckBox>(name)->isChecked(); };
    const auto text = [this](const char* name) { return Control<QLineEdit>(name)->text(); };
    const auto applyScale = [](const ScaleControls& s, TAxis& axis) {
        axis.Automatic = s.automatic->isChecked();
        axis.SetScaleText(s.minimum->text(), s.maximum->text(), s.increment->text());
    };
    TFilmKurve& temperature = *c.HeatGraph->FirstCurve;
    TFilmKurve& dewpoint = *c.HeatGraph->SecondCurve;
    TFilmKurve& water = *c.MoistureGraph->FirstCurve;
    TFilmKurve& humidity = *c.MoistureGraph->SecondCurve;
    const auto applyCurve = [&](TFilmKurve& curve, const char* visible, const char* colour,
                                const char* trace) {
        curve.Visible = checked(visible);
        curve.Color = panelColour(Control<QPushButton>(colour));
        curve.TraceColor = panelColour(Control<QPushButton>(trace));
    };
    // The time step button is not read: the two buttons exclude each other, so an unticked global
    // maximum means the time step maximum.
    const auto applyFlux = [&](TFilmFlux& flux, const char* visible, const char* log,
                               const char* global) {
        flux.Visible = checked(visible);
        flux.Logarithmic = checked(log);
        flux.GlobalMaximum = Control<QRadioButton>(global)->isChecked();
    };

    // The scales applied here are the ones a later zoom reset returns to.
    c.ForgetZoom();
    c.Title = text("edtTitle");
    // After a successful check the number is present; the current size is only a fallback, so an
    // unreadable text would leave it as it was.
    c.FontSize = wholeNumber(text("tedFontSize"), kMaxSettingsFontSize).value_or(c.FontSize);
    c.XAxis.SetScaleText(m_x.minimum->text(), m_x.maximum->text(), m_x.increment->text());
    c.XAxis.Automatic = m_x.automatic->isChecked();
    c.ShowLayerThickness = checked("chxLayerDim");
    c.ShowLayerNames = checked("chxLayerDesc");
    c.Calender->Visible = checked("chxFilmCalender");
    c.SetAbsoluteYears(checked("chxAbsoluteYearHandling"));
    c.ShowRadiationRain = checked("chxRadRain");
    c.SetSIUnits(Control<QRadioButton>("rdbSI")->isChecked());
    const int width = wholeNumber(text("tedWidth"), kMaxSettingsCanvasSide).value_or(c.Width());
    const int height = wholeNumber(text("tedHeight"), kMaxSettingsCanvasSide).value_or(c.Height());
    // If the canvas has a window, the size is set on the window's client area; only a canvas
    // without one is resized directly.
    if (c.Window)
        c.Window->SetClientSize(width, height);
    else
        c.Resize(width, height);
    c.HeatGraph->ShowTraces = checked("chxTempTraces");
    // The value is built anew from the three boxes, so clearing a box clears its bit and no bit of
    // the old value is carried over.
    c.GridFlags = std::uint8_t((checked("chxIncr") ? kGridIncrement : 0) |
                               (checked("chxElements") ? kGridElements : 0) |
                               (checked("chxPicture") ? kGridPicture : 0));
    c.PictureLightness = Control<QSlider>("trbPicLightness")->value();
    applyScale(m_temperature, *c.HeatGraph->LeftAxis);
    applyCurve(temperature, "chxTempVisible", "pnlTempColor", "pnlTempTraceColor");
    applyFlux(*temperature.Flux, "chxTempFlux", "chxTempLog", "rdbTempGlobal");
    applyCurve(dewpoint, "chxDewVisible", "pnlDewColor", "pnlDewTraceColor");
    applyScale(m_water, *c.MoistureGraph->LeftAxis);
    applyScale(m_humidity, *c.MoistureGraph->RightAxis);
    c.MoistureGraph->ShowTraces = checked("chxMoisTraces");
    applyCurve(water, "chxWCVisible", "pnlWCColor", "pnlWCTraceColor");
    applyFlux(*water.Flux, "chxMoisFlux", "chxMoisLog", "rdbMoisGlobal");
    // Stores which of the two quantities the curve shows; loadSettings reads the same flag back
    // when choosing between rdbMasspercent and rdbKgm3.
    water.AltQuantity = Control<QRadioButton>("rdbMasspercent")->isChecked();
    applyCurve(humidity, "chxRHVisible", "pnlRHColor", "pnlRHTraceColor");
    humidity.AltQuantity = Control<QRadioButton>("rdbVP")->isChecked();
}

// Applies without closing. Invalid input returns before the canvas is touched, and the layout is
// recomputed once, after the settings have been written.
void TFormFilmProperties::btnApplyClick() {
    if (!ValidateProperties())
        return;
    ApplyProperties();
    m_canvas.Relayout();
}

// accept and reject both end here, which makes this the one place that decides whether the dialog
// may close. Cancel takes back nothing that an earlier Apply has already written.
void TFormFilmProperties::done(int result) {
    // OK closes only with valid input, and applies it; every other way closes without applying.
    if (result == QDialog::Accepted) {
        // Returning without calling QDialog::done keeps the dialog open, so the user can correct
        // the field named in the message.
        if (!ValidateProperties())
            return;
        ApplyProperties();
        m_canvas.Relayout();
    }
    QDialog::done(result);
}

// Shows the dialog modally and returns once it is closed. The form lives on the stack, so its
// controls are gone afterwards and only what was applied to the canvas remains. The callbacks are
// set after construction but before exec, in time for the first click.
void ShowFilmProperties(TFilmCanvas& canvas, QWidget* parent,
                        const std::function<void(const QString&)>& onMessage,
                        const std::function<void()>& onHelp) {
    TFormFilmProperties form(canvas, parent);
    form.OnMessage = onMessage;
    form.OnHelp = onHelp;
    form.exec();
}

} // namespace kinetra
