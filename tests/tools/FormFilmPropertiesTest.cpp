/*
 * Tests the film properties dialog on a canvas that shows a small in-memory film. Each test opens
 * the dialog through the fixture, works its controls by object name, and reads the results from
 * the fields, the collected messages or the canvas. The cases follow a user's path: what the
 * fields show on opening, what a change of unit does to them, which input is refused, and when
 * values reach the canvas. The fixture fixes the number format by making the C locale the default
 * while a test runs.
 */
#include "tools/FormFilmProperties.h"

#include "picture/FilmCanvas.h"
#include "tools/TAVOEdit.h"

#include "MemoryFilm.h"
#include "QtPrinters.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace kinetra;
using kinetra::test::MemoryFilm;

namespace {

// One layer of 20 cm; default scales 0..20 cm, -10..30 °C, 0..200 kg/m³, 0..100 %, 0..40 hPa.
std::unique_ptr<TFilmCanvas> brickCanvas(bool layerData = true) {
    // Layers and steps are set up before the film is opened and handed to the canvas, which owns
    // it from then on.
    auto film = std::make_unique<MemoryFilm>();
    film->SetLayers({{QStringLiteral("Brick"), 20, 10}});
    film->HasLayerData = layerData;
    film->AddStep(0);
    film->AddStep(1);
    film->Open(36892, 1);
    auto canvas = std::make_unique<TFilmCanvas>(std::move(film));
    canvas->Resize(600, 400);
    return canvas;
}

struct PropertiesFixture : ::testing::Test {
    PropertiesFixture() {
        QLocale::setDefault(QLocale::c());
        canvas = brickCanvas();
    }
    ~PropertiesFixture() override { QLocale::setDefault(saved); }
    std::unique_ptr<TFormFilmProperties> open() {
        auto form = std::make_unique<TFormFilmProperties>(*canvas);
        // Messages go into a list and are not shown on screen. The handler is set after
        // construction, so anything reported while the dialog is being built would not be in the
        // list.
        form->OnMessage = [this](const QString& text) { messages << text; };
        return form;
    }
    // Returns minimum, maximum and increment, in that order, by putting together the object names:
    // the prefix X reads tedXMin, tedXMax and tedXIncr.
    QStringList texts(const TFormFilmProperties& form, const char* prefix) const {
        QStringList result;
        for (const char* field : {"Min", "Max", "Incr"})
            result << form.Control<QLineEdit>((QByteArray("ted") + prefix + field).constData())
                          ->text();
        return result;
    }

    QLocale saved;
    std::unique_ptr<TFilmCanvas> canvas;
    QStringList messages;
};

} // namespace

TEST_F(PropertiesFixture, OpeningKeepsHandSetScales) {
    // Differs from the default of 0 to 20 in all its limits, so a dialog that filled in the
    // defaults on opening would be noticed.
    canvas->XAxis.SetScale(2, 10, 2);
    canvas->XAxis.Automatic = false;
    auto form = open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Properties of Film"));
    EXPECT_FALSE(form->Control<QCheckBox>("chxXAutoScale")->isChecked());
    EXPECT_EQ(texts(*form, "X"),
              (QStringList{QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("2")}));
    EXPECT_TRUE(form->Control<QLineEdit>("tedXMin")->isEnabled());
    EXPECT_EQ(form->Control<QGroupBox>("grxXScale")->title(), QStringLiteral("X-Scale [cm]"));
}

TEST_F(PropertiesFixture, SwitchingUnitsRefillsEveryScaleWithTheDefaults) {
    canvas->XAxis.SetScale(2, 10, 2);
    canvas->XAxis.Automatic = false;
    auto form = open();
    // The hand-set 2 to 10 is dropped and the default is converted: 20 cm / 2.54 = 7.874 in, and
    // the increment of 4 cm becomes 1.5748 in.
    form->Control<QRadioButton>("rdbIP")->click();
    EXPECT_EQ(texts(*form, "X"), (QStringList{QStringLiteral("0"), QStringLiteral("7.874"),
                                              QStringLiteral("1.5748")}));
    // The limits convert with the offset, -10 °C to 14 °F and 30 °C to 86 °F. The increment is a
    // difference and takes the factor alone: 10 * 1.8 = 18.
    EXPECT_EQ(texts(*form, "Temp"),
              (QStringList{QStringLiteral("14"), QStringLiteral("86"), QStringLiteral("18")}));
    // 200 kg/m³ is about 12.486 lb/ft³ and shows as 12.5; the increment of 50 becomes 3.12.
    EXPECT_EQ(texts(*form, "WC"),
              (QStringList{QStringLiteral("0"), QStringLiteral("12.5"), QStringLiteral("3.12")}));
    EXPECT_EQ(form->Control<QGroupBox>("grxXScale")->title(), QStringLiteral("X-Scale [in]"));
    EXPECT_EQ(form->Control<QGroupBox>("grxTempScale")->title(), QStringLiteral("Scale [°F]"));
    EXPECT_EQ(form->Control<QGroupBox>("grxWCScale")->title(), QStringLiteral("Scale [lb/ft³]"));

    form->Control<QRadioButton>("rdbVP")->click();
    EXPECT_EQ(form->Control<QGroupBox>("grxRHScale")->title(), QStringLiteral("Scale [psi]"));
    // With inch-pound units still chosen, 40 hPa becomes about 0.58 psi and 10 hPa about 0.145
    // psi.
    EXPECT_EQ(texts(*form, "RH"),
              (QStringList{QStringLiteral("0"), QStringLiteral("0.58"), QStringLiteral("0.145")}));
    form->Control<QRadioButton>("rdbMasspercent")->click();
    EXPECT_EQ(form->Control<QGroupBox>("grxWCScale")->title(), QStringLiteral("Scale M.-%"));
    // Mass percent takes no inch-pound factor, so the scale reads 0 to 200 here although rdbIP is
    // still chosen.
    EXPECT_EQ(texts(*form, "WC"),
              (QStringList{QStringLiteral("0"), QStringLiteral("200"), QStringLiteral("50")}));
}

