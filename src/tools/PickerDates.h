#pragma once

#include <QDate>
#include <QTime>

class QDateTimeEdit;
class QDateEdit;
class QTimeEdit;
class QWidget;

namespace kinetra {

// Film dates (days since 1899-12-30) split for a date picker and a time picker, to the minute,
// and joined again. PickerDate reads the parts as UserFilmDate does; 0 (no date) for a day the
// film calendar does not have, which pickers that keep off leap days never hold.
QDate PickerDay(double date);
QTime PickerTime(double date);
double PickerDate(QDate day, QTime time);

// Makes `edit` refuse 29 February, which the film calendar does not have: a 29 February typed or
// picked in its calendar goes back to the day it held before (forward to 1 March when that day is
// out of its range), as an impossible date would.
void KeepOffLeapDays(QDateTimeEdit& edit);

// The date and time pickers of the film tools' dialogs (Jump To, Mean Up To, AVI), made alike so
// that a date is typed the same way in each: TFormJump::PickerFormat, a calendar to pop up, the
// days from `first` to `last` (film dates) and `date` shown, 29 February kept off; the time to the
// minute.
QDateEdit* NewDatePicker(QWidget* parent, const char* name, double first, double last, double date);
QTimeEdit* NewTimePicker(QWidget* parent, const char* name, double date);

} // namespace kinetra
