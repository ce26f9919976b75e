/*
 * Checks the courses that TCourseData collects for one element of a film, and the text file made
 * from them. Most tests build a film in memory, hand it to a canvas, set units and quantities
 * there, let Collect read through the film, and compare the result with the curves or with the
 * lines of CourseFileBytes. The switches are set before Collect, because the collected numbers are
 * already in the units shown. Numbers and dates follow the default QLocale, so tests that spell
 * out such texts hold a LocaleScope.
 */
#include "picture/CourseData.h"

#include "common/FilmCalendar.h"
#include "common/FilmDisplay.h"
#include "common/ProgressSink.h"
#include "export/CourseExport.h"
#include "film/ExtDataLibrary.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmGraph.h"
#include "picture/FilmKurve.h"
#include "writers/MeasuredDataWriter.h"

#include "MemoryFilm.h"
#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kinetra;
using namespace Qt::StringLiterals;
using kinetra::test::MemoryFilm;

namespace {

constexpr double kStart = 36892; // 2001-01-01 00:00

// Stops early, as a reader whose file ends before its announced last step.
class ShortFilm : public MemoryFilm {
public:
    int ReachedStep = 1 << 30;
    bool AtLimit(bool backward) override {
        return backward ? MemoryFilm::AtLimit(true) : Position >= ReachedStep;
    }
};

// Brick of 2 elements of 1 cm and 3 cm (density 1000), insulation of 1 element; step s has
// 10 + s °C, 50 % and in the brick water 10 and 30 + s kg/m³.
std::unique_ptr<MemoryFilm> brickFilm(int steps, const QString& fileName = {}) {
    // Made as a ShortFilm although MemoryFilm is returned; the test that casts the result back to
    // lower ReachedStep relies on this.
    auto film = std::make_unique<ShortFilm>();
    film->FileName = fileName;
    film->SetLayers({{QStringLiteral("Brick"), 4, 2}, {QStringLiteral("Insulation"), 5, 1, 50}});
    // Two equal elements would meet at 2 cm. With the border at 1 cm the centre of element 1 has
    // to move along to (1 + 4) / 2 = 2.5, the position shown in the file's second line.
    film->Boundaries[1] = 1; // uneven widths: the layer mean is weighted
    film->Centres[1] = 2.5;
    for (int s = 0; s < steps; ++s) {
        std::vector<float>& v = film->AddStep(s, 10.0f + s, 10, 50);
        // Three slots per element follow the header: temperature, water content, humidity. Slot 4
        // is 3 × 1 + 1, the water content of element 1, which AddStep had set to 10 like the
        // others.
        v[kFilmHeaderSlots + 4] = 30.0f + s;
    }
    film->Open(kStart, steps);
    return film;
}

std::unique_ptr<TFilmCanvas> canvasOf(std::unique_ptr<MemoryFilm> film) {
    auto canvas = std::make_unique<TFilmCanvas>(std::move(film));
    canvas->Resize(857, 600);
    return canvas;
}

// The last line ends with CRLF too, so split leaves an empty entry at the end, which is dropped.
// Latin-1 turns each byte into one character, which suits the ° and ³ of the units.
QStringList linesOf(const QByteArray& bytes) {
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines;
}

// A default-constructed QLocale copies the current default, and members are initialised before the
// constructor's body runs, so saved holds the earlier locale. Without the restore, decimal
// separator and date form would carry over into later tests.
struct LocaleScope {
    QLocale saved;
    explicit LocaleScope(const QLocale& locale = QLocale(QLocale::English,
                                                         QLocale::UnitedKingdom)) {
        QLocale::setDefault(locale);
    }
    ~LocaleScope() { QLocale::setDefault(saved); }
};

// Cancels once the step `at` was reported.
class CancelAt : public TSilentProgress {
public:
    explicit CancelAt(double at)
        : m_at(at) {}
    void ShowProgress(double maximum, double minimum) override {
        Maximum = maximum;
        Minimum = minimum;
    }
    // The value is recorded before the check, so the report that triggers the cancel is in the
    // list as well. The flag latches: a later, smaller value does not lift it, only ClearCancel
    // does.
    void SetProgress(double value) override {
        Reported.push_back(value);
        m_cancelled = m_cancelled || value >= m_at;
    }
    void CloseProgress() override { Closed = true; }
    bool CancelRequested() const override { return m_cancelled; }
    void ClearCancel() override { m_cancelled = false; }
    std::vector<double> Reported;
    double Maximum = -1;
    double Minimum = -1;
    bool Closed = false;

private:
    double m_at;
    bool m_cancelled = false;
};

} // namespace

