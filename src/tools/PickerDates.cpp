/*
 * Translates between film dates, counted in days, and the dates and times of Qt's edit fields. It
 * also builds such fields, filled through PickerDay and PickerTime. Date fields then come under
 * KeepOffLeapDays, which moves them off days the film calendar lacks.
 */
#include "tools/PickerDates.h"

#include "common/FilmCalendar.h"
#include "tools/FormJump.h"

#include <QDateEdit>
#include <QTimeEdit>

#include <QDateTimeEdit>

#include <cmath>
#include <memory>

namespace kinetra {

namespace {

bool isFilmDay(QDate day) {
    return IsFilmCalendarDay(day.year(), day.month(), day.day());
}

} // namespace

QDate PickerDay(double date) {
    const DateParts p = DecodeDate(std::floor(date));
    return QDate(p.year, p.month, p.day);
}

QTime PickerTime(double date) {
    const DateParts p = DecodeDate(date);
    return QTime(p.hour, p.minute);
}

// A day or time that UserFilmDate refuses gives 0, and the reason is discarded.
double PickerDate(QDate day, QTime time) {
    QString refused;
    return UserFilmDate(day.year(), day.month(), day.day(), time.hour(), time.minute(), refused)
        .value_or(0);
}

void KeepOffLeapDays(QDateTimeEdit& edit) {
    auto held = std::make_shared<QDate>(edit.date());
    QObject::connect(&edit, &QDateTimeEdit::dateChanged, &edit, [&edit, held](QDate day) {
        if (isFilmDay(day)) {
            *held = day;
            return;
        }
        const QDate back = *held;
        const bool canGoBack =
            isFilmDay(back) && back >= edit.minimumDate() && back <= edit.maximumDate();
        // Setting the date runs this handler again, now with a film day, which it remembers. A
        // step from 28 to 29 February returns to the 28th; if the remembered day lies outside the
        // range, the field goes on to 1 March.
        edit.setDate(canGoBack ? back : day.addDays(1));
    });
    // A range that begins on 29 February starts the field there.
    if (!isFilmDay(edit.date()))
        edit.setDate(edit.date().addDays(1));
}

QDateEdit* NewDatePicker(QWidget* parent, const char* name, double first, double last,
                         double date) {
    auto* picker = new QDateEdit(parent);
    picker->setObjectName(QString::fromLatin1(name));
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(TFormJump::PickerFormat());
    picker->setDateRange(PickerDay(first), PickerDay(last));
    picker->setDate(PickerDay(date));
    // Comes last because it remembers the date now in the field as the first one to return to.
    KeepOffLeapDays(*picker);
    return picker;
}

QTimeEdit* NewTimePicker(QWidget* parent, const char* name, double date) {
    auto* picker = new QTimeEdit(parent);
    picker->setObjectName(QString::fromLatin1(name));
    picker->setDisplayFormat(QStringLiteral("HH:mm"));
    picker->setTime(PickerTime(date));
    return picker;
}

} // namespace kinetra
