#pragma once

#include <QDate>
#include <QTime>

class QDateEdit;
class QTimeEdit;
class QWidget;

namespace kinetra {

// Film dates (days since 1899-12-30) split for a date picker and a time picker, to the minute,
// and joined again.
QDate PickerDay(double date);
QTime PickerTime(double date);
double PickerDate(QDate day, QTime time);

// The date and time pickers of the film tools' dialogs (Jump To, Mean Up To, AVI), made alike so
// that a date is typed the same way in each: the film's date format, a calendar to pop up, the
// days from `first` to `last` (film dates) and `date` shown; the time to the minute.
QDateEdit* NewDatePicker(QWidget* parent, const char* name, bool absoluteYears, double first,
                         double last, double date);
QTimeEdit* NewTimePicker(QWidget* parent, const char* name, double date);

} // namespace kinetra
