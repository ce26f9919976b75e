/*
 * Shows one calculated course in a dialog with two linked charts and exports, copies or prints
 * what they show. The constructor builds the charts, fills their series from its own copy of the
 * course, then adds the actions and the menus made from them. Object names tie the parts together:
 * series and actions are looked up by them later. The film dates are kept beside the plotted
 * points under equal indices, which the point display relies on. Zooming one chart passes its date
 * range to the other, and a timer keeps the plot areas aligned. Grown courses come in through
 * AppendSteps, which adds points without rebuilding the charts.
 */
#include "tools/FormCourse.h"

#include "common/FilmCalendar.h"
#include "common/FilmDisplay.h"
#include "common/NumberFormat.h"
#include "common/PropTrans.h"
#include "common/TAVOTranslator.h"
#include "export/CourseExport.h"
#include "export/FilmExport.h"
#include "export/PaintedPicture.h"
#include "picture/FilmTexts.h"
#include "picture/PixelMath.h"
#include "tools/CourseChartView.h"

#include <QAction>
#include <QChart>
#include <QClipboard>
#include <QDateTimeAxis>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QScatterSeries>
#include <QScreen>
#include <QTimer>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <exception>

namespace kinetra {

namespace {

// The moisture chart takes the rest of the fixed window height: 650 - 281 = 369 pixels.
constexpr int kHeatHeight = 281;
constexpr int kPointReach = 5; // pixels around a point that still hit it

// A film date as the date axis counts: milliseconds of the same local date and time.
qreal axisTime(double date) {
    // Going through calendar parts keeps the wall-clock reading: QDateTime takes them as local
    // time, and the date axis labels in local time too. Whole seconds are the finest step passed
    // on, so two dates within one second share an x.
    const DateParts p = DecodeDate(date);
    return qreal(QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second))
                     .toMSecsSinceEpoch());
}

// The object name is the key by which Series, unitOf and AppendSteps recognise the curve, so it
// must stay unique over both charts. The series has no parent here; the chart takes ownership once
// it is added.
QLineSeries* lineSeries(const char* name, const TCourseCurve& curve, const QString& title,
                        Qt::PenStyle style = Qt::SolidLine) {
    auto* series = new QLineSeries;
    series->setObjectName(QString::fromLatin1(name));
    series->setName(title);
    QPen pen(ToQColor(curve.Color), 2, style);
    series->setPen(pen);
    series->setVisible(curve.Visible);
    return series;
}

QScatterSeries* pointSeries(const char* name, const QString& title, std::uint32_t color) {
    auto* series = new QScatterSeries;
    series->setObjectName(QString::fromLatin1(name));
    series->setName(title);
    series->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    series->setMarkerSize(5);
    series->setColor(ToQColor(color));
    series->setBorderColor(ToQColor(color));
    return series;
}

QChart* newChart() {
    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setBackgroundBrush(Qt::white);
    chart->setBackgroundRoundness(0);
    QFont title = chart->titleFont();
    title.setBold(true);
    title.setPixelSize(16);
    chart->setTitleFont(title);
    return chart;
}

QValueAxis* valueAxis(const QString& title, std::uint32_t color) {
    auto* axis = new QValueAxis;
    axis->setLabelFormat(QStringLiteral("%.6g"));
    axis->setTitleText(title);
    axis->setTitleBrush(ToQColor(color));
    axis->setLabelsColor(ToQColor(color));
    QFont font = axis->titleFont();
    font.setFamily(QStringLiteral("MS Sans Serif"));
    axis->setTitleFont(font);
    return axis;
}

QString axisTitle(const TCourseCurve& curve) {
    return curve.Name + u' ' + curve.BracketedUnit;
}

