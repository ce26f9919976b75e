/*
 * Edits a chart's series and vertical axes through rows of widgets. The constructor makes a row
 * for each XY series and value axis, fills it from the chart and remembers the pointers in
 * m_series and m_axes. The chart stays unchanged until Apply, which OK calls: it checks the rows
 * first and then writes them. The rows point at the chart's own series and axes without owning
 * them, so these must exist for as long as Apply can be called.
 */
#include "tools/FormChartProperties.h"

#include "common/TAVOTranslator.h"

#include <QChart>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPen>
#include <QScatterSeries>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QXYSeries>

namespace kinetra {

namespace {

QDoubleSpinBox* rangeBox(double value, QWidget* parent) {
    auto* box = new QDoubleSpinBox(parent);
    // Decimals and range come before the value, which is rounded and clamped to them as it is set:
    // under the spin box's defaults 1234.5678 would end at 99.99 instead of 1234.568.
    box->setDecimals(3);
    box->setRange(-1e9, 1e9);
    box->setValue(value);
    return box;
}

// Points are drawn by their marker; lines by their pen.
int widthOf(const QXYSeries& series) {
    // The marker size is a floating-point number; 7.5 reads as 7.
    if (const auto* points = qobject_cast<const QScatterSeries*>(&series))
        return int(points->markerSize());
    return series.pen().width();
}

void setWidth(QXYSeries& series, int width) {
    if (auto* points = qobject_cast<QScatterSeries*>(&series)) {
        points->setMarkerSize(width);
        return;
    }
    // Changes a copy of the present pen, so its colour and style are kept.
    QPen pen = series.pen();
    pen.setWidth(width);
    series.setPen(pen);
}

} // namespace

TFormChartProperties::TFormChartProperties(QChart& chart, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("TFormChartProperties"));
    setWindowTitle(chart.title().isEmpty() ? tr("Chart Properties") : chart.title());
    auto* layout = new QVBoxLayout(this);
    auto* seriesBox = new QGroupBox(tr("Series"), this);
    auto* seriesForm = new QFormLayout(seriesBox);
    for (QAbstractSeries* abstract : chart.series()) {
        // Series of another kind, such as bars or pies, get no row.
        auto* series = qobject_cast<QXYSeries*>(abstract);
        if (!series)
            continue;
        auto* row = new QWidget(seriesBox);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        SeriesRow r{series, new QCheckBox(tr("visible"), row), new QLineEdit(row),
                    new QSpinBox(row)};
        r.visible->setChecked(series->isVisible());
        r.color->setText(series->color().name());
        // The range holds the value set next, so a pen width of 0 shows as 1.
        r.width->setRange(1, 20);
        r.width->setValue(widthOf(*series));
        rowLayout->addWidget(r.visible);
        rowLayout->addWidget(r.color);
        rowLayout->addWidget(r.width);
        seriesForm->addRow(series->name(), row);
        m_series.push_back(r);
    }
    layout->addWidget(seriesBox);
    auto* axesBox = new QGroupBox(tr("Axes"), this);
    auto* axesForm = new QFormLayout(axesBox);
    for (QAbstractAxis* abstract : chart.axes(Qt::Vertical)) {
        auto* axis = qobject_cast<QValueAxis*>(abstract);
        if (!axis)
            continue;
        auto* row = new QWidget(axesBox);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        AxisRow r{axis, rangeBox(axis->min(), row), rangeBox(axis->max(), row)};
        rowLayout->addWidget(r.minimum);
        rowLayout->addWidget(r.maximum);
        axesForm->addRow(axis->titleText().isEmpty() ? tr("Axis") : axis->titleText(), row);
        m_axes.push_back(r);
    }
    layout->addWidget(axesBox);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // A refusal keeps the dialog open with the entries as typed.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (Apply())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    (new TTAVOTranslator(this))->ownerCreated();
}

bool TFormChartProperties::Apply() {
    // Both checking loops run before the first write, so a refusal cannot leave the chart half
    // changed.
    for (const SeriesRow& r : m_series)
        if (!QColor::isValidColorName(r.color->text()))
            return false;
    // Equal ends count as an empty range: 5 to 5 is refused, 5 to 5.001 passes.
    for (const AxisRow& r : m_axes)
        if (!(r.minimum->value() < r.maximum->value()))
            return false;
    for (const SeriesRow& r : m_series) {
        r.series->setVisible(r.visible->isChecked());
        r.series->setColor(QColor::fromString(r.color->text()));
        setWidth(*r.series, r.width->value());
    }
    for (const AxisRow& r : m_axes)
        r.axis->setRange(r.minimum->value(), r.maximum->value());
    return true;
}

} // namespace kinetra
