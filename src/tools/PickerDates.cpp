#include "tools/PickerDates.h"

#include "common/FilmCalendar.h"
#include "tools/FormJump.h"

#include <QDateEdit>
#include <QTimeEdit>

#include <cmath>

namespace kinetra {

QDate PickerDay(double date) {
    const DateParts p = DecodeDate(std::floor(date));
    return QDate(p.year, p.month, p.day);
}

QTime PickerTime(double date) {
    const DateParts p = DecodeDate(date);
    return QTime(p.hour, p.minute);
}

double PickerDate(QDate day, QTime time) {
    DateParts p;
    p.year = day.year();
    p.month = day.month();
    p.day = day.day();
    p.hour = time.hour();
    p.minute = time.minute();
    return EncodeDate(p);
}

QDateEdit* NewDatePicker(QWidget* parent, const char* name, bool absoluteYears, double first,
                         double last, double date) {
    auto* picker = new QDateEdit(parent);
    picker->setObjectName(QString::fromLatin1(name));
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(TFormJump::PickerFormat(absoluteYears));
    picker->setDateRange(PickerDay(first), PickerDay(last));
    picker->setDate(PickerDay(date));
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
