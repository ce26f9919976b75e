/*
 * Evaluates the mould risk for one element's course and shows the outcome in a window of three
 * stacked parts: summary labels, a chart and an event table. Evaluate fills a MouldRiskResult,
 * which the window takes over; the three build methods then only read that stored result while the
 * constructor runs. Values stay in the film's own units inside the result and are converted for
 * display, according to its SI flag, when a text or a curve is made. The two export buttons hand
 * the same stored result to the file writers through exportFile, using the callbacks AskExportPath
 * and ShowError.
 */
#include "tools/FormMouldResult.h"

#include "assessment/AssessmentFiles.h"
#include "common/FilmCalendar.h"
#include "common/FilmDisplay.h"
#include "common/NumberFormat.h"
#include "common/PropTrans.h"
#include "common/TAVOTranslator.h"
#include "tools/FormJump.h"
#include "tools/FormMouldRisk.h"

#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <cmath>

namespace kinetra {

using namespace Qt::StringLiterals;

namespace {

// Sets only the height of the dashed limit line. The verdict comes from the assessment, and the
// texts "M ≤ 3" and "M = 3" are written out separately, so a new value here has to be matched in
// those places.
constexpr double kVisibleGrowth = 3;

// An infinite or undefined value gives an empty text, so its label or table cell stays blank.
QString number(double value) {
    return std::isfinite(value) ? FormatGeneral(value, 5) : QString();
}

// Relative humidity leaves the switch and shares the final return, which also catches a value that
// has no case of its own.
int displayType(CourseQuantity quantity) {
    switch (quantity) {
    case CourseQuantity::Temperature:
        return kQuantityTemperature;
    case CourseQuantity::WaterContent:
        return kQuantityWaterContent;
    case CourseQuantity::RelativeHumidity:
        break;
    }
    return kQuantityHumidity;
}

double shown(CourseQuantity quantity, bool si, double value) {
    return FilmToDisplay(displayType(quantity), si, false, value);
}

// Has to agree with the conversion in shown: where that gives Fahrenheit or pounds per cubic foot,
// this names the same unit. Humidity has one unit in both systems and falls through to
// CourseQuantityUnit.
QString unitOf(CourseQuantity quantity, bool si) {
    if (!si && quantity == CourseQuantity::Temperature)
        return u"°F"_s;
    if (!si && quantity == CourseQuantity::WaterContent)
        return u"lb/ft³"_s;
    return CourseQuantityUnit(quantity);
}

QString verdictStyle(bool passed) {
    return passed ? u"font-weight: bold; color: #207020"_s : u"font-weight: bold; color: #c02020"_s;
}

// The chart's time axis counts milliseconds of the shown date read as local time, so that its
// labels show the film's own date and time.
qreal chartTime(double date) {
    const DateParts p = DecodeDate(date);
    return qreal(QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second))
                     .toMSecsSinceEpoch());
}

// The new series has no parent; it gets an owner when attach adds it to the chart.
QLineSeries* series(const QString& name, const QColor& color, QList<QPointF> points) {
    auto* line = new QLineSeries;
    line->setName(name);
    line->setPen(QPen(color, 1.5));
    line->replace(points);
    return line;
}

// Title and labels take the colour passed in, which buildChart also gives to the matching curve,
// so that the three vertical scales can be told apart.
QValueAxis* valueAxis(const QString& title, const QColor& color) {
    auto* axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setLabelsColor(color);
    axis->setTitleBrush(color);
    axis->setLabelFormat(u"%g"_s);
    return axis;
}

// The order matters: Qt attaches an axis only to a series that is already in a chart, and the axis
// must have been added to that same chart beforehand.
void attach(QChart& chart, QLineSeries* line, QAbstractAxis* x, QAbstractAxis* y) {
    chart.addSeries(line);
    line->attachAxis(x);
    line->attachAxis(y);
}

} // namespace

// The course is moved into the result last, because both evaluations still read its steps.
// FilmName, ExportBase, SI and AbsoluteYears keep their defaults here, so the caller has to set
// them before the result goes to the window.
MouldRiskResult MouldRiskResult::Evaluate(TElementCourse course, const MouldRiskChoice& choice) {
    MouldRiskResult result;
    result.Choice = choice;
    result.Assessment = MouldAssessment::Evaluate(course.Steps(), choice.Mould);
    result.Events = ThresholdEvents::Find(course.Steps(), choice.Events);
    result.Course = std::move(course);
    return result;
}