// The series' range, a little widened so that a flat course still has a scale.
void fitAxis(QValueAxis& axis, const std::vector<QXYSeries*>& series) {
    // The limits start crossed, so low is still above high after the loops exactly when no series
    // had a point. Hidden series count as well, so showing one later needs no new scale.
    double low = 1e300;
    double high = -1e300;
    for (const QXYSeries* s : series)
        for (const QPointF& p : s->points()) {
            low = std::min(low, p.y());
            high = std::max(high, p.y());
        }
    // Without points the axis gets 0 to 1. A flat course at 20 gets 19 to 21, since a range of
    // zero height could not be drawn; applyNiceNumbers then rounds the ends to even ticks.
    if (low > high) {
        low = 0;
        high = 1;
    } else if (low == high) {
        low -= 1;
        high += 1;
    }
    axis.setRange(low, high);
    axis.applyNiceNumbers();
}

} // namespace

// The course is copied, so the caller's object may change or go away afterwards. The dialogs and
// the point callback may be left empty; the methods that use them check the ones they need to
// start.
TFormCourse::TFormCourse(const TCourseData& course, Dialogs dialogs, PointInfo pointInfo,
                         QWidget* parent)
    : QDialog(parent, Qt::Tool)
    , m_course(course)
    , m_dialogs(std::move(dialogs))
    , m_pointInfo(std::move(pointInfo)) {
    setObjectName(QStringLiteral("TFormCourse"));
    // The film and the element the course was read at.
    QString title =
        QFileInfo(m_course.FilmPath).fileName() + QStringLiteral(" - ") + m_course.Title();
    // A negative element number leaves the element out of the title.
    if (m_course.Element >= 0)
        title += QStringLiteral(" (") +
                 FormatTranslated(QStringLiteral("element %d"), {m_course.Element}) + u')';
    setWindowTitle(title);
    setModal(true);
    setFixedSize(800, 650);
    // This needs the fixed size set above: half the window is subtracted from the centre of the
    // free screen area. Without a primary screen the window stays where the system puts it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // The order matters: fillSeries needs the charts, createActions binds two shortcuts to the
    // chart views, and createMenu finds the actions by name and uses them unchecked.
    createCharts();
    fillSeries();
    createActions();
    m_ppmHeat = createMenu(false);
    m_ppmMois = createMenu(true);
    // The axes' label widths change with every zoom; the plot areas follow within a tick.
    auto* tmr = new QTimer(this);
    // The timer is a child of the window and ends with it. AlignCharts changes nothing once the
    // plot areas agree, so running it every 10 ms causes no constant relayout.
    tmr->setObjectName(QStringLiteral("tmr"));
    connect(tmr, &QTimer::timeout, this, &TFormCourse::AlignCharts);
    tmr->start(10);
    (new TTAVOTranslator(this))->ownerCreated();
}

QChartView& TFormCourse::HeatView() const {
    return *m_crtHeat;
}

QChartView& TFormCourse::MoistureView() const {
    return *m_crtMois;
}

void TFormCourse::createCharts() {
    QChart* heat = newChart();
    QChart* mois = newChart();
    // Read before AlignCharts has changed any margin. It is the zero point of that calculation, so
    // reading it later would count an earlier correction twice.
    m_baseMargin = heat->margins().left();
    m_crtHeat = new TCourseChartView(heat, this);
    m_crtHeat->setObjectName(QStringLiteral("crtHeat"));
    m_crtHeat->setGeometry(0, 0, width(), kHeatHeight);
    m_crtMois = new TCourseChartView(mois, this);
    m_crtMois->setObjectName(QStringLiteral("crtMois"));
    m_crtMois->setGeometry(0, kHeatHeight, width(), height() - kHeatHeight);
    heat->setTitle(m_course.Title());
    auto* brand = new QLabel(QStringLiteral("Tavo®"), m_crtHeat);
    // The label needs its final size first, because its right edge is placed 8 pixels from the
    // view's edge.
    brand->adjustSize();
    brand->move(m_crtHeat->width() - brand->width() - 8, 4);
    // The callbacks read the menu members only when called, so they can be set here although the
    // menus are created later in the constructor.
    for (TCourseChartView* view : {m_crtHeat, m_crtMois}) {
        view->OnZoomed = [this, view](bool reset) { zoomed(*view, reset); };
        view->OnHover = [this, view](QPoint at) { ShowPointInfo(*view, at); };
        view->OnMenu = [this, view](QPoint at) {
            (view == m_crtHeat ? m_ppmHeat : m_ppmMois)->popup(view->mapToGlobal(at));
        };
    }
}

