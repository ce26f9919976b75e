#pragma once

#include <QDialog>

class QDateEdit;
class QPushButton;
class QTimeEdit;

namespace kinetra {

// The date dialog of "Jump To" and "Mean Up To": a date picker limited to the film's days, a
// time picker, OK, Cancel and "...End of Film". Dates are days since 1899-12-30 as shown.
class TFormJump : public QDialog {
    Q_OBJECT
public:
    // The pickers start at `currentDate`; days from Trunc(minDate) to endDate + 1 can be picked.
    TFormJump(const QString& title, double endDate, double minDate, double currentDate,
              QWidget* parent = nullptr);

    // The date of a closed dialog by its result: the picked day and time for OK, EndOfFilmDate
    // for "...End of Film", 0 otherwise.
    double ChosenDate(int result) const;
    // The picked day and time.
    double PickedDate() const;

    QDateEdit* DatePicker() const { return m_dtpDate; }
    QTimeEdit* TimePicker() const { return m_dtpTime; }
    QPushButton* EndButton() const { return m_btnEnd; }

    // The date picker's format: the locale's short date with every "m" a month code and a
    // four-digit year, so that no year is misread.
    static QString PickerFormat();

    // Result of "...End of Film".
    static constexpr int kEndOfFilm = 2;

private:
    QDateEdit* m_dtpDate = nullptr;
    QTimeEdit* m_dtpTime = nullptr;
    QPushButton* m_btnEnd = nullptr;
};

// Shows the dialog modally and returns its ChosenDate.
double AskFilmDate(QWidget* parent, const QString& title, double endDate, double minDate,
                   double currentDate);

} // namespace kinetra
