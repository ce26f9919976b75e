/*
 * Checks how a canvas reads its settings from a fixed-size binary file and writes them back. A
 * Layout sets fields at byte offsets, write puts the bytes into a temporary folder, and a
 * TFilmCanvas over a small in-memory film loads them; the checks then look at the canvas, at the
 * sizes its window was asked for, or at the bytes saved again. The hand-made files start from
 * customSettings, whole, cut short or with a few fields changed, so expected values have to be
 * read against that function. A window must be assigned to the canvas before loading; without one
 * the canvas keeps the window state in RecordedWindow.
 */
#include "picture/FilmSettingsFile.h"
#include "film/FilmErrors.h"
#include "picture/FilmCanvas.h"
#include "picture/PixelMath.h"

#include "MemoryFilm.h"
#include "QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kinetra;
using kinetra::test::MemoryFilm;

namespace {

// 30 cm: brick 20 cm and insulation 10 cm.
std::unique_ptr<MemoryFilm> wallFilm(bool layerData = true) {
    auto film = std::make_unique<MemoryFilm>();
    film->SetLayers({{QStringLiteral("Brick"), 20, 10, 1800, 0x00808080},
                     {QStringLiteral("Insulation"), 10, 5, 60, 0x00c0c0c0}});
    // Turned off by LoadRules to show that mass percent is then refused although the file asks for
    // it.
    film->HasLayerData = layerData;
    // Three steps at hours 0, 1 and 2 with temperatures 10, 11 and 12. AddStep returns the new
    // step's values by reference, so the slots it takes no argument for are filled in place.
    for (int s = 0; s < 3; ++s) {
        std::vector<float>& v = film->AddStep(s, 10.0f + s, 30, 70);
        v[kSlotRadiation1] = 300;
        v[kSlotRain1] = 1;
        v[film->InterfaceSlot(1)] = 20;
    }
    // Opened once the steps are in; 2 is the hour of the last one.
    film->Open(36526, 2);
    return film;
}

// A document window that resizes its canvas, as the viewer's does.
class RecordingWindow : public TFilmWindow {
public:
    // Holds a reference, so the canvas has to outlive the window; the tests declare the canvas
    // first.
    explicit RecordingWindow(TFilmCanvas& canvas)
        : m_canvas(canvas) {}
    bool IsMaximized() const override { return Maximized; }
    void SetMaximized(bool maximized) override { Maximized = maximized; }
    // Records the request before passing it on, so an empty Sizes proves that loading asked for no
    // size, which the canvas size alone could not show.
    void SetClientSize(int width, int height) override {
        Sizes.emplace_back(width, height);
        m_canvas.Resize(width, height);
    }
    bool Maximized = false;
    std::vector<std::pair<int, int>> Sizes;

private:
    TFilmCanvas& m_canvas;
};

// The file laid out field by field at the offsets of its table.
class Layout {
public:
    // Starts with zeros at full length, so a field that is not set reads as false or 0.
    Layout()
        : bytes(kFilmSettingsSize, '\0') {}
    // Writes as many bytes as T has, so T must be the width of the field in the file. Integer
    // literals therefore need it spelled out: a plain 5 at offset 26 would write four bytes and
    // run into the field at 27.
    template <typename T> Layout& at(int offset, T value) {
        qToLittleEndian(value, bytes.data() + offset);
        return *this;
    }
    // Stored as exactly 1 or 0, since the round trip compares the saved bytes with these.
    Layout& flag(int offset, bool value) { return at<std::uint8_t>(offset, value ? 1 : 0); }
    // Three doubles in a row, 24 bytes: the x scale at offset 2 fills bytes 2 to 25, and the next
    // field starts at 26.
    Layout& scale(int offset, double minimum, double maximum, double increment) {
        return at(offset, minimum).at(offset + 8, maximum).at(offset + 16, increment);
    }
    QByteArray bytes;
};

// Every setting away from its initial value, as a saved file would hold it.
Layout customSettings() {
    Layout l;
    // Byte 0 selects SI units and byte 1 an automatic x scale. The range of 5 to 25 cm fits the 30
    // cm wall, so it is accepted as stored.
    l.flag(0, true).flag(1, false).scale(2, 5, 25, 5);
    l.at<std::uint8_t>(26, 5).at<std::int32_t>(27, 4);
    l.flag(31, false).flag(32, true).flag(33, false).flag(34, true).flag(35, true);
    // Font size, then width and height of the window, then the maximised flag, which would
    // override that size if it were set.
    l.at<std::int32_t>(36, 9).at<std::int32_t>(40, 700).at<std::int32_t>(44, 500).flag(48, false);
    l.flag(49, true).flag(50, false).scale(51, -30, 50, 20);
    l.flag(75, true).at<std::uint32_t>(76, 0x00112233).at<std::uint32_t>(80, 0x00445566);
    l.flag(84, true).flag(85, true).flag(86, true);
    l.flag(87, false).at<std::uint32_t>(88, 0x00778899).at<std::uint32_t>(92, 0x00aabbcc);
    l.flag(96, false).flag(97, false).scale(98, 0, 300, 60);
    l.flag(122, true).at<std::uint32_t>(123, 0x00010203).at<std::uint32_t>(127, 0x00040506);
    l.flag(131, true);
    l.flag(132, false).flag(133, true).flag(134, false);
    l.flag(135, false).scale(136, 20, 100, 10);
    l.flag(160, true).at<std::uint32_t>(161, 0x00070809).at<std::uint32_t>(165, 0x000a0b0c);
    l.flag(169, true);
    return l;
}

// Returns the path so that the call can stand inside LoadFilmProperties. The file is closed when
// the function returns, so its bytes are on disk before the canvas opens it.
QString write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

QByteArray read(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

TEST(FilmSettingsFile, RoundTripIsByteExact) {
    QTemporaryDir dir;
    const QByteArray stored = customSettings().bytes;
    TFilmCanvas canvas(wallFilm());
    RecordingWindow window(canvas);
    canvas.Window = &window;
    // Differs from the stored 700 × 500, so the width checked below must come from the file by way
    // of the window.
    canvas.Resize(857, 600);
    canvas.LoadFilmProperties(write(dir, QStringLiteral("in.kfg"), stored));

    // A few of the settings where they live.
    EXPECT_EQ(canvas.Width(), 700);
    EXPECT_EQ(canvas.XAxis.Maximum, 25);
    EXPECT_FALSE(canvas.XAxis.Automatic);
    EXPECT_EQ(canvas.GridFlags, 5);
    EXPECT_EQ(canvas.FontSize, 9);
    EXPECT_FALSE(canvas.Calender->Visible);
    EXPECT_TRUE(canvas.AbsoluteYears());
    EXPECT_EQ(canvas.HeatGraph->LeftAxis->Minimum, -30);
    EXPECT_TRUE(canvas.HeatGraph->FirstCurve->Flux->GlobalMaximum);
    EXPECT_EQ(canvas.HeatGraph->SecondCurve->Color, 0x00778899u);
    EXPECT_TRUE(canvas.MoistureGraph->FirstCurve->AltQuantity);
    EXPECT_TRUE(canvas.MoistureGraph->SecondCurve->AltQuantity);
    EXPECT_EQ(canvas.MoistureGraph->RightAxis->Increment, 10);

    const QString out = dir.filePath(QStringLiteral("out.kfg"));
    canvas.SaveFilmProperties(out);
    const QByteArray saved = read(out);
    // Stops the test on a wrong length, before the loop indexes past the end of what was saved.
    ASSERT_EQ(saved.size(), kFilmSettingsSize);
    // Compared byte by byte so that a failure gives the offset, which leads straight to the field
    // in customSettings.
    for (int i = 0; i < kFilmSettingsSize; ++i)
        EXPECT_EQ(int(std::uint8_t(saved[i])), int(std::uint8_t(stored[i]))) << "byte " << i;
}

TEST(FilmSettingsFile, SavedSettingsGiveTheSamePicture) {
    QTemporaryDir dir;
    TFilmCanvas original(wallFilm());
    original.SetSIUnits(false);
    original.RestoreDefaultScales();
    original.Calender->Visible = false;
    original.HeatGraph->FirstCurve->Flux->Logarithmic = true;
    original.MoistureGraph->SecondCurve->Visible = false;
    original.PictureLightness = 3;
    // Resized last, because the fields above are set directly and the picture compared below has
    // to be drawn with them.
    original.Resize(640, 480);
    const QString path = dir.filePath(QStringLiteral("film.kfg"));
    original.SaveFilmProperties(path);

    TFilmCanvas loaded(wallFilm());
    RecordingWindow window(loaded);
    loaded.Window = &window;
    // Another size on purpose: the two pictures can only match if the stored size is applied as
    // well.
    loaded.Resize(300, 200);
    loaded.LoadFilmProperties(path);
    ASSERT_EQ(loaded.Bitmap.size(), QSize(640, 480));
    EXPECT_TRUE(loaded.Bitmap == original.Bitmap);
}

TEST(FilmSettingsFile, LoadRules) {
    QTemporaryDir dir;
    // A stored x range wider than this film: the film's own range, in the stored IP units.
    {
        Layout l = customSettings();
        l.flag(0, false).scale(2, 0, 40, 10); // 40 in > 30 cm
        TFilmCanvas canvas(wallFilm());
        canvas.LoadFilmProperties(write(dir, QStringLiteral("wide.kfg"), l.bytes));
        EXPECT_FALSE(canvas.SIUnits());
        // 30 cm is about 11.81 in; the tolerance allows for rounding in the conversion.
        EXPECT_NEAR(canvas.XAxis.Maximum, 30 / 2.54, 1e-9);
        // The heat scale is taken as IP values, as stored.
        EXPECT_EQ(canvas.HeatGraph->LeftAxis->Maximum, 50);
    }
    // An automatic x scale also gives the film's range.
    {
        Layout l = customSettings();
        // The stored 5 to 25 stays in the file but is not used, so the maximum is the wall's 30
        // cm.
        l.flag(1, true);
        TFilmCanvas canvas(wallFilm());
        canvas.LoadFilmProperties(write(dir, QStringLiteral("auto.kfg"), l.bytes));
        EXPECT_EQ(canvas.XAxis.Maximum, 30);
        EXPECT_TRUE(canvas.XAxis.Automatic);
    }
    // Mass percent needs layer data.
    {
        TFilmCanvas canvas(wallFilm(false));
        canvas.LoadFilmProperties(write(dir, QStringLiteral("mass.kfg"), customSettings().bytes));
        EXPECT_FALSE(canvas.MoistureGraph->FirstCurve->AltQuantity);
    }
    // Maximised: the normal size becomes 857 × 600; headless the canvas records it.
    {
        Layout l = customSettings();
        // The file still holds 700 × 500, which is not used for a maximised window.
        l.flag(48, true);
        const QString path = write(dir, QStringLiteral("max.kfg"), l.bytes);
        TFilmCanvas canvas(wallFilm());
        RecordingWindow window(canvas);
        canvas.Window = &window;
        canvas.LoadFilmProperties(path);
        EXPECT_TRUE(window.Maximized);
        EXPECT_EQ(window.Sizes, (std::vector<std::pair<int, int>>{{857, 600}}));
        TFilmCanvas headless(wallFilm());
        headless.LoadFilmProperties(path);
        EXPECT_TRUE(headless.RecordedWindow.Loaded);
        EXPECT_TRUE(headless.RecordedWindow.Maximized);
        EXPECT_EQ(headless.RecordedWindow.Width, 857);
        // Loading without a window leaves the canvas itself unsized; the size is found in
        // RecordedWindow.
        EXPECT_EQ(headless.Width(), 0);
    }
}

TEST(FilmSettingsFile, UnusableNumbersLeaveThePreviousSettings) {
    QTemporaryDir dir;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    Layout l = customSettings();
    l.scale(2, 0, 20, 1e-9);            // x: twenty billion ticks
    l.scale(51, -30, inf, 10);          // heat: infinite maximum
    l.scale(98, nan, 300, 60);          // water content: no number
    l.scale(136, 100, 20, 10);          // humidity: maximum below minimum
    l.at<std::int32_t>(27, 1000000);    // lightness
    l.at<std::int32_t>(36, 2000000000); // font size
    l.at<std::int32_t>(40, 100000).at<std::int32_t>(44, -4);
    TFilmCanvas canvas(wallFilm());
    RecordingWindow window(canvas);
    canvas.Window = &window;
    canvas.Resize(857, 600);
    canvas.LoadFilmProperties(write(dir, QStringLiteral("bad.kfg"), l.bytes));
    // The values expected from here on are those the canvas had before loading, such as a heat
    // maximum of 30 and a font size of 7. Each bad scale is dropped as a whole: the humidity
    // minimum stays 0, not the stored 100.
    EXPECT_EQ(canvas.XAxis.Increment, 6);
    EXPECT_EQ(canvas.HeatGraph->LeftAxis->Maximum, 30);
    EXPECT_EQ(canvas.MoistureGraph->LeftAxis->Minimum, 0);
    EXPECT_EQ(canvas.MoistureGraph->LeftAxis->Maximum, 200);
    EXPECT_EQ(canvas.MoistureGraph->RightAxis->Minimum, 0);
    EXPECT_EQ(canvas.PictureLightness, 7);
    EXPECT_EQ(canvas.FontSize, 7);
    EXPECT_TRUE(window.Sizes.empty()); // a negative height: no size at all
    EXPECT_EQ(canvas.Width(), 857);

    // #21: a width beyond the accepted range leaves the previous size, unclamped.
    l.at<std::int32_t>(44, 300);
    // The height of 300 is now usable and the width is still 100000: one bad number is enough to
    // drop the size.
    canvas.LoadFilmProperties(write(dir, QStringLiteral("big.kfg"), l.bytes));
    EXPECT_TRUE(window.Sizes.empty());
    l.at<std::int32_t>(40, 700);
    canvas.LoadFilmProperties(write(dir, QStringLiteral("fits.kfg"), l.bytes));
    // A single entry also shows that the two earlier loads asked for nothing.
    EXPECT_EQ(window.Sizes, (std::vector<std::pair<int, int>>{{700, 300}}));
}

// #21: system colours in a file are resolved through the fixed table, not cut to 24 bits.
TEST(FilmSettingsFile, SystemColoursAreResolved) {
    QTemporaryDir dir;
    Layout l = customSettings();
    l.at<std::uint32_t>(76, 0x80000005u).at<std::uint32_t>(80, 0x8000000Fu); // window, button face
    TFilmCanvas canvas(wallFilm());
    canvas.LoadFilmProperties(write(dir, QStringLiteral("system.kfg"), l.bytes));
    // Cut to 24 bits, 0x80000005 would become 0x000005, nearly black, instead of white.
    EXPECT_EQ(canvas.HeatGraph->FirstCurve->Color, WinRgb(255, 255, 255));
    EXPECT_EQ(canvas.HeatGraph->FirstCurve->TraceColor, WinRgb(240, 240, 240));
}

TEST(FilmSettingsFile, ShortFileFailsAtItsEndWithEarlierSettingsApplied) {
    QTemporaryDir dir;
    const QByteArray full = customSettings().bytes;
    // Bytes 0 to 168 remain, which cuts off the flag at 169, the second moisture curve's
    // AltQuantity. Its trace colour at 165 to 168 is the last field that can still be read.
    const QString path = write(dir, QStringLiteral("short.kfg"), full.left(169));
    TFilmCanvas canvas(wallFilm());
    canvas.Resize(857, 600);
    const int plotLeft = canvas.PlotLeft;
    // Caught by hand rather than with EXPECT_THROW because the message has to name the file.
    try {
        canvas.LoadFilmProperties(path);
        FAIL() << "a 169-byte file loaded";
    } catch (const EFilmFile& e) {
        EXPECT_TRUE(e.text().contains(path)) << e.text().toStdString();
    }
    EXPECT_EQ(canvas.MoistureGraph->SecondCurve->TraceColor, 0x000a0b0cu);
    EXPECT_FALSE(canvas.MoistureGraph->SecondCurve->AltQuantity);
    EXPECT_FALSE(canvas.Calender->Visible);
    // No relayout: the plot still leaves room for the calendar that is now switched off.
    EXPECT_EQ(canvas.PlotLeft, plotLeft);
    EXPECT_EQ(canvas.PlotWidth, 568);

    // #21: a file that ends inside a scale keeps that scale's flag, read before the end.
    TFilmCanvas cut(wallFilm());
    // Checks the starting state first; otherwise the false expected below could be the initial
    // value and prove nothing.
    ASSERT_TRUE(cut.MoistureGraph->RightAxis->Automatic);
    // 140 bytes end four bytes into the scale at 136, just after its automatic flag at 135.
    EXPECT_THROW(cut.LoadFilmProperties(write(dir, QStringLiteral("cut.kfg"), full.left(140))),
                 EFilmFile);
    EXPECT_FALSE(cut.MoistureGraph->RightAxis->Automatic);

    // Missing files and unwritable targets name the file.
    const QString missing = dir.filePath(QStringLiteral("missing.kfg"));
    EXPECT_THROW(canvas.LoadFilmProperties(missing), EFilmFile);
    const QString target = dir.filePath(QStringLiteral("no/such/folder/film.kfg"));
    try {
        canvas.SaveFilmProperties(target);
        FAIL() << "saved into a missing folder";
    } catch (const EFilmFile& e) {
        EXPECT_TRUE(e.text().contains(target)) << e.text().toStdString();
    }
}
