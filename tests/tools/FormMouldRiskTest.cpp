// The mould-risk dialog: what it shows, what it returns, and the choice it remembers.
#include "tools/FormMouldRisk.h"

#include "QtPrinters.h"
#include "common/FilmCalendar.h"
#include "platform/SettingsStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kinetra;

namespace {

// Seconds and milliseconds are zero, so a date built here can equal one read back from an edit
// field that shows no finer unit than minutes.
double date(int year, int month, int day, int hour = 0, int minute = 0) {
    return EncodeDate({year, month, day, hour, minute, 0, 0});
}

const double kFirst = date(2001, 1, 1);
const double kLast = date(2002, 12, 31, 23);

struct FormMouldRiskTest : ::testing::Test {
    // The store's initialiser uses the folder, so the folder must be declared first. gtest builds
    // a new fixture for each test, which therefore starts with empty settings.
    QTemporaryDir dir;
    SettingsStore store{dir.filePath(QStringLiteral("machine.ini")),
                        dir.filePath(QStringLiteral("user.ini"))};
};

// A choice unlike the defaults in every value.
MouldRiskChoice unusualChoice() {
    MouldRiskChoice choice;
    // 0.125 has an exact binary form but needs three decimals: a spin box that rounds to two would
    // change it and break the comparison after the round trip through the dialog.
    choice.Mould = {MouldSensitivity::MediumResistant, MouldSensitivity::VerySensitive, 0.125};
    choice.WholeFilm = false;
    choice.From = date(2001, 10, 1, 6, 30);
    choice.To = date(2002, 3, 31, 18);
    choice.Events = {CourseQuantity::WaterContent, false, 12.5, 72};
    return choice;
}

} // namespace

TEST_F(FormMouldRiskTest, TheChoiceIsRememberedExactly) {
    // With nothing stored yet, loading gives the defaults.
    EXPECT_EQ(LoadMouldRiskChoice(store), MouldRiskChoice());
    const MouldRiskChoice choice = unusualChoice();
    SaveMouldRiskChoice(store, choice);
    EXPECT_EQ(LoadMouldRiskChoice(store), choice);
    // Shown in the dialog and read back unchanged.
    TFormMouldRisk form(choice, kFirst, kLast);
    EXPECT_EQ(form.Choice(), choice);
    EXPECT_EQ(form.SpeedClass()->currentText(), QStringLiteral("medium resistant"));
    EXPECT_EQ(form.Quantity()->currentText(), QStringLiteral("Water Content"));
    EXPECT_EQ(form.Direction()->currentText(), QStringLiteral("below"));
    EXPECT_TRUE(form.From()->isEnabled());
}

TEST_F(FormMouldRiskTest, UnreadableValuesFallBackToTheDefaults) {
    const QString key = QStringLiteral("\\Software\\ORB-Software\\Kinetra\\MouldRisk");
    // Each value is bad in its own way: an unknown class name, a text that can parse as a number
    // yet is no usable factor, a number that stands for no quantity, and a negative duration. One
    // bad value that got through would make the choice differ from the defaults.
    store.writeUserString(key, QStringLiteral("SpeedClass"), QStringLiteral("mouldy"));
    store.writeUserString(key, QStringLiteral("DeclineFactor"), QStringLiteral("nan"));
    store.writeUserInteger(key, QStringLiteral("Quantity"), 7);
    store.writeUserString(key, QStringLiteral("MinimumHours"), QStringLiteral("-5"));
    EXPECT_EQ(LoadMouldRiskChoice(store), MouldRiskChoice());
}

TEST_F(FormMouldRiskTest, DatesStayWithinTheFilmAndInOrder) {
    MouldRiskChoice choice = unusualChoice();
    choice.From = date(1999, 1, 1);
    choice.To = date(2005, 1, 1);
    TFormMouldRisk form(choice, kFirst, kLast);
    EXPECT_EQ(form.Choice().From, kFirst);
    EXPECT_EQ(form.Choice().To, kLast);
    // The end follows a start moved after it.
    form.From()->setDateTime(QDateTime(QDate(2002, 6, 1), QTime(12, 0), Qt::UTC));
    // This end lies before the new start of 1 June 12:00, so the choice must return the start as
    // its end. Both times are given in UTC to keep local time and daylight saving from shifting
    // them.
    form.To()->setDateTime(QDateTime(QDate(2002, 1, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(form.Choice().To, date(2002, 6, 1, 12));

    // Without a period the dates are off; the whole film is meant.
    form.Period()->setChecked(false);
    EXPECT_FALSE(form.To()->isEnabled());
    EXPECT_TRUE(form.Choice().WholeFilm);
}

TEST_F(FormMouldRiskTest, AChosenGrowthClassBringsItsDeclineFactor) {
    TFormMouldRisk form(MouldRiskChoice(), kFirst, kLast);
    form.SpeedClass()->setCurrentIndex(0);
    // setCurrentIndex() doesn't emit activated(), which Qt reserves for a user's pick, so the test
    // emits it to trigger the matching decline factor.
    emit form.SpeedClass()->activated(0);
    EXPECT_EQ(form.DeclineFactor()->value(), 0.5);
    // The factor stays editable after the class has proposed 0.5, and editing it changes neither
    // class.
    form.DeclineFactor()->setValue(0.8);
    EXPECT_EQ(form.Choice().Mould.DeclineFactor, 0.8);
    EXPECT_EQ(form.Choice().Mould.SpeedClass, MouldSensitivity::VerySensitive);
    EXPECT_EQ(form.Choice().Mould.MaximumClass, MouldSensitivity::Sensitive);
}

TEST_F(FormMouldRiskTest, OkRemembersTheChoiceAndCancelDoesNot) {
    SaveMouldRiskChoice(store, unusualChoice());
    const auto answer = [](bool ok) {
        // AskMouldRisk() blocks in the dialog's own event loop. The timer queued here fires inside
        // that loop, so answer() must be called before AskMouldRisk().
        QTimer::singleShot(0, [ok] {
            auto* form = qobject_cast<TFormMouldRisk*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            // The dialog opens with the remembered choice.
            EXPECT_EQ(form->Threshold()->value(), 12.5);
            // Both runs edit the fields, so the cancelled one has changes to discard. Its settings
            // stay as they were, which is why the second run opens with 12.5 again.
            form->Threshold()->setValue(90);
            form->MinimumHours()->setValue(6);
            ok ? form->accept() : form->reject();
        });
    };
    answer(false);
    EXPECT_EQ(AskMouldRisk(nullptr, store, {}, kFirst, kLast), std::nullopt);
    EXPECT_EQ(LoadMouldRiskChoice(store), unusualChoice());

    answer(true);
    const std::optional<MouldRiskChoice> chosen = AskMouldRisk(nullptr, store, {}, kFirst, kLast);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->Events.Threshold, 90);
    EXPECT_EQ(chosen->Events.MinimumHours, 6);
    // What the caller receives and what is stored must be the same choice.
    EXPECT_EQ(LoadMouldRiskChoice(store), *chosen);
}
