/*
 * Each test writes a film's measured data to a temporary folder and reads it back through
 * TEDIConnector, which finds the data file from the film's path. TFilmExtData then picks the
 * channels of one kind and turns them into markers, hit tests and texts, and TFilmCanvas shows the
 * same markers in a whole picture. Values appear only after Update has been called with a date.
 * The two library singletons are shared by the whole process, so a test that unloads them affects
 * whatever runs after it.
 */
#include "MemoryFilm.h"
#include "QtPrinters.h"
#include "writers/FEXWriter.h"
#include "writers/FIDWriter.h"
#include "writers/FileBytes.h"
#include "writers/MeasuredDataWriter.h"

#include "common/FilmCalendar.h"
#include "common/NumberFormat.h"
#include "film/EDIConnector.h"
#include "film/ExtDataLibrary.h"
#include "film/FEXFile.h"
#include "film/FilmParameterLibrary.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmExtData.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kinetra;

namespace {

// Loads the shared library on the first call and again after an Unload, otherwise it just returns
// the instance. A failed load is not reported here, so callers check IsLoaded themselves.
TExtDataLibrary& library() {
    auto& lib = TExtDataLibrary::Instance();
    if (!lib.IsLoaded())
        lib.Load(QDir(QStringLiteral(KINETRA_PLUGIN_DIR)).filePath(TExtDataLibrary::LibraryName()));
    return lib;
}

// All dates lie on 1 January 2001, so at(0, 30) is exactly halfway between the rows at(0) and
// at(1).
double at(int hour, int minute = 0) {
    return EncodeDate({2001, 1, 1, hour, minute, 0, 0});
}

// Two temperature sensors at the same depth, one humidity sensor, one sensor that never reads.
MeasuredData sensors() {
    MeasuredData data;
    // Each channel holds kind, depth in cm, name and colour. Kind 0 is a temperature and 3 a
    // humidity. Colours keep red in the lowest byte, so 0x000000FF is red and 0x00FF0000 blue.
    data.channels = {{0, 2, QStringLiteral("T 2 cm"), 0x000000FF},
                     {3, 2, QStringLiteral("RH 2 cm"), 0x00FF0000},
                     {0, 2, QStringLiteral("T 2 cm spare"), 0x0000FF00},
                     {0, 7.5, QStringLiteral("T 7.5 cm"), 0x00FFFFFF}};
    // Cells follow the order of the channels. The rows cover both ways a value can be absent: an
    // explicit kNoValue, and a last row with two cells for four channels.
    data.rows = {
        {at(0), {10, 80, 11, kNoValue}}, {at(1), {12, kNoValue, 13, kNoValue}}, {at(2), {14, 84}}};
    return data;
}

// Every test gets its own temporary folder, so tests can use the same file names without seeing
// each other's data.
class ExtDataTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp skips the test body, so a missing plugin is reported once here and
    // not as a series of wrong values.
    void SetUp() override { ASSERT_TRUE(library().IsLoaded()); }
    QString film(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    // Writes only the data file and returns the path of the film it belongs to. The film itself
    // need not exist for a TEDIConnector, but a test that opens it must write it separately.
    QString writeFor(const char* filmName, const MeasuredData& data) const {
        WriteMeasuredData(MeasuredDataFileName(film(filmName)), data);
        return film(filmName);
    }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(ExtDataTest, ChannelsAndValuesAtADate) {
    TEDIConnector connector(writeFor("wall.fex", sensors()));
    // Held by reference on purpose: each Update below changes the values seen through it.
    const auto& channels = connector.Channels();
    ASSERT_EQ(channels.size(), 4u);
    EXPECT_EQ(channels[1].kind, 3);
    EXPECT_EQ(channels[3].position, 7.5);
    EXPECT_EQ(channels[1].name, QStringLiteral("RH 2 cm"));
    EXPECT_EQ(channels[1].colour, 0x00FF0000u);
    EXPECT_FALSE(channels[0].valid); // before the first Update

    struct Case {
        double date;
        double values[4]; // kNoValue: not valid
    };
    // Between two rows the value is interpolated: at 00:30, 10 and 12 give 11, and 11 and 13 give
    // 12. Humidity has 80 on one side and nothing on the other, so it has no value there. At 02:00
    // it is back with 84, which shows that a gap does not switch a channel off for good.
    const Case cases[] = {
        {at(0), {10, 80, 11, kNoValue}},
        {at(0, 30), {11, kNoValue, 12, kNoValue}}, // between rows; an empty cell on one side
        {at(1), {12, kNoValue, 13, kNoValue}},     // hidden for this step only
        {at(2), {14, 84, kNoValue, kNoValue}},     // a short row leaves the rest empty
        {at(3), {kNoValue, kNoValue, kNoValue, kNoValue}}, // after the last row
    };
    for (const Case& c : cases) {
        connector.Update(c.date);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(channels[i].value, c.values[i], 1e-9) << c.date << " channel " << i;
            EXPECT_EQ(channels[i].valid, c.values[i] != kNoValue) << c.date << " channel " << i;
        }
    }

    ASSERT_EQ(connector.CourseCount(), 3);
    // The vectors are sized to CourseCount before the call. The humidities start at 1.0 so that
    // any write to them would show.
    std::vector<double> times(3), temperatures(3), humidities(3, 1.0);
    // Channel 2 fills the temperatures and -1 asks for no humidity. The third row is too short to
    // reach channel 2, so its temperature comes back as kNoValue.
    connector.GetCourse(times, temperatures, humidities, 2, -1);
    EXPECT_EQ(times, (std::vector<double>{at(0), at(1), at(2)}));
    EXPECT_EQ(temperatures, (std::vector<double>{11, 13, kNoValue}));
    EXPECT_EQ(humidities, (std::vector<double>(3, 1.0))); // not wanted: untouched
}

TEST_F(ExtDataTest, MarkersHitTestAndTexts) {
    TEDIConnector connector(writeFor("wall.fid", sensors()));
    TFilmExtData heat(connector, 0);
    TFilmExtData moisture(connector, 3);
    // The indexes count in the connector's full list, not within the kind, which is why the
    // humidity sensor is 1 and the temperatures skip it.
    EXPECT_EQ(heat.ChannelIndexes(), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(moisture.ChannelIndexes(), (std::vector<int>{1}));
    EXPECT_EQ(heat.UnitText(), QStringLiteral("°C"));
    EXPECT_EQ(moisture.UnitText(), QStringLiteral("%"));

    connector.Update(at(0));
    // 10 px per cm, 1 px per degree or percent, from (0, 100) upwards.
    const TFilmExtData::PixelOf pixelOf = [](double cm, double value) {
        // This puts channel 0 (2 cm, 10 °C) at (20, 90), the spare (11 °C) at (20, 89) and the
        // humidity (80 %) at (20, 20).
        return QPoint(int(cm * 10), 100 - int(value));
    };
    EXPECT_EQ(heat.ValidChannels(), (std::vector<int>{0, 2}));
    EXPECT_EQ(heat.HitTest(20, 90, pixelOf), 0); // both at 2 cm: the first answers
    // A marker is hit up to 5 px away in each direction, corners included: (25, 85) is 5 px off
    // both ways and still counts, while (26, 90) is 6 px off in x and misses.
    EXPECT_EQ(heat.HitTest(25, 85, pixelOf), 0);
    EXPECT_EQ(heat.HitTest(20, 84, pixelOf), 2); // only the spare (11 °C at y 89) is in reach
    EXPECT_EQ(heat.HitTest(26, 90, pixelOf), -1);
    EXPECT_EQ(heat.HitTest(75, 100, pixelOf), -1); // no value, no marker
    EXPECT_EQ(moisture.HitTest(20, 20, pixelOf), 1);
    const auto texts = heat.Describe(0, QStringLiteral("External Data"));
    EXPECT_EQ(texts.caption, QStringLiteral("External Data: T 2 cm"));
    EXPECT_EQ(texts.position, QStringLiteral("2 cm"));
    EXPECT_EQ(texts.value, QStringLiteral("10 °C"));

    QImage image(60, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        // The plot area ends at row 87, just above both marker centres at 89 and 90, so only the
        // upper parts of the markers are painted.
        heat.Draw(painter, QRect(0, 0, 60, 88), pixelOf, false);
    }
    EXPECT_EQ(image.pixel(20, 86), qRgb(0, 255, 0));     // the spare, drawn last, filled green
    EXPECT_EQ(image.pixel(20, 84), qRgb(0, 0, 0));       // its black outline
    EXPECT_EQ(image.pixel(20, 90), qRgb(255, 255, 255)); // clipped below the plot area
}

TEST_F(ExtDataTest, DamagedFilesGiveNoExternalData) {
    // One fault anywhere discards the whole file, even if the header and earlier rows can be read.
    // The cases without a remark are a 30 February, rows that run backwards in time, a word as a
    // value, a file with no header, and an empty file.
    const char* bad[] = {
        "name,a\nkind,0\ndepth,1\n2001-01-01 00:00,1\n",               // no colour row
        "name,a,b\nkind,0,3\ndepth,1\ncolour,#FF0000,#00FF00\n",       // a missing column
        "name,a\nkind,x\ndepth,1\ncolour,#FF0000\n",                   // unreadable kind
        "name,a\nkind,0\ndepth,1\ncolour,red\n",                       // unreadable colour
        "name,a\nkind,0\ndepth,1\ncolour,#FF0000\n1.1.2001 00:00,1\n", // unreadable date
        "name,a\nkind,0\ndepth,1\ncolour,#FF0000\n2001-02-30 00:00,1\n",
        "name,a\nkind,0\ndepth,1\ncolour,#FF0000\n2001-01-01 01:00,1\n2001-01-01 00:00,2\n",
        "name,a\nkind,0\ndepth,1\ncolour,#FF0000\n2001-01-01 00:00,1,2\n", // too many values
        "name,a\nkind,0\ndepth,1\ncolour,#FF0000\n2001-01-01 00:00,warm\n",
        "2001-01-01 00:00,1\n",
        "",
    };
    int i = 0;
    for (const char* text : bad) {
        const QString filmPath = film("bad.fex");
        // Raw bytes are needed because the damage has to reach the reader exactly as typed. The
        // same file is overwritten for each case, and a new connector reads it.
        WriteBytes(MeasuredDataFileName(filmPath), QByteArray(text));
        TEDIConnector connector(filmPath);
        EXPECT_TRUE(connector.Channels().empty()) << i;
        EXPECT_EQ(connector.CourseCount(), 0) << i;
        // Update has to cope with a connector that has no channels and no rows.
        connector.Update(at(0));
        ++i;
    }
    // Here there is no data file at all, which counts as no external data and not as an error.
    TEDIConnector none(film("nothing.fex"));
    EXPECT_TRUE(none.Channels().empty());
}

TEST_F(ExtDataTest, SpecialFilesGiveNoExternalDataAtOnce) { // #22
    const QString fifo = MeasuredDataFileName(film("fifo.fid"));
    // An ordinary open for reading on a FIFO waits for a writer, and none ever comes. A connector
    // that tried it would hang this test instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The link leads to a device that never reaches its end, so reading it to the end would not
    // finish.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), MeasuredDataFileName(film("zero.fid"))));
    ASSERT_TRUE(QDir().mkdir(MeasuredDataFileName(film("folder.fid"))));
    for (const char* name : {"fifo.fid", "zero.fid", "folder.fid"}) {
        TEDIConnector connector(film(name));
        EXPECT_TRUE(connector.Channels().empty()) << name;
    }
}

TEST_F(ExtDataTest, WithoutTheLibraryFilmsPlayAsBefore) {
    const QString filmPath = writeFor("wall.fex", sensors());
    // A library object that was never loaded stands in for a missing plugin. The shared instance
    // stays loaded, and the data file exists, so the empty result can only come from the library.
    TExtDataLibrary absent;
    TEDIConnector connector(filmPath, absent);
    EXPECT_TRUE(connector.Channels().empty());
    EXPECT_EQ(connector.CourseCount(), 0);
    // The times start at 0 so that the kNoValue expected below proves GetCourse wrote to them,
    // though there are no rows.
    std::vector<double> times(2, 0), temperatures(2), humidities(2);
    connector.GetCourse(times, temperatures, humidities, 0, 1);
    EXPECT_EQ(times[0], kNoValue);
    TFilmExtData heat(connector, 0);
    // Every marker would land exactly on the queried point, so -1 means there are none.
    EXPECT_EQ(heat.HitTest(0, 0, [](double, double) { return QPoint(0, 0); }), -1);

    // A FEX film played with and without measured data gives the same steps.
    auto& parameters = TFilmParameterLibrary::Instance();
    if (!parameters.IsLoaded())
        parameters.Load(TFilmParameterLibrary::FileNameIn(QStringLiteral(KINETRA_PLUGIN_DIR)));
    FEXFilm fexFilm;
    fexFilm.layers = {{QStringLiteral("Brick"), 10, 5}};
    for (int s = 0; s < 4; ++s)
        fexFilm.addStep(float(s), 5.0f + s);
    // The film is written beside the data file from the start of the test, which is still there
    // and gives withData its four channels.
    WriteFEXFilm(filmPath, fexFilm);
    TFEXFile plain(nullptr, filmPath);
    TFEXFile measured(nullptr, filmPath);
    TEDIConnector withData(filmPath);
    ASSERT_EQ(withData.Channels().size(), 4u);
    while (!plain.AtLimit(false)) {
        // Both films move in step, each with a connector following its date, so a lookup that
        // disturbed playback would show up as differing values.
        withData.Update(measured.CurrentDate());
        connector.Update(plain.CurrentDate());
        EXPECT_EQ(plain.Values, measured.Values);
        plain.Next();
        measured.Next();
    }
}

TEST_F(ExtDataTest, MarkersOnTheCanvas) {
    auto& parameters = TFilmParameterLibrary::Instance();
    if (!parameters.IsLoaded())
        parameters.Load(TFilmParameterLibrary::FileNameIn(QStringLiteral(KINETRA_PLUGIN_DIR)));
    FEXFilm fexFilm;
    fexFilm.layers = {{QStringLiteral("Brick"), 10, 5}};
    fexFilm.addStep(0, 20, 10, 50);
    fexFilm.addStep(1, 20, 10, 50);
    MeasuredData data;
    data.channels = {{0, 5, QStringLiteral("T mid"), 0x000000FF},
                     {3, 5, QStringLiteral("RH mid"), 0x00FF0000}};
    data.rows = {{at(0), {5, 30}}, {at(1), {kNoValue, 30}}};
    const QString filmPath = writeFor("canvas.fex", data);
    // Both files have to be on disk before CreateFromFile opens the film.
    WriteFEXFilm(filmPath, fexFilm);

    auto canvas = TFilmCanvas::CreateFromFile(filmPath);
    canvas->Resize(640, 480);
    TFilmGraph& heat = *canvas->HeatGraph;
    TFilmGraph& moisture = *canvas->MoistureGraph;
    // Pixel positions depend on the layout, so they are taken after Resize. They stay valid below
    // because the size does not change again.
    const int x = canvas->ValueToX(5);
    const int yHeat = heat.ValueToY(false, 5);
    const int yMoisture = moisture.ValueToY(true, 30);
    EXPECT_EQ(canvas->Bitmap.pixel(x, yHeat), qRgb(255, 0, 0));
    EXPECT_EQ(canvas->Bitmap.pixel(x, yMoisture), qRgb(0, 0, 255));
    QString caption, position, value;
    // Two pixels right and three up is off the centre but within the marker's reach.
    heat.DescribePoint(x + 2, yHeat - 3, caption, position, value);
    EXPECT_EQ(caption, QStringLiteral("External Data: T mid"));
    EXPECT_EQ(position, QStringLiteral("5 cm"));
    EXPECT_EQ(value, QStringLiteral("5 °C"));

    // The next step has no temperature: its marker disappears, the humidity stays.
    canvas->ShowStep(true, TStepMove::Forward);
    EXPECT_NE(canvas->Bitmap.pixel(x, yHeat), qRgb(255, 0, 0));
    EXPECT_EQ(canvas->Bitmap.pixel(x, yMoisture), qRgb(0, 0, 255));
    heat.DescribePoint(x, yHeat, caption, position, value);
    EXPECT_NE(caption, QStringLiteral("External Data: T mid"));
}

TEST_F(ExtDataTest, FilmsWithoutTheLibrariesPlayAsBefore) {
    FIDFilm fid;
    fid.SetLayers({{QStringLiteral("Plaster"), 2, 2}, {QStringLiteral("Brick"), 8, 4}});
    for (int s = 0; s < 3; ++s)
        fid.AddStep(s, 10.0f + s);
    fid.TotalHours = 2;
    fid.StartDate = at(0);
    const QString fidPath = film("plain.fid");
    WriteFIDFile(fidPath, fid);

    // Opens the film afresh on each call, so the two runs share nothing but the libraries. The
    // first step is already drawn after Resize, so three steps give that frame plus two moves.
    const auto play = [&] {
        auto canvas = TFilmCanvas::CreateFromFile(fidPath);
        canvas->Resize(400, 300);
        std::vector<QImage> frames{canvas->Bitmap};
        while (!canvas->Source->AtLimit(false)) {
            canvas->ShowStep(true, TStepMove::Forward);
            frames.push_back(canvas->Bitmap.copy());
        }
        EXPECT_TRUE(canvas->Connector->Channels().empty());
        return frames;
    };
    const std::vector<QImage> withLibraries = play();
    ASSERT_EQ(withLibraries.size(), 3u);
    TExtDataLibrary::Instance().Unload();
    TFilmParameterLibrary::Instance().Unload();
    const std::vector<QImage> without = play();
    // QImage compares pixel contents here, so one differing pixel in any frame fails the test.
    EXPECT_TRUE(withLibraries == without);

    // A FEX film needs its library.
    FEXFilm fexFilm;
    fexFilm.layers = {{QStringLiteral("Brick"), 10, 5}};
    fexFilm.addStep(0);
    WriteFEXFilm(film("needs.fex"), fexFilm);
    EXPECT_THROW(TFilmCanvas::CreateFromFile(film("needs.fex")), std::runtime_error);
    // Loads the external data library again for whatever runs next. The parameter library stays
    // unloaded, and the tests above that need it load it themselves.
    library();
}
