/*
 * Asks for the settings of a mould risk assessment and remembers them between calls. AskMouldRisk
 * loads the last choice from the settings store, opens the dialog with it, and after OK reads the
 * controls back through Choice, saves them and returns them. Loading checks each stored value by
 * itself, so one bad entry falls back to its default without losing the others. Film dates are
 * turned into UTC date-times for the editors and back into numbers when the choice is read.
 */
#include "tools/FormMouldRisk.h"

#include "common/FilmCalendar.h"
#include "common/NumberFormat.h"
#include "common/PropTrans.h"
#include "common/TAVOTranslator.h"
#include "platform/SettingsStore.h"
#include "tools/FormJump.h"
#include "tools/PickerDates.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace kinetra {

using namespace Qt::StringLiterals;

namespace {

// Loading and saving both use this key; changing it makes the dialog forget the remembered
// settings.
const QString kKey = u"\\Software\\ORB-Software\\Kinetra\\MouldRisk"_s;

// Gives the order of the entries in both class lists. Each entry carries its enum value as item
// data, so the order can change without affecting selection or storage.
constexpr MouldSensitivity kClasses[] = {
    MouldSensitivity::VerySensitive, MouldSensitivity::Sensitive, MouldSensitivity::MediumResistant,
    MouldSensitivity::Resistant};
// The order matters here: loading uses the stored number as an index into this array, while saving
// writes the enum value itself. The two must agree, or another quantity comes back than was saved.
constexpr CourseQuantity kQuantities[] = {
    CourseQuantity::Temperature, CourseQuantity::RelativeHumidity, CourseQuantity::WaterContent};

// Numbers are kept as their shortest exact text, so that a remembered value comes back unchanged.
QString numberText(double value) {
    // Seventeen significant digits are enough to restore any double exactly; 0.1, for instance, is
    // stored as 0.10000000000000001.
    return QString::number(value, 'g', 17);
}

// Gives no value when the entry is missing, is not a number or is not finite, so callers have a
// single case to handle.
std::optional<double> readNumber(const SettingsStore& store, const QString& name) {
    const std::optional<QString> text = store.readUserString(kKey, name);
    if (!text)
        return std::nullopt;
    const std::optional<double> value = ParseNumber(*text);
    return value && std::isfinite(*value) ? value : std::nullopt;
}

// Seconds are dropped, in keeping with the editors, which show hours and minutes only.
QDateTime dateTimeOf(double date) {
    const DateParts p = DecodeDate(date);
    return QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute), Qt::UTC);
}

double dateOf(const QDateTime& value) {
    return PickerDate(value.date(), value.time());
}

QDateTimeEdit* dateEdit(QWidget* parent, const char* name, double firstDate, double lastDate,
                        double value) {
    auto* edit = new QDateTimeEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setTimeSpec(Qt::UTC); // film dates know no daylight saving
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(TFormJump::PickerFormat() + u" HH:mm"_s);
    // The range is set before the value because the editor holds its value within the range in
    // force.
    edit->setDateTimeRange(dateTimeOf(firstDate), dateTimeOf(lastDate));
    // A date remembered from another film may lie outside this one and is moved to the nearer end.
    // std::clamp requires that firstDate is not after lastDate.
    edit->setDateTime(dateTimeOf(std::clamp(value, firstDate, lastDate)));
    KeepOffLeapDays(*edit);
    return edit;
}

// Range and decimals must precede the value, since the box limits and rounds what it is given.
// With Qt's default of two decimals, a decline factor of 0.125 would lose its third digit.
QDoubleSpinBox* numberBox(QWidget* parent, const char* name, double minimum, double maximum,
                          int decimals, double value) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(minimum, maximum);
    box->setDecimals(decimals);
    box->setValue(value);
    return box;
}

QComboBox* classBox(QWidget* parent, const char* name, MouldSensitivity value) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    for (MouldSensitivity sensitivity : kClasses)
        box->addItem(MouldSensitivityName(sensitivity), int(sensitivity));
    // Finds the entry by its enum value; a value missing from kClasses would leave the list
    // without a selection.
    box->setCurrentIndex(box->findData(int(value)));
    return box;
}

