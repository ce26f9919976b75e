/*
 * Runs the course window and its chart properties dialog against a small made-up course and checks
 * what a user would see or save. A helper builds the data, and a recorder stands in for the file,
 * print and message dialogs, so no test waits for a person. Mouse input is sent as Qt events to
 * the chart viewports, and results are read back from the axes, series, recorder or exported
 * files. The recorder is declared before the form in each test because the form keeps callbacks
 * that point into it.
 */
#include "tools/FormCourse.h"

#include "common/FilmCalendar.h"
#include "common/FilmDisplay.h"
#include "export/CourseExport.h"
#include "export/ExportProvenance.h"
#include "export/PaintedPicture.h"
#include "picture/FilmSettingsFile.h"
#include "tools/CourseChartView.h"
#include "tools/FormChartProperties.h"

#include "QtPrinters.h"

#include <QApplication>
#include <QChart>
#include <QCheckBox>
#include <QDateTimeAxis>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QValueAxis>

#include <gtest/gtest.h>

using namespace kinetra;

namespace {

constexpr double kStart = 36892; // 2001-01-01 00:00

// Four hourly steps of a course, with slot 4 not reached.
TCourseData course(const QString& filmPath = QStringLiteral("/films/wall.fid")) {
    TCourseData c;
    c.FilmPath = filmPath;
    c.LayerName = QStringLiteral("Brick");
    c.PositionText = QStringLiteral("2.5");
    c.Element = 7;
    c.TemperatureCurve = {QStringLiteral("Temperature"), QStringLiteral("°C"),
                          QStringLiteral("[°C]"), 0x000000FF, true};
    c.DewpointCurve = {QStringLiteral("Dewpoint"), QStringLiteral("°C"), QStringLiteral("[°C]"),
                       0x00B700B7, true};
    c.WaterContentCurve = {QStringLiteral("Water Content"), QStringLiteral("kg/m³"),
                           QStringLiteral("[kg/m³]"), 0x00800000, true};
    c.HumidityCurve = {QStringLiteral("Rel. Humidity"), QStringLiteral("%"), QStringLiteral("[%]"),
                       0x00008000, true};
    // Step i lies i hours after the start, since dates count in days: i = 3 gives 03:00, 13 °C, a
    // dewpoint of 5 and 80 % humidity. The tests below rely on these numbers.
    for (int i = 0; i < 4; ++i) {
        c.Times.push_back(kStart + i / 24.0);
        c.Temperature.push_back(10 + i);
        c.Dewpoint.push_back(2 + i);
        c.Humidity.push_back(50 + 10 * i);
        c.WaterContent.push_back(20 + i);
        c.LayerMeanWaterContent.push_back(15 + i);
    }
    // The fifth slot gets 0 in all six vectors, so their lengths stay equal. A date of 0 marks the
    // slot as not reached; the window must skip it, which is why five slots give four points.
    for (std::vector<double>* v : {&c.Times, &c.Temperature, &c.Dewpoint, &c.Humidity,
                                   &c.WaterContent, &c.LayerMeanWaterContent})
        v->push_back(0);
    return c;
}

// Collects what the form asks for or reports. The callbacks capture this object's address, so it
// must outlive the form and must not be copied or moved once they are handed out.
struct Recorder {
    QStringList messages;
    QString fileToSave;
    QStringList saveTitles;
    QStringList initialPaths;
    QStringList info;
    int edited = 0;

