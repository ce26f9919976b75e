/*
 * Drives the two AVI export dialogs without showing them, through their pickers, fields and
 * buttons, and compares the options they hand back. The export dialog is built from the film's
 * start, its end and the current step; its answer joins each date picker with its time picker and
 * depends on the dialog result passed in. Typed input goes through key events, so the widgets' own
 * handling of each keystroke takes part. The compression dialog is checked against the encoders
 * found on the machine, of which just Motion JPEG is required.
 */
#include "tools/FormAviExport.h"
#include "tools/FormAviCompression.h"

#include "common/FilmCalendar.h"
#include "platform/AviWriter.h"
#include "tools/TAVOEdit.h"

#include "QtPrinters.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QTimeEdit>
#include <QToolButton>

#include <QPushButton>

#include <gtest/gtest.h>

using namespace kinetra;

namespace {

double date(int year, int month, int day, int hour = 0, int minute = 0) {
    DateParts p;
    p.year = year;
    p.month = month;
    p.day = day;
    p.hour = hour;
    p.minute = minute;
    return EncodeDate(p);
}

// Replaces the field's text by typing: select all, then the digits.
void typeInto(TTAVOEdit& edit, const QString& digits) {
    // The old text is erased by a Backspace key event, so the field is empty when the first digit
    // arrives. Setting the text directly would go round the key handling that the tests are about.
    edit.selectAll();
    QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(&edit, &erase);
    for (const QChar digit : digits) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_0 + digit.digitValue(), Qt::NoModifier,
                      QString(digit));
        QApplication::sendEvent(&edit, &key);
    }
}

// Types digits into the picker's selected section, as keys.
void typeDigits(QDateEdit& picker, const QString& digits) {
    // Nothing is erased here: the caller selects a section first, and the first digit then
    // replaces what is selected.
    for (const QChar digit : digits) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_0 + digit.digitValue(), Qt::NoModifier,
                      QString(digit));
        QApplication::sendEvent(&picker, &key);
    }
}

} // namespace

TEST(FormAviExport, PickersSpanTheFilmFromTheCurrentStepToTheEnd) {
    // The arguments are the film's start, its end and the current step. The start pickers take the
    // current step, while the film's start serves as the lower limit.
    TFormAviExport form(date(2001, 1, 1), date(2001, 3, 10, 18), date(2001, 2, 3, 17, 45));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Avi Export Options"));
    EXPECT_EQ(form.StartDatePicker()->date(), QDate(2001, 2, 3));
    EXPECT_EQ(form.StartTimePicker()->time(), QTime(17, 45));
    EXPECT_EQ(form.StartDatePicker()->minimumDate(), QDate(2001, 1, 1));
    EXPECT_EQ(form.EndDatePicker()->date(), QDate(2001, 3, 10));
    EXPECT_EQ(form.EndTimePicker()->time(), QTime(18, 0));
    // Both ends span the whole film, as the Jump dialog's picker does (#30).
    EXPECT_EQ(form.EndDatePicker()->minimumDate(), QDate(2001, 1, 1));
    // The upper limit lies a day after the film's last date: the film ends on 10 March at 18:00
    // and the picker goes up to 11 March.
    EXPECT_EQ(form.EndDatePicker()->maximumDate(), QDate(2001, 3, 11));
    form.StartDatePicker()->setDate(QDate(2001, 2, 20));
    form.EndDatePicker()->setDate(QDate(2001, 3, 1));

    const TAviOptions options = form.Options(QDialog::Accepted);
    EXPECT_TRUE(options.Ok);
    // Changing the date leaves the time picker alone, so 20 February is joined with the 17:45 of
    // the current step.
    EXPECT_DOUBLE_EQ(options.Start, date(2001, 2, 20, 17, 45));
    EXPECT_DOUBLE_EQ(options.End, date(2001, 3, 1, 18));
    EXPECT_EQ(options.Step, 1);
    EXPECT_EQ(options.FramesPerSecond, 20);
    EXPECT_FALSE(options.ShowCompressOptions);
    // The same fields give Ok = false once the result is Rejected, so callers have to look at Ok
    // before using the rest.
    EXPECT_FALSE(form.Options(QDialog::Rejected).Ok);
}