// The result is stored before any build method runs, since each of them reads m_result. Later
// changes to the labels, chart or table would need their own code, as nothing rebuilds them.
TFormMouldResult::TFormMouldResult(MouldRiskResult result, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_result(std::move(result)) {
    setObjectName(u"TFormMouldResult"_s);
    setWindowTitle(TranslateText(u"Mould Risk"_s) + u" - "_s + m_result.FilmName);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildSummary());
    // The stretch factor of 1 gives spare height to the chart, while the summary and the events
    // have none.
    layout->addWidget(buildChart(), 1);
    layout->addWidget(buildEvents());
    auto* buttons = new QHBoxLayout;
    const auto button = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    connect(button("btnExportAssessment", u"Export Assessment..."_s), &QPushButton::clicked, this,
            &TFormMouldResult::ExportAssessment);
    connect(button("btnExportEvents", u"Export Events..."_s), &QPushButton::clicked, this,
            &TFormMouldResult::ExportEvents);
    buttons->addStretch(1);
    connect(button("btnClose", u"Close"_s), &QPushButton::clicked, this, &QWidget::close);
    layout->addLayout(buttons);
    resize(900, 760);
    (new TTAVOTranslator(this))->ownerCreated();
}

// Creates the labels in reading order and keeps pointers to the three that the accessors return.
// Texts with placeholders are translated first and filled in afterwards, so that the lookup sees
// the fixed text and not one with numbers in it.
QWidget* TFormMouldResult::buildSummary() {
    const MouldRiskResult& r = m_result;
    const MouldSettings& mould = r.Choice.Mould;
    auto* group = new QGroupBox(TranslateText(u"Mould index (VTT)"_s), this);
    auto* layout = new QVBoxLayout(group);
    // MouldElementText only picks the unit name, so the centre has to be converted from
    // centimetres before the call.
    const double centre = FilmToDisplay(kQuantityLengthCm, r.SI, false, r.Course.CentreCm());
    QString element = MouldElementText(r.Course.LayerName(), centre, r.SI, r.Course.Element());
    // A course without steps has no first or last date; the period is then left out of the line.
    if (!r.Course.Steps().empty())
        element += u", %1 - %2"_s.arg(FormatFilmFullDateTime(r.Course.Steps().front().Date),
                                      FormatFilmFullDateTime(r.Course.Steps().back().Date));
    auto* where = new QLabel(element, group);
    where->setObjectName(u"lblElement"_s);
    auto* settings =
        new QLabel(TranslateText(u"Growth speed: %1, Mmax: %2, decline factor Cmat: %3"_s)
                       .arg(MouldSensitivityName(mould.SpeedClass),
                            MouldSensitivityName(mould.MaximumClass), number(mould.DeclineFactor)),
                   group);
    settings->setObjectName(u"lblSettings"_s);
    const MouldAssessment& a = r.Assessment;
    m_maximum = new QLabel(TranslateText(u"Maximum mould index: %1 on %2"_s)
                               .arg(number(a.MaximumIndex), FormatFilmFullDateTime(a.MaximumDate)),
                           group);
    m_maximum->setObjectName(u"lblMaximum"_s);
    m_verdict = new QLabel(TranslateText(u"Verdict (M ≤ 3): "_s) +
                               TranslateText(a.Passed ? u"passed"_s : u"failed"_s),
                           group);
    m_verdict->setObjectName(u"lblVerdict"_s);
    m_verdict->setStyleSheet(verdictStyle(a.Passed));
    const Ashrae160& ashrae = a.Ashrae;
    m_ashrae = new QLabel(
        TranslateText(u"ASHRAE 160-2009 verdict (no hour with a 30-day mean RH ≥ 80 % at 5 to "
                      "40 °C): %1; %2 h flagged of %3 h assessed, %4 h not assessed (the first 30 "
                      "days)"_s)
            .arg(TranslateText(Ashrae160Verdict(ashrae)), number(ashrae.Hours),
                 number(ashrae.AssessedHours), number(ashrae.UnassessedHours)),
        group);
    m_ashrae->setObjectName(u"lblAshrae"_s);
    m_ashrae->setWordWrap(true);
    // With no assessed hour, as in a course that lies wholly within the first 30 days, the label
    // keeps its plain style and shows neither the green nor the red of a verdict.
    if (ashrae.AssessedHours > 0)
        m_ashrae->setStyleSheet(verdictStyle(ashrae.Passed));
    for (QLabel* label : {where, settings, m_maximum, m_verdict, m_ashrae}) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(label);
    }
    return group;
}