    TFormCourse::Dialogs dialogs() {
        TFormCourse::Dialogs d;
        // The answer is read from fileToSave at the time of the call, so a test can change the
        // path between two exports without building a new form. The title and the suggested path
        // are kept for checking; the two unnamed arguments are ignored.
        d.SaveFileName = [this](const QString& title, const QString&, const QString&,
                                const QString& initial) {
            saveTitles << title;
            initialPaths << initial;
            return fileToSave;
        };
        // Declining here keeps a test run from sending anything to a printer.
        d.AcceptPrint = [](QPrinter&) { return false; };
        d.ShowMessage = [this](const QString& text) { messages << text; };
        d.EditChart = [this](QChart&) { ++edited; };
        return d;
    }
    TFormCourse::PointInfo pointInfo() {
        return [this](const QString& title, const QString& date, const QString& value) {
            // Assignment replaces the previous report, so info holds just the latest one. The
            // hover test needs this to see the texts being cleared.
            info = {title, date, value};
        };
    }
};

// Delivers one mouse event and returns after the handlers have run, because sendEvent is
// synchronous and leaves the event, here on the stack, with the caller. The argument button is the
// one that changed state, while buttons is the set still held: a move passes NoButton with the
// held button, a release passes the button with an empty set.
void send(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button,
          Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// The events go to the viewport, since that is the widget that receives the mouse in a scroll area
// such as QChartView. A move to the midpoint comes before the move to the end, so the handlers see
// a movement under way and not a single jump.
void drag(QChartView& view, QPoint from, QPoint to, Qt::MouseButton button) {
    QWidget* port = view.viewport();
    send(port, QEvent::MouseButtonPress, from, button, button);
    send(port, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, button);
    send(port, QEvent::MouseMove, to, Qt::NoButton, button);
    send(port, QEvent::MouseButtonRelease, to, button, Qt::NoButton);
}

// Needs a chart whose first horizontal axis is a date axis: the cast is unchecked, and an empty
// axis list has no first element. The reference stays valid after the temporary list is gone
// because the chart owns the axis.
QDateTimeAxis& dates(QChartView& view) {
    return *static_cast<QDateTimeAxis*>(view.chart()->axes(Qt::Horizontal).constFirst());
}

} // namespace

TEST(FormCourse, WindowSeriesAndAxes) {
    Recorder recorder;
    TFormCourse form(course(), recorder.dialogs(), recorder.pointInfo());
    EXPECT_EQ(form.size(), QSize(800, 650));
    // The film's name and the element the course is of (#30).
    EXPECT_EQ(form.windowTitle(), QStringLiteral("wall.fid - Brick 2.5 (element 7)"));
    EXPECT_EQ(form.HeatView().chart()->title(), QStringLiteral("Brick 2.5"));
    auto* water = form.Series(QStringLiteral("FastLineSeries4"));
    // A fatal check, because the following lines dereference the pointer.
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->count(), 4); // the slot no step reached shows nothing
    EXPECT_EQ(water->pen().style(), Qt::DashLine);
    auto* mean = form.Series(QStringLiteral("FastLineSeries5"));
    EXPECT_EQ(mean->name(), QStringLiteral("Water Content (Mean)"));
    // Without a sensor the measured series stay hidden.
    EXPECT_FALSE(form.Series(QStringLiteral("Series3"))->isVisible());
    EXPECT_FALSE(form.Series(QStringLiteral("Series4"))->isVisible());
}

TEST(FormCourse, PlotAreasStayUnderEachOther) {
    Recorder recorder;
    TFormCourse form(course(), recorder.dialogs(), recorder.pointInfo());
    form.show();
    // Lets show and layout events run for 200 ms before the plot areas are read; they are settled
    // by the layout, not by the call to show().
    QEventLoop settle;
    QTimer::singleShot(200, &settle, &QEventLoop::quit);
    settle.exec();
    const QRectF heat = form.HeatView().chart()->plotArea();
    const QRectF mois = form.MoistureView().chart()->plotArea();
    // The moisture chart's right axis would make its plot area narrower.
    EXPECT_NEAR(heat.left(), mois.left(), 1);
    // One pixel of tolerance on either side allows for rounding in the layout.
    EXPECT_NEAR(heat.right(), mois.right(), 1);
}

