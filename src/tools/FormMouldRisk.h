#pragma once

#include "assessment/MouldAssessment.h"
#include "assessment/ThresholdEvents.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QDoubleSpinBox;
class QLabel;

namespace kinetra {

class SettingsStore;

// What the mould-risk dialog asks: the mould model's classes and decline factor, an optional
// period and the rule of the threshold events.
struct MouldRiskChoice {
    MouldSettings Mould;
    bool WholeFilm = true;
    double From = 0; // days since 1899-12-30 as shown; used without WholeFilm
    double To = 0;
    ThresholdRule Events{CourseQuantity::RelativeHumidity, true, 80, 24};

    bool operator==(const MouldRiskChoice& other) const;
};

// The last choice in the user settings; the defaults where a value is missing or unreadable.
MouldRiskChoice LoadMouldRiskChoice(const SettingsStore& store);
void SaveMouldRiskChoice(SettingsStore& store, const MouldRiskChoice& choice);

// The dialog of "Mould Risk...": the sensitivity class for the growth speed and for Mmax, the
// decline factor, the period (the whole film or two dates within it) and the threshold events'
// quantity, direction, threshold and minimum hours. Thresholds are in SI units.
class TFormMouldRisk : public QDialog {
    Q_OBJECT
public:
    // Shows `choice`, its dates held within the film's `firstDate` .. `lastDate`.
    TFormMouldRisk(const MouldRiskChoice& choice, double firstDate, double lastDate,
                   QWidget* parent = nullptr);

    MouldRiskChoice Choice() const;
    // The element the assessment is for, shown at the top (see MouldElementText).
    void ShowElement(const QString& text);
    QLabel* Element() const { return m_element; }

    QComboBox* SpeedClass() const { return m_speedClass; }
    QComboBox* MaximumClass() const { return m_maximumClass; }
    QDoubleSpinBox* DeclineFactor() const { return m_decline; }
    QCheckBox* Period() const { return m_period; }
    QDateTimeEdit* From() const { return m_from; }
    QDateTimeEdit* To() const { return m_to; }
    QComboBox* Quantity() const { return m_quantity; }
    QComboBox* Direction() const { return m_direction; }
    QDoubleSpinBox* Threshold() const { return m_threshold; }
    QDoubleSpinBox* MinimumHours() const { return m_minimumHours; }

private:
    QWidget* buildMouldGroup(const MouldRiskChoice& choice);
    QWidget* buildPeriodGroup(const MouldRiskChoice& choice, double firstDate, double lastDate);
    QWidget* buildEventGroup(const MouldRiskChoice& choice);
    void showUnit();

    QLabel* m_element = nullptr;
    QComboBox* m_speedClass = nullptr;
    QComboBox* m_maximumClass = nullptr;
    QDoubleSpinBox* m_decline = nullptr;
    QCheckBox* m_period = nullptr;
    QDateTimeEdit* m_from = nullptr;
    QDateTimeEdit* m_to = nullptr;
    QComboBox* m_quantity = nullptr;
    QComboBox* m_direction = nullptr;
    QDoubleSpinBox* m_threshold = nullptr;
    QLabel* m_unit = nullptr;
    QDoubleSpinBox* m_minimumHours = nullptr;
};

// Where an assessment lies, translated: "Brick, 11 cm (element 12)"; `centre` in the display
// length unit, the element counted from 0 at surface 1.
QString MouldElementText(const QString& layer, double centre, bool si, int element);

// Shows the dialog modally for `element` (a MouldElementText) with the choice remembered in
// `store`; on OK remembers the new choice and returns it, empty when cancelled.
std::optional<MouldRiskChoice> AskMouldRisk(QWidget* parent, SettingsStore& store,
                                            const QString& element, double firstDate,
                                            double lastDate);

} // namespace kinetra