// Collects the three curves in one pass over the steps, then adds the axes, then the series that
// use them. The index list is read with the step's position, so it must hold at least one entry
// for each step.
QWidget* TFormMouldResult::buildChart() {
    const std::vector<CourseStep>& steps = m_result.Course.Steps();
    const std::vector<double>& index = m_result.Assessment.Index;
    const bool si = m_result.SI;
    QList<QPointF> m, t, rh;
    for (size_t k = 0; k < steps.size(); ++k) {
        const qreal x = chartTime(steps[k].Date);
        m << QPointF(x, index[k]);
        t << QPointF(x, shown(CourseQuantity::Temperature, si, steps[k].Temperature));
        // Humidity is plotted unconverted against a fixed axis from 0 to 100, so it has to be in
        // percent.
        rh << QPointF(x, steps[k].RelativeHumidity);
    }
    auto* chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignBottom);
    auto* time = new QDateTimeAxis;
    time->setFormat(TFormJump::PickerFormat());
    time->setTickCount(7);
    chart->addAxis(time, Qt::AlignBottom);
    const QColor mouldColor(0x30, 0x30, 0x30), tColor(0xc0, 0x30, 0x30), rhColor(0x20, 0x50, 0xb0);
    QValueAxis* mAxis = valueAxis(TranslateText(u"Mould index M"_s), mouldColor);
    mAxis->setRange(0, 6);
    // Seven ticks over the range 0 to 6 make six intervals, which puts one tick on each whole
    // index value.
    mAxis->setTickCount(7);
    chart->addAxis(mAxis, Qt::AlignLeft);
    QValueAxis* tAxis = valueAxis(TranslateText(u"Temperature"_s) + u" ["_s +
                                      unitOf(CourseQuantity::Temperature, si) + u']',
                                  tColor);
    chart->addAxis(tAxis, Qt::AlignRight);
    QValueAxis* rhAxis = valueAxis(TranslateText(u"Rel. Humidity"_s) + u" [%]"_s, rhColor);
    rhAxis->setRange(0, 100);
    chart->addAxis(rhAxis, Qt::AlignRight);
    attach(*chart, series(TranslateText(u"Temperature"_s), tColor, t), time, tAxis);
    attach(*chart, series(TranslateText(u"Rel. Humidity"_s), rhColor, rh), time, rhAxis);
    attach(*chart, series(TranslateText(u"Mould index"_s), mouldColor, m), time, mAxis);
    // The limit line runs from the first to the last date and the time axis is fitted to the same
    // span. Both need a step to exist, so an empty course gives a chart with bare axes.
    if (!steps.empty()) {
        QLineSeries* limit = series(u"M = 3"_s, QColor(0xe0, 0x80, 0x00),
                                    {QPointF(chartTime(steps.front().Date), kVisibleGrowth),
                                     QPointF(chartTime(steps.back().Date), kVisibleGrowth)});
        // Replaces the solid pen set by series with a dashed one, which sets the limit apart from
        // the measured curves.
        limit->setPen(QPen(QColor(0xe0, 0x80, 0x00), 1.5, Qt::DashLine));
        attach(*chart, limit, time, mAxis);
        time->setRange(QDateTime::fromMSecsSinceEpoch(qint64(chartTime(steps.front().Date))),
                       QDateTime::fromMSecsSinceEpoch(qint64(chartTime(steps.back().Date))));
    }
    // The temperature axis is the one vertical axis without a fixed range. It is rounded to even
    // numbers only now, because its range follows from the curve attached above.
    tAxis->applyNiceNumbers();
    m_chart = new QChartView(chart, this);
    m_chart->setObjectName(u"chtCourse"_s);
    m_chart->setRenderHint(QPainter::Antialiasing);
    m_chart->setMinimumHeight(300);
    return m_chart;
}

