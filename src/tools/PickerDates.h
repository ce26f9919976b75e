#pragma once

#include <QDate>
#include <QTime>

namespace kinetra {

// Film dates (days since 1899-12-30) split for a date picker and a time picker, to the minute,
// and joined again.
QDate PickerDay(double date);
QTime PickerTime(double date);
double PickerDate(QDate day, QTime time);

} // namespace kinetra