TEST(CourseData, ValuesAsTheCurvesShowThemAndTheFile) {
    const LocaleScope locale;
    // With an empty header the column names are not compared; units and first line are compared in
    // all four cases.
    struct Case {
        const char* name;
        bool si, massPercent, vapourPressure;
        QString header, units, firstLine;
    };
    // Element 1 at step 0: 10 °C, 50 %, 30 kg/m³; the brick's mean (1 × 10 + 3 × 30) / 4 = 25.
    const Case cases[] = {
        {"SI", true, false, false,
         QStringLiteral("Time\t\tTemperature\tRel. Humidity\tWater Content\tDewpoint\tWater "
                        "Content (Mean)"),
         QStringLiteral("\t\t[°C]\t[%]\t[kg/m³]\t[°C]\t[kg/m³]"),
         QStringLiteral("\t10\t50\t30\t0.086915\t25")},
        {"vapour pressure", true, false, true,
         QStringLiteral("Time\t\tTemperature\tVapor Pressure\tWater Content\tDewpoint\tWater "
                        "Content (Mean)"),
         QStringLiteral("\t\t[°C]\t[hPa]\t[kg/m³]\t[°C]\t[kg/m³]"),
         QStringLiteral("\t10\t6.1466\t30\t0.086915\t25")},
        {"mass percent",
         true,
         true,
         false,
         {},
         QStringLiteral("\t\t[°C]\t[%]\t[M.-%]\t[°C]\t[M.-%]"),
         QStringLiteral("\t10\t50\t3\t0.086915\t2.5")},
        {"IP with psi",
         false,
         false,
         true,
         {},
         QStringLiteral("\t\t[°F]\t[psi]\t[lb/ft³]\t[°F]\t[lb/ft³]"),
         QStringLiteral("\t50\t0.08915\t1.8728\t32.156\t1.5607")},
    };
    // How the other rows follow from the SI one: 30 kg/m³ at density 1000 is 3 mass percent, and
    // the mean 25 is 2.5. 10 °C is 10 × 1.8 + 32 = 50 °F, the dewpoint 0.086915 × 1.8 + 32 =
    // 32.156 °F. With 0.062428 lb/ft³ per kg/m³, 30 becomes 1.8728 and 25 becomes 1.5607.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto canvas = canvasOf(brickFilm(3));
        canvas->SetSIUnits(c.si);
        canvas->MoistureGraph->FirstCurve->AltQuantity = c.massPercent;
        canvas->MoistureGraph->SecondCurve->AltQuantity = c.vapourPressure;
        TSilentProgress progress;
        TCourseData course;
        ASSERT_TRUE(course.Collect(*canvas, 1, progress));
        ASSERT_EQ(course.Times.size(), 3u);
        // Exactly what the film's curves show at each step.
        for (int s = 0; s < 3; ++s) {
            // The film has to stand at the step and ShowStep has to run before the curves' Values
            // can be compared. The comparison is exact, so Collect must calculate and round just
            // as the curves do.
            canvas->Source->GoToStep(s);
            canvas->ShowStep(false, TStepMove::Stay);
            EXPECT_EQ(course.Times[s], canvas->Source->CurrentDate());
            EXPECT_EQ(course.Temperature[s], canvas->HeatGraph->FirstCurve->Values[1]);
            EXPECT_EQ(course.Dewpoint[s], canvas->HeatGraph->SecondCurve->Values[1]);
            EXPECT_EQ(course.WaterContent[s], canvas->MoistureGraph->FirstCurve->Values[1]);
            EXPECT_EQ(course.Humidity[s], canvas->MoistureGraph->SecondCurve->Values[1]);
            EXPECT_EQ(course.LayerMeanWaterContent[s],
                      canvas->MoistureGraph->FirstCurve->LayerMean(0));
        }
        const QStringList lines = linesOf(CourseFileBytes(course));
        ASSERT_EQ(lines.size(), 4 + 3);
        EXPECT_EQ(lines[0], QStringLiteral("TAVO Export Courses"));
        // The centre of element 1: 2.5 cm, or 2.5 / 2.54 = 0.9843 in.
        EXPECT_EQ(lines[1], QStringLiteral("Brick ") + (c.si ? u"2.5"_s : u"0.9843"_s));
        if (!c.header.isEmpty()) {
            EXPECT_EQ(lines[2], c.header);
        }
        EXPECT_EQ(lines[3], c.units);
        EXPECT_EQ(lines[4], FormatFilmDate(kStart, false) + u"\t00:00"_s + c.firstLine);
        // Leaves out the title and position lines. The others have seven columns and so six tabs;
        // date and time take two columns, hence the empty field after Time in the headings.
        for (const QString& line : lines.mid(2))
            EXPECT_EQ(line.count(u'\t'), 6) << line.toStdString();
        EXPECT_TRUE(lines[5].startsWith(FormatFilmDate(kStart, false) + u"\t01:00\t"_s));
    }
}