// The title, the column heading and the cells share one unit and one conversion. The threshold and
// the extremes are both passed through shown, so they can be compared directly on screen.
QWidget* TFormMouldResult::buildEvents() {
    const MouldRiskResult& r = m_result;
    const ThresholdRule& rule = r.Choice.Events;
    const QString unit = unitOf(rule.Quantity, r.SI);
    auto* group = new QGroupBox(TranslateText(u"Threshold events: %1 %2 %3 %4 for at least %5 h"_s)
                                    .arg(TranslateText(CourseQuantityName(rule.Quantity)),
                                         TranslateText(rule.Above ? u"above"_s : u"below"_s),
                                         number(shown(rule.Quantity, r.SI, rule.Threshold)), unit,
                                         number(rule.MinimumHours)),
                                this);
    group->setObjectName(u"grpEvents"_s);
    auto* layout = new QVBoxLayout(group);
    m_table = new QTableWidget(int(r.Events.Events.size()), 4, group);
    m_table->setObjectName(u"tblEvents"_s);
    // The last column holds the event's extreme: the highest value when the rule looks for values
    // above the threshold, the lowest when it looks for values below.
    m_table->setHorizontalHeaderLabels(
        {TranslateText(u"Start"_s), TranslateText(u"End"_s), TranslateText(u"Hours"_s),
         TranslateText(rule.Above ? u"Maximum"_s : u"Minimum"_s) + u" ["_s + unit + u']'});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->setVisible(false);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const ThresholdEvent& event = r.Events.Events[size_t(row)];
        const QString cells[] = {FormatFilmDateTime(event.Start, r.AbsoluteYears),
                                 FormatFilmDateTime(event.End, r.AbsoluteYears),
                                 number(event.Hours),
                                 number(shown(rule.Quantity, r.SI, event.Extreme))};
        for (int column = 0; column < 4; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            // Columns 2 and 3 hold the hours and the extreme; as numbers they are aligned to the
            // right, while the two dates stay on the left.
            if (column >= 2)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(row, column, item);
        }
    }
    m_table->setMinimumHeight(120);
    m_total = new QLabel(TranslateText(u"Events: %1, total: %2 h"_s)
                             .arg(r.Events.Events.size())
                             .arg(number(r.Events.TotalHours)),
                         group);
    m_total->setObjectName(u"lblTotal"_s);
    layout->addWidget(m_table);
    layout->addWidget(m_total);
    return group;
}

// The content is passed as a function and not as finished bytes, so ExportToAskedPath decides when
// it is built. The function reads m_result, so it must not be kept beyond the life of this window.
void TFormMouldResult::ExportAssessment() {
    exportFile(TranslateText(u"Export Assessment"_s), u"_mould"_s, [this] {
        return AssessmentFileBytes(m_result.Course, m_result.Choice.Mould, m_result.Assessment,
                                   m_result.SI, m_result.AbsoluteYears);
    });
}

void TFormMouldResult::ExportEvents() {
    exportFile(TranslateText(u"Export Events"_s), u"_events"_s, [this] {
        return EventFileBytes(m_result.Course, m_result.Choice.Events, m_result.Events, m_result.SI,
                              m_result.AbsoluteYears);
    });
}

// Joins base, suffix and extension into the proposed name: a base of wall with the suffix _mould
// gives wall_mould.asc. Without a base the proposal is empty, and the suffix is not offered alone.
void TFormMouldResult::exportFile(const QString& title, const QString& suffix,
                                  const std::function<QByteArray()>& bytes) {
    const QString proposal =
        m_result.ExportBase.isEmpty() ? QString() : m_result.ExportBase + suffix + u".asc"_s;
    ExportToAskedPath(AskExportPath, ShowError, title, u"ASC-File (*.asc)|*.asc"_s, u"asc"_s,
                      proposal, bytes);
}

} // namespace kinetra