// Creates the seven series, fills them, then adds the axes and attaches each series to one date
// axis and one value axis. Fitting comes last because it reads the points already in the series.
void TFormCourse::fillSeries() {
    const TCourseData& c = m_course;
    QChart* heat = m_crtHeat->chart();
    QChart* mois = m_crtMois->chart();
    QLineSeries* temperature = lineSeries("Series1", c.TemperatureCurve, c.TemperatureCurve.Name);
    QLineSeries* dewpoint = lineSeries("Series2", c.DewpointCurve, c.DewpointCurve.Name);
    QScatterSeries* measuredTemperature =
        pointSeries("Series3", c.MeasuredTemperatureTitle, c.MeasuredTemperatureColor);
    // Water content and its layer mean share one curve description, thus colour and visibility;
    // the dashed and the solid line tell them apart.
    QLineSeries* water =
        lineSeries("FastLineSeries4", c.WaterContentCurve, c.WaterContentCurve.Name, Qt::DashLine);
    QLineSeries* humidity = lineSeries("FastLineSeries3", c.HumidityCurve, c.HumidityCurve.Name);
    QLineSeries* mean =
        lineSeries("FastLineSeries5", c.WaterContentCurve,
                   c.WaterContentCurve.Name + u' ' + FilmText(QStringLiteral("(Mean)")));
    QScatterSeries* measuredHumidity =
        pointSeries("Series4", c.MeasuredHumidityTitle, c.MeasuredHumidityColor);
    measuredTemperature->setVisible(c.HasMeasuredTemperature());
    measuredHumidity->setVisible(c.HasMeasuredHumidity());

    // Fills a series and records the film date of each point kept. Both lists skip the same
    // entries, so index i means the same step in each. For example, times {0, 40000.5} of a
    // calculated curve give one point and one date, both at index 0. If the lists differ in
    // length, the shorter one decides.
    const auto add = [this](QXYSeries* series, const std::vector<double>& times,
                            const std::vector<double>& values, bool measured) {
        QList<QPointF> points;
        std::vector<double> dates;
        for (size_t i = 0; i < times.size() && i < values.size(); ++i) {
            // A calculated step is left out when its time is 0, a measured one when its value is
            // kNoValue. A measured value of 0 is therefore plotted.
            if (measured ? values[i] == kNoValue : times[i] == 0)
                continue;
            points.append(QPointF(axisTime(times[i]), values[i]));
            dates.push_back(times[i]);
        }
        series->replace(points);
        m_dates.emplace_back(series, std::move(dates));
    };
    add(temperature, c.Times, c.Temperature, false);
    add(dewpoint, c.Times, c.Dewpoint, false);
    add(water, c.Times, c.WaterContent, false);
    add(humidity, c.Times, c.Humidity, false);
    add(mean, c.Times, c.LayerMeanWaterContent, false);
    // The first measured time stands for the whole list: if it is kNoValue, both measured series
    // get an empty time list and so no points.
    const bool measured = !c.MeasuredTimes.empty() && c.MeasuredTimes[0] != kNoValue;
    add(measuredTemperature, measured ? c.MeasuredTimes : std::vector<double>{},
        c.MeasuredTemperature, true);
    add(measuredHumidity, measured ? c.MeasuredTimes : std::vector<double>{}, c.MeasuredHumidity,
        true);

    const QString dateFormat = WindowsToQtDatePattern(FilmDateFormat(c.AbsoluteYears));
    QValueAxis* heatLeft = valueAxis(axisTitle(c.TemperatureCurve), c.TemperatureCurve.Color);
    QValueAxis* moisLeft = valueAxis(axisTitle(c.WaterContentCurve), c.WaterContentCurve.Color);
    QValueAxis* moisRight = valueAxis(axisTitle(c.HumidityCurve), c.HumidityCurve.Color);
    moisRight->setGridLinePen(QPen(Qt::gray, 1, Qt::DashLine));
    // The date axis is the only horizontal axis of each chart, so later code takes the first one
    // and casts it without a check.
    for (QChart* chart : {heat, mois}) {
        auto* dates = new QDateTimeAxis;
        dates->setFormat(dateFormat);
        chart->addAxis(dates, Qt::AlignBottom);
    }
    heat->addAxis(heatLeft, Qt::AlignLeft);
    mois->addAxis(moisLeft, Qt::AlignLeft);
    mois->addAxis(moisRight, Qt::AlignRight);
    // Qt attaches an axis only to a series that is already in the same chart, so addSeries has to
    // come first.
    const auto attach = [](QChart* chart, QXYSeries* series, QAbstractAxis* y) {
        chart->addSeries(series);
        series->attachAxis(chart->axes(Qt::Horizontal).constFirst());
        series->attachAxis(y);
    };
    attach(heat, temperature, heatLeft);
    attach(heat, dewpoint, heatLeft);
    attach(heat, measuredTemperature, heatLeft);
    attach(mois, water, moisLeft);
    attach(mois, humidity, moisRight);
    attach(mois, mean, moisLeft);
    attach(mois, measuredHumidity, moisRight);
    // Series sharing an axis are fitted together, otherwise the last one fitted would push the
    // others out of view.
    fitAxis(*heatLeft, {temperature, dewpoint, measuredTemperature});
    fitAxis(*moisLeft, {water, mean});
    fitAxis(*moisRight, {humidity, measuredHumidity});
    // An empty course leaves the full range invalid; zoomed and AppendSteps test for that. The
    // first and last points are taken as the ends, which relies on ascending times.
    if (!temperature->points().isEmpty()) {
        m_fullStart = QDateTime::fromMSecsSinceEpoch(qint64(temperature->at(0).x()));
        m_fullEnd =
            QDateTime::fromMSecsSinceEpoch(qint64(temperature->at(temperature->count() - 1).x()));
        // A course of one point still spans an hour.
        if (m_fullEnd == m_fullStart)
            m_fullEnd = m_fullStart.addSecs(3600);
        for (QChart* chart : {heat, mois})
            static_cast<QDateTimeAxis*>(chart->axes(Qt::Horizontal).constFirst())
                ->setRange(m_fullStart, m_fullEnd);
    }
}