TEST(FormCourse, ClickWithoutMoveOpensTheMenuAndADragZoomsBothCharts) {
    Recorder recorder;
    TFormCourse form(course(), recorder.dialogs(), recorder.pointInfo());
    form.show();
    QChartView& mois = form.MoistureView();
    QChartView& heat = form.HeatView();
    const QPoint middle = mois.viewport()->rect().center();
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        // Press and release at the same point with no move between them count as a click. Both
        // buttons must open the menu of the chart that was clicked, and not that of the other
        // chart.
        send(mois.viewport(), QEvent::MouseButtonPress, middle, button, button);
        send(mois.viewport(), QEvent::MouseButtonRelease, middle, button, Qt::NoButton);
        EXPECT_TRUE(form.MoistureMenu().isVisible()) << button;
        EXPECT_FALSE(form.HeatMenu().isVisible());
        // Closed again so that the next button, and the drag further down, start without an open
        // menu.
        form.MoistureMenu().hide();
    }
    // Taken before the first zoom, as the reference for both the narrowed range and the restored
    // one.
    const QDateTime fullStart = dates(heat).min();
    const QDateTime fullEnd = dates(heat).max();
    // Dragging 200 pixels right and 120 down zooms in. The new dates must lie strictly inside the
    // full range and be the same in the chart that was not touched.
    drag(mois, middle - QPoint(100, 60), middle + QPoint(100, 60), Qt::LeftButton);
    EXPECT_FALSE(form.MoistureMenu().isVisible());
    EXPECT_GT(dates(mois).min(), fullStart);
    EXPECT_LT(dates(mois).max(), fullEnd);
    EXPECT_EQ(dates(heat).min(), dates(mois).min());
    EXPECT_EQ(dates(heat).max(), dates(mois).max());
    // Dragging to the upper left on the other chart shows everything in both again.
    drag(heat, heat.viewport()->rect().center(), heat.viewport()->rect().center() - QPoint(50, 50),
         Qt::LeftButton);
    EXPECT_FALSE(form.HeatMenu().isVisible());
    EXPECT_EQ(dates(mois).min(), fullStart);
    EXPECT_EQ(dates(mois).max(), fullEnd);
}

TEST(FormCourse, AGrowingCourseGetsItsNewStepsAppended) { // #35
    Recorder recorder;
    const TCourseData first = course();
    TFormCourse form(first, recorder.dialogs(), recorder.pointInfo());
    TCourseData grown = first;
    // Starts at 5, so the zero of slot 4 stays in the middle of the data. The grown course has
    // seven slots, of which six were reached.
    for (int i = 5; i < 7; ++i) {
        grown.Times.push_back(kStart + i / 24.0);
        grown.Temperature.push_back(40 + i); // beyond the heat chart's range so far
        grown.Dewpoint.push_back(2);
        grown.Humidity.push_back(50);
        grown.WaterContent.push_back(20);
        grown.LayerMeanWaterContent.push_back(15);
    }
    form.AppendSteps(grown);
    QXYSeries& temperature = *form.Series(QStringLiteral("Series1"));
    ASSERT_EQ(temperature.count(), 6);
    // Point 5 comes from slot 6, as the unreached slot adds no point: 40 + 6 = 46.
    EXPECT_EQ(temperature.at(5).y(), 46);
    EXPECT_EQ(form.Series(QStringLiteral("FastLineSeries5"))->count(), 6);
    // The whole course was shown: the whole grown course is shown, its values within range.
    const auto lastDate = [&] {
        // The series hold their x values as milliseconds since the epoch, not as film days. The
        // last point is looked up at each call, so the result follows the series as it grows.
        return QDateTime::fromMSecsSinceEpoch(qint64(temperature.at(temperature.count() - 1).x()));
    };
    EXPECT_EQ(dates(form.HeatView()).max(), lastDate());
    EXPECT_EQ(dates(form.MoistureView()).max(), lastDate());
    const auto* heatAxis =
        static_cast<QValueAxis*>(form.HeatView().chart()->axes(Qt::Vertical).constFirst());
    // The first course ended at 13 °C, so the value axis has to be widened when steps are
    // appended.
    EXPECT_GE(heatAxis->max(), 46);

    // A zoomed chart keeps its range.
    const QDateTime zoomFrom = dates(form.HeatView()).min().addSecs(3600);
    // A window of one hour that begins an hour after the current start, so it no longer shows the
    // whole course.
    dates(form.HeatView()).setRange(zoomFrom, zoomFrom.addSecs(3600));
    grown.Times.push_back(kStart + 7 / 24.0);
    // The date was added just above; one value for each of the five curves brings the vectors to
    // eight entries again.
    for (std::vector<double>* v : {&grown.Temperature, &grown.Dewpoint, &grown.Humidity,
                                   &grown.WaterContent, &grown.LayerMeanWaterContent})
        v->push_back(1);
    form.AppendSteps(grown);
    EXPECT_EQ(temperature.count(), 7);
    // The seventh point must reach the series without moving the range the user chose.
    EXPECT_EQ(dates(form.HeatView()).min(), zoomFrom);
}

