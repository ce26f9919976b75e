#pragma once

#include <QDialog>

#include <vector>

class QChart;
class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;
class QValueAxis;
class QXYSeries;

namespace kinetra {

// Our properties dialog of a course chart: per series whether it shows, its colour and line
// width; per value axis its range. OK applies them to the chart.
class TFormChartProperties : public QDialog {
    Q_OBJECT
public:
    explicit TFormChartProperties(QChart& chart, QWidget* parent = nullptr);

    // Applies the dialog's settings to the chart; false, applying nothing, when a colour is no
    // colour or a range is empty.
    bool Apply();

    struct SeriesRow {
        QXYSeries* series;
        QCheckBox* visible;
        QLineEdit* color;
        QSpinBox* width;
    };
    struct AxisRow {
        QValueAxis* axis;
        QDoubleSpinBox* minimum;
        QDoubleSpinBox* maximum;
    };
    const std::vector<SeriesRow>& SeriesRows() const { return m_series; }
    const std::vector<AxisRow>& AxisRows() const { return m_axes; }

private:
    std::vector<SeriesRow> m_series;
    std::vector<AxisRow> m_axes;
};

} // namespace kinetra