// Expects the whole grown course, not just its new part. With 100 steps held and 103 passed,
// indices 100 to 102 are appended. Steps already plotted are not compared or redrawn, and the
// measured series stay as they are.
void TFormCourse::AppendSteps(const TCourseData& course) {
    // The old length has to be taken before m_course is replaced below.
    const std::size_t from = m_course.Times.size();
    const std::pair<const char*, const std::vector<double>*> curves[] = {
        {"Series1", &course.Temperature},
        {"Series2", &course.Dewpoint},
        {"FastLineSeries4", &course.WaterContent},
        {"FastLineSeries3", &course.Humidity},
        {"FastLineSeries5", &course.LayerMeanWaterContent}};
    for (const auto& [name, values] : curves) {
        QXYSeries* series = Series(QString::fromLatin1(name));
        const auto dates =
            std::find_if(m_dates.begin(), m_dates.end(),
                         [series](const auto& entry) { return entry.first == series; });
        for (std::size_t i = from; i < course.Times.size() && i < values->size(); ++i) {
            // The same rule as in fillSeries. Point and date are skipped together, so their
            // indices keep matching for ShowPointInfo.
            if (course.Times[i] == 0)
                continue;
            series->append(axisTime(course.Times[i]), (*values)[i]);
            if (dates != m_dates.end())
                dates->second.push_back(course.Times[i]);
        }
    }
    m_course = course;
    const QXYSeries* temperature = Series(QStringLiteral("Series1"));
    if (!temperature || temperature->points().isEmpty())
        return;
    const auto* dates =
        static_cast<QDateTimeAxis*>(m_crtHeat->chart()->axes(Qt::Horizontal).constFirst());
    // Must be decided before the full range is overwritten, as the axis is compared with the old
    // ends. An invalid start means the course had no points until now, which counts as showing all
    // of it.
    const bool whole =
        !m_fullStart.isValid() || (dates->min() == m_fullStart && dates->max() == m_fullEnd);
    m_fullStart = QDateTime::fromMSecsSinceEpoch(qint64(temperature->at(0).x()));
    // The range spans at least an hour: a course grown to 20 minutes is shown over 60, one of 5
    // hours over 5.
    m_fullEnd = std::max(
        m_fullStart.addSecs(3600),
        QDateTime::fromMSecsSinceEpoch(qint64(temperature->at(temperature->count() - 1).x())));
    // A zoomed-in user keeps the current section; the new full range takes effect at the next zoom
    // reset.
    if (!whole)
        return;
    // The reset puts the new date range on both charts, then each value axis is fitted again over
    // the series attached to it, since new steps may lie outside the old scale.
    zoomed(*m_crtHeat, true);
    for (const TCourseChartView* view : {m_crtHeat, m_crtMois}) {
        QChart* chart = view->chart();
        for (QAbstractAxis* axis : chart->axes(Qt::Vertical)) {
            std::vector<QXYSeries*> attached;
            for (QAbstractSeries* series : chart->series())
                if (series->attachedAxes().contains(axis))
                    attached.push_back(qobject_cast<QXYSeries*>(series));
            fitAxis(*static_cast<QValueAxis*>(axis), attached);
        }
    }
}

