// A sample result-analysis program: shows the course a general-course hand-off of the viewer
// carries (temperature, relative humidity and water content over time) in a chart.
//
//     kinetra-general-course DESCRIPTION.xml [/Action=open] [/CaseID=ID] [--summary]
//
// --summary prints what was read instead of showing the chart (for tests and scripts).

#include "GeneralCourseHandOff.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QMainWindow>
#include <QMessageBox>
#include <QValueAxis>

#include <cstdio>

using namespace kinetra;
using namespace Qt::StringLiterals;

namespace {

// Builds one curve from the member of Row that the member pointer selects, so one loop serves all
// three quantities. The factor converts to the unit of the axis: a humidity of 0.55 with factor
// 100 is plotted at 55. The caller must give the returned series an owner, which chart does
// through addSeries.
QLineSeries* series(const QString& name, const std::vector<TGeneralCourseHandOff::Row>& rows,
                    double TGeneralCourseHandOff::Row::*value, double factor = 1) {
    auto* line = new QLineSeries;
    line->setName(name);
    for (const TGeneralCourseHandOff::Row& row : rows)
        line->append(row.Hours, row.*value * factor);
    return line;
}

// The depth becomes a range only when Depth2 is filled: case "Wall", layer "Brick", depths "0.1"
// and "0.2" give "Wall — Brick, 0.1 … 0.2 m".
QString title(const TGeneralCourseHandOff& handOff) {
    QString where = handOff.LayerName + u", "_s + handOff.Depth;
    if (!handOff.Depth2.isEmpty())
        where += u" … "_s + handOff.Depth2;
    return handOff.CaseName + u" — "_s + where + u" m"_s;
}

// Axes and series are created without a parent and pass to the chart through addAxis and
// addSeries. The chart itself has no owner until main hands it to the QChartView.
QChart* chart(const TGeneralCourseHandOff& handOff) {
    auto* chart = new QChart;
    chart->setTitle(title(handOff));
    auto* time = new QValueAxis;
    time->setTitleText(u"Time [h] from "_s + handOff.StartOfCalculation);
    auto* temperature = new QValueAxis;
    temperature->setTitleText(u"Temperature [°C]"_s);
    auto* humidity = new QValueAxis;
    humidity->setTitleText(u"Relative humidity [%]"_s);
    auto* water = new QValueAxis;
    water->setTitleText(u"Water content [kg/m³]"_s);
    chart->addAxis(time, Qt::AlignBottom);
    chart->addAxis(temperature, Qt::AlignLeft);
    chart->addAxis(humidity, Qt::AlignRight);
    chart->addAxis(water, Qt::AlignRight);
    using Row = TGeneralCourseHandOff::Row;
    // Each entry ties a member of Row to its factor and its vertical axis, so a further quantity
    // needs an entry here and an axis added above.
    const struct {
        QString name;
        double Row::*value;
        double factor;
        QValueAxis* axis;
    } lines[] = {{u"Temperature"_s, &Row::Temperature, 1, temperature},
                 {u"Relative humidity"_s, &Row::Humidity, 100, humidity},
                 {u"Water content"_s, &Row::WaterContent, 1, water}};
    for (const auto& l : lines) {
        QLineSeries* s = series(l.name, handOff.Rows, l.value, l.factor);
        // The series must be in the chart before attachAxis is called, since an axis can be
        // attached only to a series that belongs to the same chart.
        chart->addSeries(s);
        s->attachAxis(time);
        s->attachAxis(l.axis);
        // Read after addSeries, because the chart's theme gives the series its colour there; the
        // axis line then shows which curve it belongs to.
        l.axis->setLinePenColor(s->color());
    }
    return chart;
}

// Prints the values in the units they are stored in, so humidity stays a fraction here while the
// chart shows percent.
void printSummary(const TGeneralCourseHandOff& handOff) {
    // The arg call with several strings replaces all markers in one pass, so a "%1" inside a case
    // name is left as it is.
    QString text = u"CaseID %1\nCaseName %2\nLayerName %3\nDepth %4\nDepth2 %5\nRows %6\n"_s.arg(
        handOff.CaseID, handOff.CaseName, handOff.LayerName, handOff.Depth, handOff.Depth2,
        QString::number(handOff.Rows.size()));
    for (const TGeneralCourseHandOff::Row& row : handOff.Rows)
        text += u"%1 %2 %3 %4\n"_s.arg(row.Hours)
                    .arg(row.Temperature)
                    .arg(row.Humidity)
                    .arg(row.WaterContent);
    std::fputs(text.toUtf8().constData(), stdout);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList arguments = QApplication::arguments().mid(1);
    // Taking the switch out first lets it stand at any position without being mistaken for the
    // description, which must be the first argument that remains.
    const bool summary = arguments.removeAll(u"--summary"_s) > 0;
    TGeneralCourseHandOff handOff;
    if (arguments.isEmpty() || !handOff.Load(arguments.first())) {
        const QString text =
            arguments.isEmpty() ? u"No hand-off description given."_s : handOff.ErrorText;
        // With --summary the error goes to stderr, as a message box would hold up a script until
        // someone closes it.
        if (summary)
            std::fputs((text + u'\n').toUtf8().constData(), stderr);
        else
            QMessageBox::critical(nullptr, u"General course"_s, text);
        return 1;
    }
    if (summary) {
        printSummary(handOff);
        return 0;
    }
    QMainWindow window;
    window.setWindowTitle(u"General course — "_s + handOff.CaseName);
    auto* view = new QChartView(chart(handOff));
    view->setRenderHint(QPainter::Antialiasing);
    window.setCentralWidget(view);
    window.resize(900, 560);
    window.show();
    return QApplication::exec();
}