MouldSensitivity classOf(const QComboBox& box) {
    return MouldSensitivity(box.currentData().toInt());
}

} // namespace

// Numbers are compared exactly, without a tolerance. From and To count even when both choices
// cover the whole film, so two such choices can still differ. A new setting has to be added here
// by hand.
bool MouldRiskChoice::operator==(const MouldRiskChoice& other) const {
    const MouldSettings& m = other.Mould;
    const ThresholdRule& e = other.Events;
    return Mould.SpeedClass == m.SpeedClass && Mould.MaximumClass == m.MaximumClass &&
           Mould.DeclineFactor == m.DeclineFactor && WholeFilm == other.WholeFilm &&
           From == other.From && To == other.To && Events.Quantity == e.Quantity &&
           Events.Above == e.Above && Events.Threshold == e.Threshold &&
           Events.MinimumHours == e.MinimumHours;
}

// Starts from the defaults of MouldRiskChoice and replaces only what the store holds in valid
// form.
MouldRiskChoice LoadMouldRiskChoice(const SettingsStore& store) {
    MouldRiskChoice choice;
    const auto readClass = [&](const QString& name, MouldSensitivity& target) {
        if (const std::optional<QString> text = store.readUserString(kKey, name))
            target = MouldSensitivityFromName(*text).value_or(target);
    };
    readClass(u"SpeedClass"_s, choice.Mould.SpeedClass);
    readClass(u"MaximumClass"_s, choice.Mould.MaximumClass);
    // An empty optional compares as less than any number, so a missing entry fails the first test
    // and is never dereferenced. The upper test alone would let it through.
    if (const std::optional<double> decline = readNumber(store, u"DeclineFactor"_s);
        decline >= 0.0 && decline <= 1.0)
        choice.Mould.DeclineFactor = *decline;
    // A missing entry counts as 0, the whole film; every other number means a limited period.
    choice.WholeFilm = store.readUserInteger(kKey, u"Period"_s).value_or(0) == 0;
    // When both dates are missing they become 0 and 0. That is not a period with a start before
    // its end, so buildPeriodGroup proposes the full film instead.
    choice.From = readNumber(store, u"From"_s).value_or(0);
    choice.To = readNumber(store, u"To"_s).value_or(0);
    // The fallback of -1 fails the range test below, which keeps the default quantity.
    const int quantity = store.readUserInteger(kKey, u"Quantity"_s).value_or(-1);
    if (quantity >= 0 && quantity < int(std::size(kQuantities)))
        choice.Events.Quantity = kQuantities[quantity];
    choice.Events.Above = store.readUserInteger(kKey, u"Above"_s).value_or(1) != 0;
    choice.Events.Threshold = readNumber(store, u"Threshold"_s).value_or(choice.Events.Threshold);
    if (const std::optional<double> hours = readNumber(store, u"MinimumHours"_s); hours >= 0.0)
        choice.Events.MinimumHours = *hours;
    return choice;
}

// Writes the formats that LoadMouldRiskChoice expects: classes by name, numbers as text and
// switches as integers. Names and formats have to change in both functions together.
void SaveMouldRiskChoice(SettingsStore& store, const MouldRiskChoice& choice) {
    store.writeUserString(kKey, u"SpeedClass"_s, MouldSensitivityName(choice.Mould.SpeedClass));
    store.writeUserString(kKey, u"MaximumClass"_s, MouldSensitivityName(choice.Mould.MaximumClass));
    store.writeUserString(kKey, u"DeclineFactor"_s, numberText(choice.Mould.DeclineFactor));
    store.writeUserInteger(kKey, u"Period"_s, choice.WholeFilm ? 0 : 1);
    store.writeUserString(kKey, u"From"_s, numberText(choice.From));
    store.writeUserString(kKey, u"To"_s, numberText(choice.To));
    store.writeUserInteger(kKey, u"Quantity"_s, int(choice.Events.Quantity));
    store.writeUserInteger(kKey, u"Above"_s, choice.Events.Above ? 1 : 0);
    store.writeUserString(kKey, u"Threshold"_s, numberText(choice.Events.Threshold));
    store.writeUserString(kKey, u"MinimumHours"_s, numberText(choice.Events.MinimumHours));
}