// Searches both charts and returns null for an unknown name, so callers have to check names that
// are not fixed.
QXYSeries* TFormCourse::Series(const QString& name) const {
    for (const TCourseChartView* view : {m_crtHeat, m_crtMois})
        for (QAbstractSeries* series : view->chart()->series())
            if (series->objectName() == name)
                return qobject_cast<QXYSeries*>(series);
    return nullptr;
}

void TFormCourse::createActions() {
    const struct {
        const char* name;
        const char* caption;
        const char* hint;
        const char* shortcut;
        std::function<void()> run;
        QWidget* scope; // null: the whole window
    } actions[] = {
        {"actExportCourse", "ASC-Course...", "Export Course|Export Course to an .ASC-File",
         "Ctrl+A", [this] { ExportCourse(); }, nullptr},
        {"actExportPicture", "&Picture..", "Export Picture", "Ctrl+I", [this] { ExportPicture(); },
         nullptr},
        {"actExportPictureClipboard", "To Clipboard", "", "Ctrl+B",
         [this] { ExportPictureToClipboard(); }, nullptr},
        {"actPrint", "&Print...", "Print the Film", "Ctrl+P", [this] { Print(); }, nullptr},
        // Both editors share Ctrl+E: the chart with the focus answers.
        {"actMoisProperties", "Moisture Properties...", "Edit Moisture Properties", "Ctrl+E",
         [this] { EditProperties(true); }, m_crtMois},
        {"actHeatProperties", "Heat Properties...", "Edit Heat Properties", "Ctrl+E",
         [this] { EditProperties(false); }, m_crtHeat},
    };
    // A hint of the form "short|long" is split at the bar: "Export Course|Export Course to an
    // .ASC-File" gives the tool tip "Export Course" and the rest as status tip. Without a bar both
    // get the full text.
    for (const auto& a : actions) {
        QWidget* owner = a.scope ? a.scope : this;
        auto* action = new QAction(QString::fromUtf8(a.caption), owner);
        action->setObjectName(QString::fromLatin1(a.name));
        const QString hint = QString::fromUtf8(a.hint);
        const qsizetype bar = hint.indexOf(u'|');
        action->setToolTip(bar < 0 ? hint : hint.left(bar));
        action->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
        action->setShortcut(QKeySequence(QString::fromLatin1(a.shortcut)));
        // Qt treats one shortcut on two window-wide actions as ambiguous and triggers neither.
        // Limiting the scoped ones to their chart and its children lets both use Ctrl+E.
        action->setShortcutContext(a.scope ? Qt::WidgetWithChildrenShortcut : Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, a.run);
        owner->addAction(action);
    }
}