// #30: dates are typed as in the Jump dialog, digit by digit, also through dates before the
// other end; OK refuses an end before the start and says so.
TEST(FormAviExport, DatesAreTypedAndOkWantsTheEndAfterTheStart) {
    TFormAviExport form(date(2001, 1, 1), date(2001, 3, 10, 18), date(2001, 1, 1));
    QDateEdit& start = *form.StartDatePicker();
    QDateEdit& end = *form.EndDatePicker();
    // With the day section selected, typing "28" replaces the day and leaves month and year as
    // they are.
    for (QDateEdit* picker : {&start, &end}) {
        picker->setCurrentSection(QDateTimeEdit::DaySection);
        picker->setSelectedSection(QDateTimeEdit::DaySection);
    }
    end.setDate(QDate(2001, 1, 20));
    // 28 January lies after the end set just above. The picker has to accept it, because the order
    // of the two dates is judged when OK is pressed and not while typing.
    typeDigits(start, QStringLiteral("28"));
    EXPECT_EQ(start.date(), QDate(2001, 1, 28));
    EXPECT_EQ(end.date(), QDate(2001, 1, 20)); // the end keeps what it had
    auto* ok = form.findChild<QPushButton*>(QStringLiteral("btnOK"));
    ok->click();
    EXPECT_FALSE(form.OrderMessage()->isHidden());
    // A dialog that was not accepted has result 0, so this shows that the click did not close it
    // with success.
    EXPECT_EQ(form.result(), 0);
    end.setSelectedSection(QDateTimeEdit::DaySection);
    typeDigits(end, QStringLiteral("30"));
    // The end is now 30 January, after the start on 28 January, so the same button accepts.
    EXPECT_EQ(end.date(), QDate(2001, 1, 30));
    ok->click();
    EXPECT_EQ(form.result(), int(QDialog::Accepted));
    // The time stays the film end's.
    EXPECT_DOUBLE_EQ(form.Options(form.result()).End, date(2001, 1, 30, 18));
}

TEST(FormAviExport, ZeroBecomesOneAndEmptyFieldsTakeTheirDefaults) {
    TFormAviExport form(date(2001, 1, 1), date(2001, 2, 1), date(2001, 1, 1));
    // The correction happens in the field during typing, before any options are read: the text
    // itself turns from 0 to 1.
    typeInto(*form.StepEdit(), QStringLiteral("0"));
    EXPECT_EQ(form.StepEdit()->text(), QStringLiteral("1"));
    typeInto(*form.RateEdit(), QStringLiteral("0"));
    EXPECT_EQ(form.RateEdit()->text(), QStringLiteral("1"));
    // The down arrow stops at 1 the same way.
    auto* down =
        form.findChild<QWidget*>(QStringLiteral("UpDown1"))->findChildren<QToolButton*>()[1];
    // Of the two buttons in UpDown1, index 1 counts down and index 0 counts up. From 1 the first
    // click changes nothing and the second one gives 2, which is the step read below.
    down->click();
    EXPECT_EQ(form.StepEdit()->text(), QStringLiteral("1"));
    form.findChild<QWidget*>(QStringLiteral("UpDown1"))->findChildren<QToolButton*>()[0]->click();
    EXPECT_EQ(form.StepEdit()->text(), QStringLiteral("2"));
    typeInto(*form.RateEdit(), QStringLiteral("25"));
    form.CompressOptionsBox()->setChecked(true);
    TAviOptions options = form.Options(QDialog::Accepted);
    EXPECT_EQ(options.Step, 2);
    EXPECT_EQ(options.FramesPerSecond, 25);
    EXPECT_TRUE(options.ShowCompressOptions);

    // An empty field is not treated like a zero: a rate typed as 0 became 1, but an empty rate
    // gives 20 when the options are read. The fields may stay empty until then.
    form.StepEdit()->clear();
    form.RateEdit()->clear();
    options = form.Options(QDialog::Accepted);
    EXPECT_EQ(options.Step, 1);
    EXPECT_EQ(options.FramesPerSecond, 20);
}

TEST(FormAviCompression, OffersTheEncodersFoundWithMotionJpegFirst) {
    // The preferred encoder is a name that cannot be found, which forces the fallback checked
    // below.
    TFormAviCompression form(QStringLiteral("no-such-encoder"));
    const std::vector<TAviEncoder> encoders = AviEncoders();
    ASSERT_FALSE(encoders.empty());
    EXPECT_EQ(encoders.front().Name, QStringLiteral("mjpeg"));
    for (const TAviEncoder& encoder : encoders)
        ASSERT_NE(form.Choice(encoder.Name), nullptr) << encoder.Name.toStdString();
    // An encoder not offered falls back to the default.
    EXPECT_TRUE(form.Choice(QStringLiteral("mjpeg"))->isChecked());
    // Cinepak is present on some machines and not on others, so these checks run only when the
    // dialog offers it.
    if (QRadioButton* cinepak = form.Choice(QStringLiteral("cinepak"))) {
        EXPECT_TRUE(cinepak->text().contains(QStringLiteral("slow")));
        cinepak->setChecked(true);
        EXPECT_EQ(form.ChosenEncoder(QDialog::Accepted), QStringLiteral("cinepak"));
    }
    // An empty name tells the caller that no encoder was chosen, whichever button is checked.
    EXPECT_TRUE(form.ChosenEncoder(QDialog::Rejected).isEmpty());
}
