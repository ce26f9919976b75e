#include "tools/PickerDates.h"

#include "common/FilmCalendar.h"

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

} // namespace kinetra