TEST_F(PropertiesFixture, ClickingTheChosenUnitKeepsTypedScales) { // #30
    canvas->XAxis.SetScale(2, 10, 2);
    canvas->XAxis.Automatic = false;
    // Together with the x axis above, all four scales are now set by hand, so a refill of any of
    // them would show.
    for (TAxis* axis : {canvas->HeatGraph->LeftAxis.get(), canvas->MoistureGraph->LeftAxis.get(),
                        canvas->MoistureGraph->RightAxis.get()}) {
        axis->SetScale(5, 15, 5);
        axis->Automatic = false;
    }
    auto form = open();
    for (const char* chosen : {"rdbSI", "rdbKgm3", "rdbRH"}) {
        SCOPED_TRACE(chosen);
        // A radio button that is already on still emits clicked, so the handler runs and must
        // notice that the unit is unchanged. One dialog is used for the three clicks, so the
        // scales have to survive them one after another.
        form->Control<QRadioButton>(chosen)->click();
        EXPECT_TRUE(form->Control<QRadioButton>(chosen)->isChecked());
        for (const char* box :
             {"chxXAutoScale", "chxTempAutoScale", "chxWCAutoScale", "chxRHAutoScale"})
            EXPECT_FALSE(form->Control<QCheckBox>(box)->isChecked()) << box;
        EXPECT_EQ(texts(*form, "X"),
                  (QStringList{QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("2")}));
        EXPECT_EQ(texts(*form, "RH"),
                  (QStringList{QStringLiteral("5"), QStringLiteral("15"), QStringLiteral("5")}));
    }
}

TEST_F(PropertiesFixture, ValidationMessagesInOrder) {
    const struct {
        const char* name;
        std::function<void(TFormFilmProperties&)> change;
        const char* message; // empty: accepted
    } cases[] = {
        {"no curve visible",
         [](TFormFilmProperties& f) {
             for (const char* box :
                  {"chxTempVisible", "chxDewVisible", "chxWCVisible", "chxRHVisible"})
                 f.Control<QCheckBox>(box)->setChecked(false);
         },
         "At least one Curve must be Visible"},
        {"x maximum 0.1 cm above the film",
         [](TFormFilmProperties& f) {
             // The comma is read as a decimal point even under the C locale. The film is 20 cm
             // thick, so 20.1 lies just within the tolerance and 20.2 in the next case lies beyond
             // it.
             f.Control<QLineEdit>("tedXMax")->setText(QStringLiteral("20,1"));
         },
         ""},
        {"x maximum further above",
         [](TFormFilmProperties& f) {
             f.Control<QLineEdit>("tedXMax")->setText(QStringLiteral("20.2"));
         },
         "Invalid Input at X-Scale"},
        {"x increment 0",
         [](TFormFilmProperties& f) {
             f.Control<QLineEdit>("tedXIncr")->setText(QStringLiteral("0"));
         },
         "Invalid Input at X-Scale"},
        {"negative temperature",
         [](TFormFilmProperties& f) {
             f.Control<QLineEdit>("tedTempMin")->setText(QStringLiteral("-20"));
         },
         ""},
        {"temperature maximum equal to minimum",
         [](TFormFilmProperties& f) {
             // The default minimum is -10, so this makes a range of zero width.
             f.Control<QLineEdit>("tedTempMax")->setText(QStringLiteral("-10"));
         },
         "Invalid Input at Scale Temperature"},
        {"humidity unreadable",
         [](TFormFilmProperties& f) {
             // An exponent without digits is not a number; the text has to be refused and not read
             // as 1.
             f.Control<QLineEdit>("tedRHIncr")->setText(QStringLiteral("1E"));
         },
         "Invalid Input at Scale Humidity"},
        {"font size not whole",
         [](TFormFilmProperties& f) {
             f.Control<QLineEdit>("tedFontSize")->setText(QStringLiteral("7.5"));
         },
         "Invalid Input at Font Size"},
        {"width empty", [](TFormFilmProperties& f) { f.Control<QLineEdit>("tedWidth")->clear(); },
         "Invalid Input at Width"},
        {"height too large",
         [](TFormFilmProperties& f) {
             f.Control<QLineEdit>("tedHeight")->setText(QStringLiteral("9000"));
         },
         "Invalid Input at Height"},
    };
    for (const auto& c : cases) {
        // A new dialog for each case, so one case's bad input can't affect the next. The canvas
        // stays as it was, because the cases validate and don't apply.
        auto form = open();
        form->Control<QCheckBox>("chxXAutoScale")->setChecked(false);
        messages.clear();
        c.change(*form);
        const bool valid = form->ValidateProperties();
        EXPECT_EQ(valid, *c.message == 0) << c.name;
        // value(0) gives an empty string when there are no messages, so one comparison serves both
        // accepted and refused input. For refused input it is the first message that counts.
        EXPECT_EQ(messages.value(0), QString::fromUtf8(c.message)) << c.name;
    }
}