// Print and the properties entry are separate actions that copy the caption, so they can have
// their own status tip or visibility. The export entries are the window's own actions, shared by
// both menus.
QMenu* TFormCourse::createMenu(bool moisture) {
    const auto find = [this](const char* name) {
        return findChild<QAction*>(QString::fromLatin1(name));
    };
    auto* menu = new QMenu(this);
    menu->setObjectName(moisture ? QStringLiteral("ppmMois") : QStringLiteral("ppmHeat"));
    QAction* print = menu->addAction(find("actPrint")->text(), this, &TFormCourse::Print);
    print->setStatusTip(QStringLiteral("Print the Course"));
    QMenu* exports = menu->addMenu(QStringLiteral("Export"));
    exports->addAction(find("actExportCourse"));
    exports->addSeparator();
    exports->addAction(find("actExportPicture"));
    // The clipboard entry is in the heat menu only; its shortcut works in the whole window all the
    // same.
    if (!moisture)
        exports->addAction(find("actExportPictureClipboard"));
    // The editor's entries stay hidden: Ctrl+E over the chart opens it.
    menu->addSeparator()->setVisible(false);
    QAction* properties =
        menu->addAction(find(moisture ? "actMoisProperties" : "actHeatProperties")->text(), this,
                        [this, moisture] { EditProperties(moisture); });
    properties->setVisible(false);
    return menu;
}

// Called after a zoom in either chart, and by AppendSteps with reset set to show a grown course in
// full.
void TFormCourse::zoomed(TCourseChartView& source, bool reset) {
    if (reset) {
        // Both show the whole course again, whichever chart was zoomed.
        for (const TCourseChartView* view : {m_crtHeat, m_crtMois}) {
            // zoomReset returns to the range from before the zoom, which may be outdated after
            // AppendSteps, so the full range is set explicitly afterwards.
            view->chart()->zoomReset();
            if (m_fullStart.isValid())
                view->chart()->axes(Qt::Horizontal).constFirst()->setRange(m_fullStart, m_fullEnd);
        }
        return;
    }
    // Only the date axis is carried over; the value axes show different quantities and keep their
    // own ranges. Format and tick count go along so that the date labels stand under each other.
    TCourseChartView& other = &source == m_crtHeat ? *m_crtMois : *m_crtHeat;
    const auto* from =
        static_cast<QDateTimeAxis*>(source.chart()->axes(Qt::Horizontal).constFirst());
    auto* to = static_cast<QDateTimeAxis*>(other.chart()->axes(Qt::Horizontal).constFirst());
    to->setFormat(from->format());
    to->setTickCount(from->tickCount());
    to->setRange(from->min(), from->max());
}

