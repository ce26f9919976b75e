#include "tools/FormJump.h"

#include "tools/FormAviExport.h"
#include "tools/FormMouldRisk.h"

#include "common/FilmCalendar.h"
#include "picture/FilmTimeTools.h"

#include "QtPrinters.h"

#include <QDateEdit>
#include <QLocale>
#include <QTimeEdit>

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

} // namespace

TEST(FormJump, PickersStartAtTheCurrentStepWithinTheFilmDays) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    TFormJump form(QStringLiteral("Mean Up To ..."), date(2001, 3, 10, 12), date(2001, 2, 1, 6, 30),
                   date(2001, 2, 3, 17, 45));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Mean Up To ..."));
    EXPECT_EQ(form.DatePicker()->date(), QDate(2001, 2, 3));
    EXPECT_EQ(form.TimePicker()->time(), QTime(17, 45));
    EXPECT_EQ(form.DatePicker()->minimumDate(), QDate(2001, 2, 1));
    EXPECT_EQ(form.DatePicker()->maximumDate(), QDate(2001, 3, 11));
    // Months as month codes; four-digit years even where the locale writes two (#34).
    EXPECT_EQ(TFormJump::PickerFormat(), QStringLiteral("dd/MM/yyyy"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(TFormJump::PickerFormat(), QStringLiteral("M/d/yyyy"));
    QLocale::setDefault(saved);
}

TEST(FormJump, ResultsByButton) {
    TFormJump form(QStringLiteral("Jump To ..."), date(2003, 1, 1), date(2001, 1, 1),
                   date(2001, 1, 1));
    form.DatePicker()->setDate(QDate(2002, 5, 6));
    form.TimePicker()->setTime(QTime(7, 30));
    EXPECT_DOUBLE_EQ(form.ChosenDate(QDialog::Accepted), date(2002, 5, 6, 7, 30));
    EXPECT_EQ(form.ChosenDate(TFormJump::kEndOfFilm), EndOfFilmDate);
    EXPECT_EQ(form.ChosenDate(QDialog::Rejected), 0.0);
}

// The film calendar has no 29 February: no date field of a dialog takes it, whether typed or
// picked, and goes back to the day it held (forward when that is out of range). #29
TEST(FormJump, DateFieldsRefuseTheLeapDay) {
    const double first = date(2004, 1, 1);
    const double last = date(2005, 1, 1);
    TFormJump jump(QStringLiteral("Jump To ..."), last, first, date(2004, 2, 20));
    TFormAviExport avi(first, last, date(2004, 2, 20));
    TFormMouldRisk mould(MouldRiskChoice(), first, last);
    // The ends before the starts: an end is kept at or after its start.
    for (QDateTimeEdit* edit :
         std::initializer_list<QDateTimeEdit*>{jump.DatePicker(), avi.EndDatePicker(),
                                               avi.StartDatePicker(), mould.To(), mould.From()}) {
        SCOPED_TRACE(edit->objectName().toStdString());
        edit->setDate(QDate(2004, 2, 28));
        edit->setDate(QDate(2004, 2, 29));
        EXPECT_EQ(edit->date(), QDate(2004, 2, 28));
        edit->setDate(QDate(2004, 3, 1));
        EXPECT_EQ(edit->date(), QDate(2004, 3, 1));
    }
    jump.TimePicker()->setTime(QTime(6, 0));
    EXPECT_EQ(jump.PickedDate(), date(2004, 3, 1, 6));

    // A film starting on 29 February, with absolute years, starts there in the pickers' range.
    TFormJump leap(QStringLiteral("Jump To ..."), last, date(2004, 2, 29, 6), date(2004, 2, 29, 6));
    EXPECT_EQ(leap.DatePicker()->date(), QDate(2004, 3, 1));
}