// StepLayerMean gives a function that works on a raw record, while LayerMean reads what the curve
// shows now. Both must agree for two unit systems, two quantities and four curves, 16 settings in
// all.
TEST(CourseData, StepLayerMeanOfEveryCurveAndUnitAsItsLayerMean) {
    auto canvas = canvasOf(brickFilm(3));
    canvas->Source->GoToStep(1);
    for (const bool si : {true, false})
        for (const bool alt : {false, true}) {
            SCOPED_TRACE(testing::Message() << "si " << si << " alternative " << alt);
            canvas->SetSIUnits(si);
            for (TFilmGraph* graph : {canvas->HeatGraph.get(), canvas->MoistureGraph.get()})
                for (TFilmKurve* curve : {graph->FirstCurve.get(), graph->SecondCurve.get()}) {
                    curve->AltQuantity = alt;
                    canvas->ShowStep(false, TStepMove::Stay);
                    const std::vector<float>& r = canvas->Source->Values;
                    EXPECT_EQ(curve->StepLayerMean(0)(r), curve->LayerMean(0)) << curve->Kind;
                    // A record that holds only element 0 (1 cm wide): its value alone.
                    const std::vector<float> shortRecord(r.begin(),
                                                         r.begin() + kFilmHeaderSlots + 3);
                    EXPECT_EQ(curve->StepLayerMean(0)(shortRecord), curve->Values[0])
                        << curve->Kind;
                    // The film has only layers 0 and 1; the mean of a layer that does not exist is
                    // 0.
                    EXPECT_EQ(curve->StepLayerMean(5)(r), 0) << curve->Kind;
                }
        }
}

TEST(CourseData, OneStepFilmAndSlotsTheFilmDidNotReach) {
    const LocaleScope locale;
    {
        // The memory film needs two steps to open; it then tells of one.
        auto film = brickFilm(2);
        film->LastStep = 0;
        auto canvas = canvasOf(std::move(film));
        TSilentProgress progress;
        TCourseData course;
        ASSERT_TRUE(course.Collect(*canvas, 0, progress));
        EXPECT_EQ(course.Times, (std::vector<double>{kStart}));
        EXPECT_EQ(linesOf(CourseFileBytes(course)).size(), 5);
    }
    auto film = brickFilm(4);
    // After two steps Position is 2 and the forward limit is reached, although the film still
    // announces four steps.
    static_cast<ShortFilm&>(*film).ReachedStep = 2; // Position counts the steps read
    auto canvas = canvasOf(std::move(film));
    TSilentProgress progress;
    TCourseData course;
    ASSERT_TRUE(course.Collect(*canvas, 0, progress));
    // The course keeps its announced length, and the two slots that were not read stay 0. Times
    // count in days, so an hour is 1 / 24.
    EXPECT_EQ(course.Times, (std::vector<double>{kStart, kStart + 1.0 / 24, 0, 0}));
    const QStringList lines = linesOf(CourseFileBytes(course));
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[7], FormatFilmDate(0, false) + u"\t00:00\t0\t0\t0\t0\t0"_s);
}

