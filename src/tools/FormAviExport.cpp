/*
 * Asks for the period, step, frame rate and encoder choice of an AVI export. The constructor lays
 * out the fields and sets their starting values; from then on the widgets hold the state, and
 * Options reads them anew on each call. The OK handler uses Options itself to compare the two
 * dates before it accepts, so the check and the result go through the same conversion.
 * AskAviOptions runs the dialog and reads the options while it still exists.
 */
#include "tools/FormAviExport.h"

#include "common/NumberFormat.h"
#include "common/TAVOTranslator.h"
#include "tools/PickerDates.h"
#include "tools/TAVOEdit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace kinetra {

namespace {

constexpr int kArrowMinimum = 0;
constexpr int kArrowMaximum = 100;
// Applied to the rate when the options are read; the arrows have their own, lower limit.
constexpr int kMaxFramesPerSecond = 1000;

void label(QWidget* parent, const char* name, const QString& caption, int x, int y) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(x, y, 120, 22);
}

// Trunc of the field's number; `fallback` for an empty, unreadable or zero field.
int wholeNumber(const TTAVOEdit& field, int fallback, int maximum) {
    // Text that is no number counts as 0 and so ends at the fallback; a parsed 2.9 gives 2.
    const double value = std::trunc(ParseNumber(field.text()).value_or(0));
    // Negated so that a NaN, which fails the comparison, takes the fallback as well.
    if (!(value >= 1))
        return fallback;
    // Limited while still a double: converting a number beyond the int range, such as 5e9, is
    // undefined.
    return int(std::min(value, double(maximum)));
}

} // namespace

// Builds an integer field and its pair of arrows at height y. The field is the context object of
// the change and arrow handlers, so these connections end with it.
TTAVOEdit* TFormAviExport::numberField(const char* name, const char* upDownName,
                                       const QString& text, int y) {
    auto* field = new TTAVOEdit(this);
    field->setObjectName(QString::fromLatin1(name));
    field->SetEditType(etInteger);
    field->setGeometry(130, y, 40, 22);
    field->setText(text);
    // Replaces "0" only when it is the whole text, so 10 stays as it is; the "1" set here does not
    // meet the condition again.
    connect(field, &TTAVOEdit::OnChange, field, [field](const QString& value) {
        if (value == u"0")
            field->setText(QStringLiteral("1"));
    });
    // The up-down arrows step the field's number within their range.
    auto* upDown = new QWidget(this);
    upDown->setObjectName(QString::fromLatin1(upDownName));
    upDown->setGeometry(170, y, 16, 22);
    for (const int direction : {1, -1}) {
        auto* arrow = new QToolButton(upDown);
        arrow->setArrowType(direction > 0 ? Qt::UpArrow : Qt::DownArrow);
        arrow->setGeometry(0, direction > 0 ? 0 : 11, 16, 11);
        arrow->setAutoRepeat(true);
        connect(arrow, &QToolButton::clicked, field, [field, direction] {
            const double value = std::trunc(ParseNumber(field->text()).value_or(0));
            // The inner clamp brings the number near the range before the int conversion and
            // leaves room for one step: 5000 becomes 101, and the down arrow gives 100. The outer
            // clamp holds a step past either end, such as 100 + 1, within 0 to 100.
            const int next = std::clamp(int(std::clamp(value, -1.0, 101.0)) + direction,
                                        kArrowMinimum, kArrowMaximum);
            field->setText(QString::number(next));
        });
    }
    return field;
}

TFormAviExport::TFormAviExport(double filmStart, double filmEnd, double current, QWidget* parent)
    : QDialog(parent, Qt::Tool) {
    setObjectName(QStringLiteral("TFormAviExport"));
    setWindowTitle(QStringLiteral("Avi Export Options"));
    setFixedSize(308, 189);
    // The pickers of the Jump dialog, each over the whole film: a date typed digit by digit
    // passes through dates the other end would refuse, so the order is checked on OK.
    label(this, "Label5", QStringLiteral("Start of Avi-Film:"), 8, 8);
    m_dtpSDate = NewDatePicker(this, "dtpSDate", filmStart, filmEnd + 1, current);
    m_dtpSDate->setGeometry(120, 8, 110, 22);
    m_dtpSTime = NewTimePicker(this, "dtpSTime", current);
    m_dtpSTime->setGeometry(234, 8, 66, 22);
    label(this, "Label1", QStringLiteral("End of Avi-Film:"), 8, 36);
    m_dtpDate = NewDatePicker(this, "dtpDate", filmStart, filmEnd + 1, filmEnd);
    m_dtpDate->setGeometry(120, 36, 110, 22);
    m_dtpTime = NewTimePicker(this, "dtpTime", filmEnd);
    m_dtpTime->setGeometry(234, 36, 66, 22);
    m_lblOrder = new QLabel(QStringLiteral("The end must come after the start."), this);
    m_lblOrder->setObjectName(QStringLiteral("lblOrder"));
    m_lblOrder->setGeometry(8, 142, 292, 18);
    m_lblOrder->setStyleSheet(QStringLiteral("color: #c02020"));
    m_lblOrder->setVisible(false);

    label(this, "Label3", QStringLiteral("Export every"), 8, 68);
    m_tedStep = numberField("tedStep", "UpDown1", QStringLiteral("1"), 68);
    auto* picture = new QLabel(QStringLiteral("Picture"), this);
    picture->setObjectName(QStringLiteral("Label4"));
    picture->setGeometry(192, 68, 96, 22);
    label(this, "Label2", QStringLiteral("Frames per second"), 8, 96);
    m_tedFPS = numberField("tedFPS", "UpDown2", QStringLiteral("20"), 96);

    m_chxCompressOptions = new QCheckBox(QStringLiteral("Show Compress Options"), this);
    m_chxCompressOptions->setObjectName(QStringLiteral("chxCompressOptions"));
    m_chxCompressOptions->setGeometry(8, 120, 280, 20);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setGeometry(142, 160, 75, 25);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] {
        // A period that ends before it starts writes no video: said here, not found out later.
        const TAviOptions chosen = Options(QDialog::Accepted);
        // Set on every OK, so an earlier message goes away once the order is right. The comparison
        // is strict: an end equal to the start is refused as well.
        m_lblOrder->setVisible(!(chosen.End > chosen.Start));
        if (chosen.End > chosen.Start)
            accept();
    });
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setGeometry(225, 160, 75, 25);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* translator = new TTAVOTranslator(this);
    translator->setRegPath(QStringLiteral("ORB-Software\\TAVO"));
    translator->setRegKey(QStringLiteral("Translation"));
    translator->ownerCreated();
}

TAviOptions TFormAviExport::Options(int result) const {
    TAviOptions options;
    // The other fields are filled after a cancel too, so a caller has to look at Ok before using
    // them.
    options.Ok = result == QDialog::Accepted;
    options.Start = PickerDate(m_dtpSDate->date(), m_dtpSTime->time());
    options.End = PickerDate(m_dtpDate->date(), m_dtpTime->time());
    options.Step = wholeNumber(*m_tedStep, 1, 1 << 30);
    // An empty field gives 20, the number the constructor shows; 5000 gives 1000.
    options.FramesPerSecond = wholeNumber(*m_tedFPS, 20, kMaxFramesPerSecond);
    options.ShowCompressOptions = m_chxCompressOptions->isChecked();
    return options;
}

TAviOptions AskAviOptions(QWidget* parent, double filmStart, double filmEnd, double current) {
    TFormAviExport form(filmStart, filmEnd, current, parent);
    return form.Options(form.exec());
}

} // namespace kinetra