TEST(FormCourse, HoverReportsTitleDateAndValue) {
    Recorder recorder;
    TFormCourse form(course(), recorder.dialogs(), recorder.pointInfo());
    form.show();
    QChartView& mois = form.MoistureView();
    auto* humidity = form.Series(QStringLiteral("FastLineSeries3"));
    // Goes from the data point to the chart's own coordinates, then to the scene, then to a
    // viewport pixel. The series is passed along because Qt would otherwise map with the first
    // series of the chart, which may use a different vertical axis.
    const QPointF scene =
        mois.chart()->mapToScene(mois.chart()->mapToPosition(humidity->at(2), humidity));
    const QPoint at = mois.mapFromScene(scene);
    send(mois.viewport(), QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    // Point 2 was built as 50 + 10 * 2 = 70 %, two hours after the start.
    EXPECT_EQ(recorder.info,
              (QStringList{QStringLiteral("Rel. Humidity"),
                           FormatFilmDateTime(kStart + 2 / 24.0, false), QStringLiteral("70 %")}));
    // A place near the corner with no curve under it: the form must report three empty texts, so
    // that the old values don't stay on display.
    send(mois.viewport(), QEvent::MouseMove, QPoint(2, 2), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(recorder.info, (QStringList{QString(), QString(), QString()}));
}

TEST(FormCourse, ExportsTheCourseAndPicturesOfKnownKinds) {
    QTemporaryDir dir;
    Recorder recorder;
    const TCourseData data = course(dir.filePath(QStringLiteral("wall.fid")));
    TFormCourse form(data, recorder.dialogs(), recorder.pointInfo());
    // Given without an extension; the form has to add .asc itself, as the file opened below shows.
    recorder.fileToSave = dir.filePath(QStringLiteral("c"));
    form.ExportCourse();
    // The suggested name is the film's path without its extension, followed by the element number.
    EXPECT_EQ(recorder.initialPaths.last(), dir.filePath(QStringLiteral("wall element 7.asc")));
    QFile file(dir.filePath(QStringLiteral("c.asc")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared with the bytes the export function makes from the same data, so this covers the
    // saving and not the file format itself.
    EXPECT_EQ(file.readAll(), CourseFileBytes(data));

    for (const char* name : {"p.bmp", "p.png"}) {
        recorder.fileToSave = dir.filePath(QString::fromLatin1(name));
        form.ExportPicture();
        // A missing or unreadable file loads as a null image of size 0 x 0, so this check also
        // catches a failed export.
        EXPECT_EQ(QImage(recorder.fileToSave).size(), QSize(800, 650)) << name;
    }
    // Lines and texts in the vector formats: the chart's title is text, not pixels.
    recorder.fileToSave = dir.filePath(QStringLiteral("p.svg"));
    form.ExportPicture();
    QFile svg(recorder.fileToSave);
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray svgText = svg.readAll();
    EXPECT_TRUE(svgText.contains("<text")) << svgText.left(400).toStdString();
    EXPECT_TRUE(svgText.contains("Brick 2.5"));
    recorder.fileToSave = dir.filePath(QStringLiteral("p.pdf"));
    form.ExportPicture();
    QFile pdf(recorder.fileToSave);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    EXPECT_EQ(recorder.saveTitles.last(), QStringLiteral("Save Course as ..."));
    EXPECT_EQ(recorder.initialPaths.last(), dir.filePath(QStringLiteral("wall element 7")));
    // Has to come before the next export, which is meant to produce a message.
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join(u'\n').toStdString();
    // An extension the form doesn't support: no file may appear, and the user gets exactly one
    // message.
    recorder.fileToSave = dir.filePath(QStringLiteral("p.jpg"));
    form.ExportPicture();
    EXPECT_FALSE(QFile::exists(recorder.fileToSave));
    EXPECT_EQ(recorder.messages.size(), 1);
}

TEST(FormCourse, PicturesCarryWhereTheCourseCameFrom) {
    QTemporaryDir dir;
    Recorder recorder;
    TFormCourse::Dialogs dialogs = recorder.dialogs();
    // Set on a local copy of the dialogs before they are moved into the form, as dialogs() itself
    // leaves this callback alone.
    dialogs.Provenance = [] {
        TExportProvenance p;
        p.Software = QStringLiteral("Kinetra 1.2.3.4");
        p.Film = QStringLiteral("/films/wall.fid");
        // 64 characters, the length of a SHA-256 written in hexadecimal.
        p.FilmSha256 = QString(64, u'a');
        p.Kind = QStringLiteral("course");
        p.PeriodStart = 36892;
        p.Date = 36893;
        p.Settings = QByteArray(kFilmSettingsSize, 0);
        p.Size = QSize(800, 650);
        return p;
    };
    TFormCourse form(course(), std::move(dialogs), recorder.pointInfo());
    for (const char* name : {"p.png", "p.svg", "p.pdf"}) {
        recorder.fileToSave = dir.filePath(QString::fromLatin1(name));
        form.ExportPicture();
        // Read back from the saved file, so writing and reading are checked together for three
        // formats that store such data in different ways.
        const TExportProvenance read = ReadExportProvenance(recorder.fileToSave);
        EXPECT_EQ(read.Kind, QStringLiteral("course")) << name;
        EXPECT_EQ(read.Film, QStringLiteral("/films/wall.fid")) << name;
        EXPECT_TRUE(read.HasPeriod()) << name;
        // Mean is not set above, so the untouched state has to come back as false.
        EXPECT_FALSE(read.Mean) << name;
    }
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join(u'\n').toStdString();
}

TEST(FormChartProperties, AppliesColoursWidthsAndRangesOrNothing) {
    Recorder recorder;
    TFormCourse form(course(), recorder.dialogs(), recorder.pointInfo());
    QChart& chart = *form.HeatView().chart();
    TFormChartProperties properties(chart);
    // Fatal, because the rows are indexed right after.
    ASSERT_EQ(properties.SeriesRows().size(), 3u);
    ASSERT_EQ(properties.AxisRows().size(), 1u);
    const auto& temperature = properties.SeriesRows()[0];
    const auto& axis = properties.AxisRows()[0];
    temperature.color->setText(QStringLiteral("#123456"));
    temperature.width->setValue(4);
    axis.minimum->setValue(-5);
    axis.maximum->setValue(45);
    axis.maximum->setValue(-10); // an empty range: nothing applies
    EXPECT_FALSE(properties.Apply());
    // The colour was valid by itself but must be held back, since one bad range stops the whole
    // change.
    EXPECT_NE(temperature.series->color(), QColor(0x12, 0x34, 0x56));
    // Colour and width are still in their fields from before, so correcting the maximum is enough
    // for the second Apply.
    axis.maximum->setValue(45);
    EXPECT_TRUE(properties.Apply());
    EXPECT_EQ(temperature.series->color(), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(temperature.series->pen().width(), 4);
    EXPECT_EQ(axis.axis->min(), -5);
    EXPECT_EQ(axis.axis->max(), 45);
}