TEST(CourseData, RelativeAndAbsoluteYearsAsTheFilmShowsThem) {
    const LocaleScope locale;
    for (const bool absolute : {false, true}) {
        auto canvas = canvasOf(brickFilm(2));
        canvas->SetAbsoluteYears(absolute);
        TSilentProgress progress;
        TCourseData course;
        ASSERT_TRUE(course.Collect(*canvas, 0, progress));
        const QStringList lines = linesOf(CourseFileBytes(course));
        EXPECT_TRUE(lines[4].startsWith(FormatFilmDate(course.Times[0], absolute) + u'\t'));
        EXPECT_EQ(lines[4].section(u'\t', 0, 0).size(), absolute ? 10 : 8)
            << lines[4].toStdString();
    }
}

TEST(CourseData, CancelHalfwayLeavesTheFilmAtItsStep) {
    auto canvas = canvasOf(brickFilm(10));
    // Neither the first step nor the one where the cancel falls, so a film left at 4 or rewound to
    // 0 would be noticed.
    canvas->Source->GoToStep(6);
    const double shown = canvas->Source->CurrentDate();
    CancelAt progress(4);
    TCourseData course;
    EXPECT_FALSE(course.Collect(*canvas, 0, progress));
    EXPECT_EQ(progress.Maximum, 10);
    EXPECT_EQ(progress.Minimum, 0);
    EXPECT_EQ(progress.Reported, (std::vector<double>{1, 2, 3, 4})); // steps read
    EXPECT_TRUE(progress.Closed);
    EXPECT_EQ(canvas->Source->CurrentDate(), shown);
    EXPECT_EQ(canvas->Source->Values[kSlotTime], 6.0f);
}

TEST(CourseData, MeasuredDataOfTheLastSensorsWithinTheElement) {
    auto& library = TExtDataLibrary::Instance();
    // The library is one object for the whole process and may already have been loaded by an
    // earlier test.
    if (!library.IsLoaded())
        library.Load(
            QDir(QStringLiteral(KINETRA_PLUGIN_DIR)).filePath(TExtDataLibrary::LibraryName()));
    ASSERT_TRUE(library.IsLoaded());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wall.fid"));
    MeasuredData data;
    // Element 1 spans 1 to 4 cm: the sensors on its boundaries count, the last of a kind wins.
    data.channels = {{0, 1, QStringLiteral("T top"), 0x000000FF},
                     {0, 4, QStringLiteral("T bottom"), 0x0000FF00},
                     {0, 4.5, QStringLiteral("T outside"), 0x00FF0000},
                     {3, 0.5, QStringLiteral("RH outside"), 0x00FFFF00},
                     {0, 2, QStringLiteral("T middle"), 0x00000080}};
    data.rows = {{kStart, {kNoValue, 21, 22, 60, kNoValue}},
                 {kStart + 1.0 / 24, {1, 23, 24, 61, 5}}};
    // The name is derived from the film's path, so the film below must be given the same path for
    // its measured data to be found.
    WriteMeasuredData(MeasuredDataFileName(path), data);

    auto canvas = canvasOf(brickFilm(2, path));
    TSilentProgress progress;
    TCourseData course;
    ASSERT_TRUE(course.Collect(*canvas, 1, progress));
    EXPECT_EQ(course.MeasuredTimes, (std::vector<double>{kStart, kStart + 1.0 / 24}));
    EXPECT_EQ(course.MeasuredTemperatureTitle, QStringLiteral("External Data: T middle"));
    EXPECT_EQ(course.MeasuredTemperatureColor, 0x00000080u);
    // The middle sensor misses its first reading: its series still shows the second.
    EXPECT_EQ(course.MeasuredTemperature, (std::vector<double>{kNoValue, 5}));
    EXPECT_TRUE(course.HasMeasuredTemperature());
    EXPECT_TRUE(course.MeasuredHumidityTitle.isEmpty());
    EXPECT_FALSE(course.HasMeasuredHumidity());

    // Without measured data a single "no value" and no series.
    auto plain = canvasOf(brickFilm(2, dir.filePath(QStringLiteral("other.fid"))));
    TCourseData none;
    ASSERT_TRUE(none.Collect(*plain, 1, progress));
    EXPECT_EQ(none.MeasuredTimes, (std::vector<double>{kNoValue}));
    EXPECT_FALSE(none.HasMeasuredTemperature());
}

