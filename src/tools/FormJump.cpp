/*
 * Shows a small fixed-size dialog with a date picker and a time picker, and turns the way it was
 * closed into a single date number. AskFilmDate builds the form, runs it modally and hands the
 * code returned by exec to ChosenDate. OK and Cancel use the standard dialog codes, while the
 * third button closes with kEndOfFilm.
 */
#include "tools/FormJump.h"

#include "common/FilmDisplay.h"
#include "common/TAVOTranslator.h"
#include "picture/FilmTimeTools.h"
#include "tools/PickerDates.h"

#include <QDateEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimeEdit>

namespace kinetra {

namespace {

QPushButton* button(QWidget* parent, const char* name, const QString& caption, int x, int width) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, 44, width, 25);
    return b;
}

} // namespace

// A run of y of whatever length becomes exactly four, and every m in either case becomes M,
// because a lower-case m means minutes in a Qt pattern. For example, dd.mm.yy has become
// dd.MM.yyyy by the time WindowsToQtDatePattern gets it.
QString TFormJump::PickerFormat() {
    QString format = FilmDateFormat(true);
    static const QRegularExpression kYear(QStringLiteral("y+"));
    format.replace(kYear, QStringLiteral("yyyy"));
    format.replace(QStringLiteral("mm"), QStringLiteral("MM"), Qt::CaseInsensitive);
    format.replace(QStringLiteral("m"), QStringLiteral("M"), Qt::CaseInsensitive);
    return WindowsToQtDatePattern(format);
}

TFormJump::TFormJump(const QString& title, double endDate, double minDate, double currentDate,
                     QWidget* parent)
    : QDialog(parent, Qt::Tool) {
    setObjectName(QStringLiteral("TFormJump"));
    setWindowTitle(title);
    setFixedSize(244, 75);
    m_dtpDate = NewDatePicker(this, "dtpDate", minDate, endDate + 1, currentDate);
    m_dtpDate->setGeometry(8, 8, 110, 24);
    m_dtpTime = NewTimePicker(this, "dtpTime", currentDate);
    m_dtpTime->setGeometry(126, 8, 110, 24);

    QPushButton* ok = button(this, "btnOK", QStringLiteral("OK"), 8, 56);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(button(this, "btnCancel", QStringLiteral("Cancel"), 68, 56), &QPushButton::clicked,
            this, &QDialog::reject);
    m_btnEnd = button(this, "BtnEnd", QStringLiteral("...End of Film"), 128, 108);
    connect(m_btnEnd, &QPushButton::clicked, this, [this] { done(kEndOfFilm); });
    auto* translator = new TTAVOTranslator(this);
    translator->setRegPath(QStringLiteral("Tavo-Software\\Kinetra"));
    translator->setRegKey(QStringLiteral("LanFile"));
    translator->ownerCreated();
}

double TFormJump::PickedDate() const {
    return PickerDate(m_dtpDate->date(), m_dtpTime->time());
}

// Cancel and closing the window both end in 0, so a caller has to treat 0 as "nothing chosen" and
// not as a date.
double TFormJump::ChosenDate(int result) const {
    if (result == QDialog::Accepted)
        return PickedDate();
    if (result == kEndOfFilm)
        return EndOfFilmDate;
    return 0;
}

double AskFilmDate(QWidget* parent, const QString& title, double endDate, double minDate,
                   double currentDate) {
    TFormJump form(title, endDate, minDate, currentDate, parent);
    return form.ChosenDate(form.exec());
}

} // namespace kinetra