// Takes each chart's own margin correction out again before comparing, so repeated calls settle.
// With a base margin of 10 and plot areas starting at 60 and 75, the first chart gets a left
// margin of 10 + 15 = 25. On the next call its edge at 75 less the 15 gives 60 again, and the
// margins stay.
void TFormCourse::AlignCharts() {
    QChart* heat = m_crtHeat->chart();
    QChart* mois = m_crtMois->chart();
    // Where each plot area would lie with the charts' own margins; both take the narrower span.
    const QMargins mh = heat->margins();
    const QMargins mm = mois->margins();
    const int base = m_baseMargin;
    const qreal heatLeft = heat->plotArea().left() - (mh.left() - base);
    const qreal moisLeft = mois->plotArea().left() - (mm.left() - base);
    const qreal heatRight = heat->plotArea().right() + (mh.right() - base);
    const qreal moisRight = mois->plotArea().right() + (mm.right() - base);
    const qreal left = std::max(heatLeft, moisLeft);
    const qreal right = std::min(heatRight, moisRight);
    const QMargins newHeat(base + int(std::lround(left - heatLeft)), mh.top(),
                           base + int(std::lround(heatRight - right)), mh.bottom());
    const QMargins newMois(base + int(std::lround(left - moisLeft)), mm.top(),
                           base + int(std::lround(moisRight - right)), mm.bottom());
    // Setting margins triggers a new layout, so it is done only on a real change.
    if (newHeat != mh)
        heat->setMargins(newHeat);
    if (newMois != mm)
        mois->setMargins(newMois);
}

// Names not listed here fall through to the water content unit, which suits the water and mean
// curves. A new series with another unit needs its own case.
QString TFormCourse::unitOf(const QXYSeries& series) const {
    const QString name = series.objectName();
    if (name == u"Series1" || name == u"Series2" || name == u"Series3")
        return m_course.TemperatureCurve.Unit;
    if (name == u"FastLineSeries3" || name == u"Series4")
        return m_course.HumidityCurve.Unit;
    return m_course.WaterContentCurve.Unit;
}

// Reports the first point near the mouse, going through the series in the order fillSeries
// registered them, so where curves cross the earlier one wins. Hidden series and those of the
// other chart are passed over.
void TFormCourse::ShowPointInfo(TCourseChartView& view, QPoint at) {
    if (!m_pointInfo)
        return;
    QChart* chart = view.chart();
    const QPointF scene = view.mapToScene(at);
    for (const auto& [series, dates] : m_dates) {
        if (series->chart() != chart || !series->isVisible() || dates.empty())
            continue;
        const QList<QPointF> points = series->points();
        // The mapping goes through the series' own axes, which matters in the moisture chart with
        // its two value axes.
        const qreal x =
            chart->mapToValue(chart->mapFromScene(scene), const_cast<QXYSeries*>(series)).x();
        // The binary search needs points in ascending x. Only the neighbours on both sides of the
        // mouse are tested: with x at 10, 20, 30 and the mouse at 22, found is 2 and points 1 and
        // 2 are checked. Beyond the last point found is 3, and only point 2 remains.
        const auto it = std::lower_bound(points.begin(), points.end(), x,
                                         [](const QPointF& p, qreal v) { return p.x() < v; });
        const qsizetype found = it - points.begin();
        for (qsizetype i = std::max<qsizetype>(found - 1, 0);
             i < std::min<qsizetype>(found + 1, points.size()); ++i) {
            const QPointF pixel =
                chart->mapToScene(chart->mapToPosition(points[i], const_cast<QXYSeries*>(series)));
            // The distance is measured in pixels, separately for x and y, so the reach is the same
            // at any zoom.
            if (std::abs(pixel.x() - scene.x()) > kPointReach ||
                std::abs(pixel.y() - scene.y()) > kPointReach)
                continue;
            m_pointInfo(series->name(),
                        FormatFilmDateTime(dates[size_t(i)], m_course.AbsoluteYears),
                        FormatGeneral(points[i].y(), 3) + u' ' + unitOf(*series));
            return;
        }
    }
    // Reached when no point is near; the empty texts clear what an earlier position showed.
    m_pointInfo({}, {}, {});
}

QImage TFormCourse::Picture() {
    return grab().toImage();
}