TEST(CourseExport, DefaultNameAndWholeFiles) {
    // An element of -1 stands for none and adds nothing to the name.
    EXPECT_EQ(DefaultCourseFileName(QStringLiteral("/a/wall.fid"), -1),
              QStringLiteral("/a/wall.asc"));
    // Courses of different elements do not propose the same name (#30).
    EXPECT_EQ(DefaultCourseFileName(QStringLiteral("/a/wall.fid"), 69),
              QStringLiteral("/a/wall element 69.asc"));
    EXPECT_EQ(DefaultCourseFileName(QStringLiteral("/a/run.TMP"), 3), QString());
    QTemporaryDir dir;
    auto canvas = canvasOf(brickFilm(2));
    TSilentProgress progress;
    TCourseData course;
    ASSERT_TRUE(course.Collect(*canvas, 0, progress));
    const QString path = dir.filePath(QStringLiteral("c.asc"));
    ExportCourse(course, path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), CourseFileBytes(course));
    EXPECT_THROW(ExportCourse(course, dir.filePath(QStringLiteral("no/c.asc"))),
                 std::runtime_error);
}

// A course of eight years of hours, long enough to be written in parts side by side: every step
// is one row, in order, with its date and its numbers in the locale's decimal separator.
TEST(CourseExport, LongCourseHasEveryStepInOrder) { // #32
    const LocaleScope locale(QLocale(QLocale::German, QLocale::Germany));
    // 8 × 365 × 24 = 70,080 hours, plus the starting step.
    constexpr int kSteps = 70'081;
    TCourseData course;
    for (int s = 0; s < kSteps; ++s) {
        course.Times.push_back(kStart + s / 24.0);
        course.Temperature.push_back(s % 1000 + 0.5); // five digits
        course.Humidity.push_back(s % 100);
        // Negated as an integer, so step 0 gives 0 and not -0.
        course.WaterContent.push_back(-(s % 10000));
        course.Dewpoint.push_back(0.25);
    }
    // Five entries shorter than Times: the last five rows must show 0 in this column.
    course.LayerMeanWaterContent.assign(kSteps - 5, 2); // slots the film did not reach are 0
    const QStringList lines = linesOf(CourseFileBytes(course));
    ASSERT_EQ(lines.size(), 4 + kSteps);
    for (int s = 0; s < kSteps; ++s) {
        // Day and hour come from integer division, apart from the fractional times above. Step
        // 12345 is day 514 at 09:00, since 514 × 24 = 12336, with 345,5, 45, -2345, 0,25 and 2.
        // QString::number ignores the locale, so no thousands separators are expected.
        const QString expected = u"%1\t%2:00\t%3,5\t%4\t%5\t0,25\t%6"_s.arg(
            FormatFilmDate(kStart + s / 24, false), u"%1"_s.arg(s % 24, 2, 10, QChar(u'0')),
            QString::number(s % 1000), QString::number(s % 100), QString::number(-(s % 10000)),
            s < kSteps - 5 ? u"2"_s : u"0"_s);
        if (lines[4 + s] != expected) {
            ADD_FAILURE() << "step " << s << ": " << lines[4 + s].toStdString() << ", expected "
                          << expected.toStdString();
            // One missing or swapped row would shift the rest, so only the first difference is
            // reported.
            break;
        }
    }
}