TFormMouldRisk::TFormMouldRisk(const MouldRiskChoice& choice, double firstDate, double lastDate,
                               QWidget* parent)
    : QDialog(parent) {
    setObjectName(u"TFormMouldRisk"_s);
    setWindowTitle(u"Mould Risk"_s);
    auto* layout = new QVBoxLayout(this);
    m_element = new QLabel(this);
    m_element->setObjectName(u"lblElement"_s);
    // The line takes up no room until ShowElement gives it a text.
    m_element->setVisible(false);
    layout->addWidget(m_element);
    layout->addWidget(buildMouldGroup(choice));
    layout->addWidget(buildPeriodGroup(choice, firstDate, lastDate));
    layout->addWidget(buildEventGroup(choice));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(u"btnOK"_s);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(u"btnCancel"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    (new TTAVOTranslator(this))->ownerCreated();
}

// The list reports activated only when the user picks an entry, not when code sets one. Filling in
// the remembered class therefore leaves the remembered decline factor alone.
QWidget* TFormMouldRisk::buildMouldGroup(const MouldRiskChoice& choice) {
    auto* group = new QGroupBox(u"Mould index (VTT)"_s, this);
    auto* form = new QFormLayout(group);
    m_speedClass = classBox(group, "cbxSpeedClass", choice.Mould.SpeedClass);
    m_maximumClass = classBox(group, "cbxMaximumClass", choice.Mould.MaximumClass);
    m_decline = numberBox(group, "edtDecline", 0, 1, 3, choice.Mould.DeclineFactor);
    m_decline->setSingleStep(0.05);
    // A new growth class brings the decline factor commonly paired with it; the user may change
    // it afterwards.
    connect(m_speedClass, &QComboBox::activated, this,
            [this] { m_decline->setValue(DefaultDeclineFactor(classOf(*m_speedClass))); });
    form->addRow(u"Class for the growth speed:"_s, m_speedClass);
    form->addRow(u"Class for Mmax:"_s, m_maximumClass);
    form->addRow(u"Decline factor Cmat:"_s, m_decline);
    return group;
}

QWidget* TFormMouldRisk::buildPeriodGroup(const MouldRiskChoice& choice, double firstDate,
                                          double lastDate) {
    auto* group = new QGroupBox(u"Period"_s, this);
    auto* form = new QFormLayout(group);
    m_period = new QCheckBox(u"Only from ... to ..."_s, group);
    m_period->setObjectName(u"chkPeriod"_s);
    m_period->setChecked(!choice.WholeFilm);
    // Only a period whose start lies before its end is taken over; otherwise the editors begin
    // with the film's first and last date.
    const bool remembered = choice.From < choice.To;
    m_from = dateEdit(group, "dtpFrom", firstDate, lastDate, remembered ? choice.From : firstDate);
    m_to = dateEdit(group, "dtpTo", firstDate, lastDate, remembered ? choice.To : lastDate);
    // The end never lies before the start.
    m_to->setMinimumDateTime(m_from->dateTime());
    // Moving the start past the end pushes the end along, because the editor raises its value to a
    // new minimum.
    connect(m_from, &QDateTimeEdit::dateTimeChanged, m_to, &QDateTimeEdit::setMinimumDateTime);
    const auto enable = [this] {
        m_from->setEnabled(m_period->isChecked());
        m_to->setEnabled(m_period->isChecked());
    };
    connect(m_period, &QCheckBox::toggled, this, enable);
    // The check box was set before the connection was made, so the first state has to be applied
    // by hand.
    enable();
    form->addRow(m_period);
    form->addRow(u"From:"_s, m_from);
    form->addRow(u"To:"_s, m_to);
    return group;
}

QWidget* TFormMouldRisk::buildEventGroup(const MouldRiskChoice& choice) {
    auto* group = new QGroupBox(u"Threshold events"_s, this);
    auto* form = new QFormLayout(group);
    m_quantity = new QComboBox(group);
    m_quantity->setObjectName(u"cbxQuantity"_s);
    for (CourseQuantity quantity : kQuantities)
        m_quantity->addItem(CourseQuantityName(quantity), int(quantity));
    m_quantity->setCurrentIndex(m_quantity->findData(int(choice.Events.Quantity)));
    m_direction = new QComboBox(group);
    m_direction->setObjectName(u"cbxDirection"_s);
    // Position 0 means above and 1 below; Choice relies on this order.
    m_direction->addItems({u"above"_s, u"below"_s});
    m_direction->setCurrentIndex(choice.Events.Above ? 0 : 1);
    m_threshold = numberBox(group, "edtThreshold", -1e6, 1e6, 2, choice.Events.Threshold);
    m_unit = new QLabel(group);
    auto* threshold = new QHBoxLayout;
    threshold->addWidget(m_direction);
    threshold->addWidget(m_threshold, 1);
    threshold->addWidget(m_unit);
    m_minimumHours = numberBox(group, "edtMinimumHours", 0, 1e6, 1, choice.Events.MinimumHours);
    m_minimumHours->setSuffix(u" h"_s);
    connect(m_quantity, &QComboBox::currentIndexChanged, this, &TFormMouldRisk::showUnit);
    // Needed once here, as the quantity was selected before the signal was connected.
    showUnit();
    form->addRow(u"Quantity:"_s, m_quantity);
    form->addRow(u"Threshold:"_s, threshold);
    form->addRow(u"At least:"_s, m_minimumHours);
    return group;
}

// The threshold is entered in this unit whichever unit system the film is shown in; the result
// window converts it for display.
void TFormMouldRisk::showUnit() {
    m_unit->setText(CourseQuantityUnit(CourseQuantity(m_quantity->currentData().toInt())));
}

// From and To are read even when the period is switched off, so the disabled dates are saved too
// and reappear next time.
MouldRiskChoice TFormMouldRisk::Choice() const {
    MouldRiskChoice choice;
    choice.Mould = {classOf(*m_speedClass), classOf(*m_maximumClass), m_decline->value()};
    choice.WholeFilm = !m_period->isChecked();
    choice.From = dateOf(m_from->dateTime());
    choice.To = dateOf(m_to->dateTime());
    // The values are assigned by position, so they must follow the member order of ThresholdRule;
    // the same holds for MouldSettings above.
    choice.Events = {CourseQuantity(m_quantity->currentData().toInt()),
                     m_direction->currentIndex() == 0, m_threshold->value(),
                     m_minimumHours->value()};
    return choice;
}

void TFormMouldRisk::ShowElement(const QString& text) {
    m_element->setText(TranslateText(u"Element:"_s) + u' ' + text);
    m_element->setVisible(!text.isEmpty());
}

// The flag only selects the unit name. The centre must already be in centimetres or inches to
// match it.
QString MouldElementText(const QString& layer, double centre, bool si, int element) {
    return FormatTranslated(u"%s, %s %s (element %d)"_s,
                            {layer, FormatGeneral(centre, 4), si ? u"cm"_s : u"in"_s, element});
}

// Cancel returns no value and leaves the store untouched, so the dialog opens next time with the
// last accepted choice.
std::optional<MouldRiskChoice> AskMouldRisk(QWidget* parent, SettingsStore& store,
                                            const QString& element, double firstDate,
                                            double lastDate) {
    TFormMouldRisk form(LoadMouldRiskChoice(store), firstDate, lastDate, parent);
    form.ShowElement(element);
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    const MouldRiskChoice choice = form.Choice();
    SaveMouldRiskChoice(store, choice);
    return choice;
}

} // namespace kinetra