TEST_F(PropertiesFixture, LayerThicknessTakesTheIncrementGridAway) {
    auto form = open();
    auto* thickness = form->Control<QCheckBox>("chxLayerDim");
    auto* increment = form->Control<QCheckBox>("chxIncr");
    thickness->setChecked(false);
    // setChecked() changes the box without emitting clicked, so the enabling logic is called by
    // hand to match the new state.
    form->AktEnableClick();
    increment->setChecked(true);
    // Turns the thickness on, which must both clear the increment grid and lock its box.
    thickness->click();
    EXPECT_FALSE(increment->isChecked());
    EXPECT_FALSE(increment->isEnabled());
    thickness->click();
    EXPECT_TRUE(increment->isEnabled());
    // Turning the thickness off unlocks the box but doesn't bring back the earlier tick.
    EXPECT_FALSE(increment->isChecked());

    canvas = brickCanvas(false);
    // Without layer data the mass-percent choice can't be selected.
    EXPECT_FALSE(open()->Control<QRadioButton>("rdbMasspercent")->isEnabled());
}

TEST_F(PropertiesFixture, ApplyOkAndCancel) {
    auto form = open();
    form->Control<QRadioButton>("rdbIP")->click();
    form->Control<QLineEdit>("edtTitle")->setText(QStringLiteral("North wall"));
    // Turned off so that the increment typed next is the one that applies, in place of an
    // automatic scale.
    form->Control<QCheckBox>("chxTempAutoScale")->setChecked(false);
    form->Control<QLineEdit>("tedTempIncr")->setText(QStringLiteral("1,5"));
    form->Control<QLineEdit>("tedWidth")->setText(QStringLiteral("500"));
    form->Control<QCheckBox>("chxElements")->setChecked(false);
    form->btnApplyClick();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u' ').toStdString();
    EXPECT_EQ(canvas->Title, QStringLiteral("North wall"));
    EXPECT_EQ(canvas->HeatGraph->LeftAxis->Increment, 1.5);
    EXPECT_NEAR(canvas->XAxis.Maximum, 7.874, 1e-9); // the x scale in inches
    EXPECT_FALSE(canvas->HeatGraph->LeftAxis->Automatic);
    EXPECT_FALSE(canvas->SIUnits());
    EXPECT_EQ(canvas->Width(), 500);
    // With the elements box cleared, the picture grid is the one flag left.
    EXPECT_EQ(canvas->GridFlags, kGridPicture);

    // Cancel keeps what Apply applied; OK with invalid input keeps the dialog and the canvas.
    form->Control<QLineEdit>("edtTitle")->setText(QStringLiteral("South wall"));
    form->reject();
    EXPECT_EQ(canvas->Title, QStringLiteral("North wall"));
    auto again = open();
    again->Control<QLineEdit>("edtTitle")->setText(QStringLiteral("East wall"));
    // One invalid field has to hold back the valid title as well.
    again->Control<QLineEdit>("tedHeight")->setText(QStringLiteral("0"));
    // Shown first, because visibility is how the test tells a refused OK from one that closed the
    // dialog.
    again->show();
    again->accept();
    EXPECT_TRUE(again->isVisible());
    EXPECT_EQ(canvas->Title, QStringLiteral("North wall"));
    again->Control<QLineEdit>("tedHeight")->setText(QStringLiteral("300"));
    // The title typed before the refusal is still in its field, so correcting the height lets both
    // through.
    again->accept();
    EXPECT_FALSE(again->isVisible());
    EXPECT_EQ(canvas->Title, QStringLiteral("East wall"));
    EXPECT_EQ(canvas->Height(), 300);
}