void TFormCourse::ExportCourse() {
    if (!m_dialogs.SaveFileName)
        return;
    QString path = m_dialogs.SaveFileName(
        {}, FilmText(QStringLiteral("ASC-File")) + QStringLiteral(" (*.asc)|*.asc"),
        QStringLiteral("asc"), DefaultCourseFileName(m_course.FilmPath, m_course.Element));
    if (path.isEmpty())
        return;
    // A name typed without a suffix gets .asc; any other suffix is kept as chosen.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".asc");
    try {
        // The qualified name selects the free function, which the method of the same name would
        // otherwise hide.
        kinetra::ExportCourse(m_course, path);
    } catch (const std::exception& e) {
        m_dialogs.ShowMessage(QString::fromUtf8(e.what()));
    }
}

void TFormCourse::ExportPicture() {
    if (!m_dialogs.SaveFileName)
        return;
    const QString initial = DefaultCourseBaseName(m_course.FilmPath, m_course.Element);
    const QString path = m_dialogs.SaveFileName(
        TranslateText(QStringLiteral("Save Course as ...")),
        TranslateFilter(QStringLiteral("Bitmaps (*.bmp)|*.bmp|PNG Pictures (*.png)|*.png|"
                                       "SVG Drawings (*.svg)|*.svg|PDF Documents (*.pdf)|*.pdf")),
        QStringLiteral("bmp"), initial);
    if (path.isEmpty())
        return;
    // Lower case lets names such as "course.PNG" pass the comparisons below.
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Said, not silently dropped: any other name would write nothing.
    if (suffix != u"bmp" && suffix != u"png" && suffix != u"svg" && suffix != u"pdf") {
        m_dialogs.ShowMessage(
            path + QStringLiteral(": ") +
            TranslateText(QStringLiteral("pictures are saved as .bmp, .png, .svg or .pdf files")));
        return;
    }
    try {
        // The source details are asked for only when the format is not .bmp. The call may throw
        // when the film cannot be read; being inside the try, that ends in a message before the
        // export starts.
        const bool withProvenance = suffix != u"bmp" && m_dialogs.Provenance;
        const TExportProvenance provenance =
            withProvenance ? m_dialogs.Provenance() : TExportProvenance();
        TPaintedPicture picture;
        picture.Size = size();
        picture.Title = m_crtHeat->chart()->title();
        // The charts draw themselves as lines and texts onto a vector device.
        picture.Paint = [this](QPainter& painter) { render(&painter); };
        // Only the two pixel formats need the grabbed image; .svg and .pdf rely on the paint
        // function.
        if (suffix == u"bmp" || suffix == u"png")
            picture.Raster = Picture();
        ExportPaintedPicture(path, picture, withProvenance ? &provenance : nullptr);
    } catch (const std::exception& e) {
        m_dialogs.ShowMessage(QString::fromUtf8(e.what()));
    }
}

void TFormCourse::ExportPictureToClipboard() {
    QGuiApplication::clipboard()->setImage(Picture());
}

void TFormCourse::Print() {
    if (!m_dialogs.AcceptPrint)
        return;
    QPrinter printer;
    if (!m_dialogs.AcceptPrint(printer))
        return;
    const QImage picture = Picture();
    QPainter painter;
    // The image is tested first, so a failed grab does not start a print job.
    if (picture.isNull() || !painter.begin(&printer)) {
        m_dialogs.ShowMessage(TranslateText(QStringLiteral("The course could not be printed.")));
        return;
    }
    // Scaled to the printable area, keeping its proportions.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // For example, an 800 by 650 picture on a 4000 by 6000 page becomes 4000 by 3250: the width is
    // the limit, and the rest of the page stays empty below.
    const QSize size = picture.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(QPoint(0, 0), size), picture);
    painter.end();
}

void TFormCourse::EditProperties(bool moisture) {
    if (m_dialogs.EditChart)
        m_dialogs.EditChart(*(moisture ? m_crtMois : m_crtHeat)->chart());
    // New fonts or titles can shift a plot area, so the charts are aligned at once instead of at
    // the next timer tick.
    AlignCharts();
}

} // namespace kinetra
