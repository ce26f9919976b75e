#include "tools/FormJump.h"

#include "common/FilmCalendar.h"
#include "common/FilmDisplay.h"
#include "common/TAVOTranslator.h"
#include "picture/FilmTimeTools.h"

#include <QDateEdit>
#include <QPushButton>
#include <QTimeEdit>

#include <cmath>

namespace kinetra {

namespace {

QDate dayOf(double date) {
    const DateParts p = DecodeDate(std::floor(date));
    return QDate(p.year, p.month, p.day);
}

QTime timeOf(double date) {
    const DateParts p = DecodeDate(date);
    return QTime(p.hour, p.minute);
}

double dateOf(QDate day, QTime time) {
    DateParts p;
    p.year = day.year();
    p.month = day.month();
    p.day = day.day();
    p.hour = time.hour();
    p.minute = time.minute();
    return EncodeDate(p);
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, int x, int width) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, 44, width, 25);
    return b;
}

} // namespace

QString TFormJump::PickerFormat(bool absoluteYears) {
    QString format = FilmDateFormat(absoluteYears);
    format.replace(QStringLiteral("mm"), QStringLiteral("MM"), Qt::CaseInsensitive);
    format.replace(QStringLiteral("m"), QStringLiteral("M"), Qt::CaseInsensitive);
    return WindowsToQtDatePattern(format);
}

TFormJump::TFormJump(const QString& title, bool absoluteYears, double endDate, double minDate,
                     double currentDate, QWidget* parent)
    : QDialog(parent, Qt::Tool) {
    setObjectName(QStringLiteral("TFormJump"));
    setWindowTitle(title);
    setFixedSize(244, 75);
    m_dtpDate = new QDateEdit(this);
    m_dtpDate->setObjectName(QStringLiteral("dtpDate"));
    m_dtpDate->setGeometry(8, 8, 110, 24);
    m_dtpDate->setCalendarPopup(true);
    m_dtpDate->setDisplayFormat(PickerFormat(absoluteYears));
    m_dtpDate->setDateRange(dayOf(minDate), dayOf(endDate + 1));
    m_dtpDate->setDate(dayOf(currentDate));
    m_dtpTime = new QTimeEdit(this);
    m_dtpTime->setObjectName(QStringLiteral("dtpTime"));
    m_dtpTime->setGeometry(126, 8, 110, 24);
    m_dtpTime->setDisplayFormat(QStringLiteral("HH:mm"));
    m_dtpTime->setTime(timeOf(currentDate));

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
    return dateOf(m_dtpDate->date(), m_dtpTime->time());
}

double TFormJump::ChosenDate(int result) const {
    if (result == QDialog::Accepted)
        return PickedDate();
    if (result == kEndOfFilm)
        return EndOfFilmDate;
    return 0;
}

double AskFilmDate(QWidget* parent, const QString& title, bool absoluteYears, double endDate,
                   double minDate, double currentDate) {
    TFormJump form(title, absoluteYears, endDate, minDate, currentDate, parent);
    return form.ChosenDate(form.exec());
}

} // namespace kinetra
