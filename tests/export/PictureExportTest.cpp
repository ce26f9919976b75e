/*
 * Builds a small wall film in memory, draws it on a canvas and checks the pictures exported from
 * it, together with the provenance record stored inside them. wallCanvas supplies film and canvas,
 * and sampleProvenance derives a record from that canvas. The picture tests send both through
 * ExportCanvasPicture to a temporary file, then read the file back with Qt's parsers or as raw
 * bytes, and the record with ReadExportProvenance. The later tests turn the record into entries
 * and back without a picture, and cover its video tags and the film checksum.
 */
#include "export/ExportProvenance.h"
#include "export/FilmExport.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmSettingsFile.h"
#include "picture/PixelMath.h"

#include "MemoryFilm.h"

#include <QFile>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace kinetra;
using kinetra::test::MemoryFilm;

namespace {

// Dates count in days, so an hour later is kStart + 1.0 / 24.
constexpr double kStart = 36892; // 2001-01-01 00:00

// The returned canvas owns its film and stands at the first step. Tests that spell out 857 by 600
// rely on these defaults.
std::unique_ptr<TFilmCanvas> wallCanvas(int width = 857, int height = 600) {
    auto film = std::make_unique<MemoryFilm>();
    film->SetLayers({{QStringLiteral("Brick"), 24, 12, 1800, 0x003050C0},
                     {QStringLiteral("Insulation"), 10, 5, 60, 0x0060F0F0}});
    // AddStep gets 10, 14 and 18 in turn, so the steps differ and a picture mixing two of them
    // would not equal a picture of one.
    for (int s = 0; s < 3; ++s) {
        std::vector<float>& v = film->AddStep(s, 10.0f + 4 * s, 20, 60);
        v[kSlotAirTemperature1] = -5;
        v[kSlotAirTemperature2] = 20;
        v[kSlotRadiation1] = 300;
    }
    // Layers and steps go in before the film opens, and it opens before the canvas takes it over;
    // after the move the film is reached through the canvas only.
    film->Open(kStart, 2);
    auto canvas = std::make_unique<TFilmCanvas>(std::move(film));
    // The ampersand and angle brackets are markup in XML, so the SVG is well formed only if the
    // export escapes them.
    canvas->Title = QStringLiteral("Wall & <Roof>");
    canvas->Resize(width, height);
    return canvas;
}

// Made by hand: the memory film has no file to take a checksum of.
TExportProvenance sampleProvenance(const TFilmCanvas& canvas) {
    TExportProvenance p;
    p.Software = QStringLiteral("Kinetra 1.2.3.4");
    // Holds the same markup characters as the title, this time for the metadata.
    p.Film = QStringLiteral("/films/a & b <c>.fid");
    p.FilmSize = 12345;
    // 64 hexadecimal digits, the length of a SHA-256 in text form.
    p.FilmSha256 = QStringLiteral("ab").repeated(32);
    p.Date = kStart + 1.0 / 24;
    // Real settings bytes are needed here, because FromEntries refuses a settings entry it cannot
    // use.
    p.Settings = FilmPropertiesBytes(canvas);
    // Only the left flag is changed. The right one keeps its default of true, so a reader that
    // swaps or drops the two is noticed.
    p.ShowLeftBoundary = false;
    p.Size = QSize(canvas.Width(), canvas.Height());
    // The exports below mostly run at scale 1: the record is written as handed over, not
    // recomputed from the export call.
    p.Scale = 2;
    return p;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    // An ASSERT cannot be used in a function that returns a value, so after a failed open the test
    // goes on with an empty array.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

} // namespace

TEST(PictureExport, RenderAtScaleOneIsTheBitmap) {
    auto canvas = wallCanvas();
    // Freshly laid out, as the command line draws it, the moisture graph's traces show nothing.
    EXPECT_FALSE(canvas->TracesShown);
    EXPECT_TRUE(RenderCanvasPicture(*canvas, 1) == canvas->Bitmap);
    canvas->ShowStep(true, TStepMove::Forward);
    EXPECT_TRUE(canvas->TracesShown);
    // Without traces the bitmap holds exactly one step.
    canvas->MoistureGraph->ShowTraces = false;
    // The flag has to be followed by a new layout, so that the bitmap compared below is drawn
    // without the traces of the step before.
    canvas->Relayout();
    const QImage rendered = RenderCanvasPicture(*canvas, 1);
    EXPECT_TRUE(rendered == canvas->Bitmap);
    // Drawing it changed nothing the canvas shows.
    const QImage again = RenderCanvasPicture(*canvas, 1);
    EXPECT_TRUE(again == canvas->Bitmap);
}

TEST(PictureExport, DoubleDensityDrawsLinesAndTextsAtThatDensity) {
    auto canvas = wallCanvas();
    const QImage twice = RenderCanvasPicture(*canvas, 2);
    ASSERT_EQ(twice.size(), QSize(2 * 857, 2 * 600));
    // Twice the pixels at twice the dots per metre leaves the physical size of the picture as it
    // was.
    EXPECT_EQ(twice.dotsPerMeterX(), 2 * canvas->Bitmap.dotsPerMeterX());
    // A blown-up 1x picture has only uniform 2x2 blocks; texts and lines drawn at double density
    // have strokes one pixel wide, in many blocks.
    const QImage blownUp =
        canvas->Bitmap.scaled(twice.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // Rules out mere enlargement first; the block count below then shows that the difference is
    // more than a few pixels.
    EXPECT_FALSE(twice == blownUp);
    int mixedBlocks = 0;
    // Walks the image in 2x2 blocks. Both sides are even (1714 by 1200), so the + 1 bounds keep
    // the reads inside without leaving out a row or column.
    for (int y = 0; y + 1 < twice.height(); y += 2)
        for (int x = 0; x + 1 < twice.width(); x += 2) {
            const QRgb c = twice.pixel(x, y);
            if (twice.pixel(x + 1, y) != c || twice.pixel(x, y + 1) != c ||
                twice.pixel(x + 1, y + 1) != c)
                ++mixedBlocks;
        }
    // There are 857 x 600 = 514200 blocks, so the threshold asks for about one in a thousand.
    EXPECT_GT(mixedBlocks, 500);
    // The title region holds ink in both, at the same place.
    const QRect title(0, 0, 857, canvas->FontHeight() * 2);
    // Counts the pixels that are not opaque white. QRect's bottom() and right() are the last row
    // and column inside the rectangle, hence the <= in both loops.
    const auto inkIn = [](const QImage& image, const QRect& r) {
        int ink = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                ink += image.pixel(x, y) != qRgb(255, 255, 255);
        return ink;
    };
    EXPECT_GT(inkIn(canvas->Bitmap, title), 0);
    // Corner and size are doubled separately: doubling right() and bottom(), which lie one short
    // of the edge, would lose a row and a column.
    EXPECT_GT(inkIn(twice, QRect(title.topLeft() * 2, title.size() * 2)), 0);
}

TEST(PictureExport, SvgIsXmlWithTextsAndItsProvenance) {
    QTemporaryDir dir;
    auto canvas = wallCanvas();
    const TExportProvenance provenance = sampleProvenance(*canvas);
    const QString path = dir.filePath(QStringLiteral("wall.svg"));
    ExportCanvasPicture(*canvas, path, 1, &provenance);

    QXmlStreamReader xml(readAll(path));
    QStringList texts;
    int images = 0;
    QString width;
    // atEnd() also becomes true on a parse error, so the loop ends on broken XML too and
    // hasError() has to tell the two apart afterwards.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"svg")
            width = xml.attributes().value(QStringLiteral("viewBox")).toString();
        if (xml.name() == u"image")
            ++images;
        // readElementText moves on to the closing tag and reports an error if it meets a child
        // element, which the assertion after the loop would catch. simplified() evens out the
        // white space for the comparisons.
        if (xml.name() == u"text")
            texts << xml.readElementText().simplified();
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // The variable holds the whole viewBox, so this checks the origin and the height as well.
    EXPECT_EQ(width, QStringLiteral("0 0 857 600"));
    EXPECT_TRUE(texts.contains(canvas->XAxisTitle)) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Temperature [°C]")))
        << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(canvas->Title));
    // #34: the picture's date in full, as text: its day with a four-digit year, and its time.
    const QStringList date = canvas->Calender->DateLines();
    ASSERT_EQ(date.size(), 2);
    EXPECT_TRUE(date[0].contains(QStringLiteral("2001"))) << date[0].toStdString();
    // The canvas has not been stepped, so it shows the film's start at midnight.
    EXPECT_EQ(date[1], QStringLiteral("00:00"));
    for (const QString& line : date)
        EXPECT_TRUE(texts.contains(line)) << line.toStdString();
    // The weather icons at most, never the picture as a bitmap.
    EXPECT_LE(images, 2);

    const TExportProvenance back = ReadExportProvenance(path);
    EXPECT_EQ(back.ToEntries(), provenance.ToEntries());
}

TEST(PictureExport, SvgOfAZoomedPictureKeepsTheCurvesInThePlot) {
    QTemporaryDir dir;
    auto canvas = wallCanvas();
    canvas->XAxis.SetScale(5, 15, 2);
    // Switched off before Relayout, so that the layout keeps the limits set by hand instead of
    // fitting the axis to the wall.
    canvas->XAxis.Automatic = false;
    canvas->ShowLeftBoundary = false;
    canvas->ShowRightBoundary = false;
    canvas->Relayout();
    const QString path = dir.filePath(QStringLiteral("zoom.svg"));
    ExportCanvasPicture(*canvas, path, 1, nullptr);

    // Clipping cannot be judged from the SVG's elements, so the file is drawn again and its pixels
    // are examined.
    QSvgRenderer renderer(path);
    ASSERT_TRUE(renderer.isValid());
    QImage drawn(canvas->Width(), canvas->Height(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and the SVG need not paint all of them.
    drawn.fill(Qt::white);
    QPainter painter(&drawn);
    renderer.render(&painter);
    painter.end();
    // The dewpoint colour is the dewpoint curve's alone: outside the plot it must not show.
    const QColor dewpoint = ToQColor(canvas->HeatGraph->SecondCurve->Color);
    const TFilmGraph& heat = *canvas->HeatGraph;
    int inside = 0;
    int outside = 0;
    // Rows are limited to the heat graph, but columns span the full picture, so a curve running
    // out on either side is found.
    for (int y = heat.Top; y < heat.Top + heat.Height; ++y)
        for (int x = 0; x < canvas->Width(); ++x) {
            const QColor c = drawn.pixelColor(x, y);
            // Smoothed edges blend the colour, so a pixel still counts when its three channel
            // differences add up to 30 or less, for example 10 in each.
            if (std::abs(c.red() - dewpoint.red()) + std::abs(c.green() - dewpoint.green()) +
                    std::abs(c.blue() - dewpoint.blue()) >
                30)
                continue;
            // Two pixels of margin on both sides allow for the width of the pen at the plot's
            // edge.
            const bool inPlot =
                x >= canvas->PlotLeft - 2 && x <= canvas->PlotLeft + canvas->PlotWidth + 2;
            ++(inPlot ? inside : outside);
        }
    // Without this the next check would also pass if the curve were not drawn at all.
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
}

TEST(PictureExport, PdfIsOnePageOfThePictureSizeWithItsProvenance) {
    QTemporaryDir dir;
    auto canvas = wallCanvas(640, 480);
    const TExportProvenance provenance = sampleProvenance(*canvas);
    const QString path = dir.filePath(QStringLiteral("wall.pdf"));
    ExportCanvasPicture(*canvas, path, 1, &provenance);

    const QByteArray pdf = readAll(path);
    ASSERT_TRUE(pdf.startsWith("%PDF-"));
    // The \b keeps /Pages, the page tree, out of the count. Latin-1 maps each byte to one
    // character, so binary streams in the file do no harm to the search.
    EXPECT_EQ(
        QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))), 1);
    const QRegularExpressionMatch box =
        QRegularExpression(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([\\d.]+)\\s+([\\d.]+)"))
            .match(QString::fromLatin1(pdf));
    ASSERT_TRUE(box.hasMatch());
    const double dpi = canvas->Bitmap.logicalDpiX();
    // PDF lengths are points of 1/72 inch: at 96 dpi, 640 pixels become 480 points. The tolerance
    // covers the rounding of the decimals in the file.
    EXPECT_NEAR(box.captured(1).toDouble(), 640 * 72.0 / dpi, 0.01);
    EXPECT_NEAR(box.captured(2).toDouble(), 480 * 72.0 / dpi, 0.01);

    const TExportProvenance back = ReadExportProvenance(path);
    EXPECT_EQ(back.ToEntries(), provenance.ToEntries());
}

TEST(PictureExport, PngCarriesItsProvenanceAndBmpNone) {
    QTemporaryDir dir;
    auto canvas = wallCanvas();
    TExportProvenance provenance = sampleProvenance(*canvas);
    provenance.Mean = true;
    provenance.PeriodStart = kStart;
    const QString png = dir.filePath(QStringLiteral("wall.png"));
    ExportCanvasPicture(*canvas, png, 1, &provenance);
    // QImage's comparison also looks at the pixel format, which the PNG reader chooses for itself,
    // so the image is brought to the canvas's format first.
    EXPECT_TRUE(QImage(png).convertToFormat(QImage::Format_RGB32) == canvas->Bitmap);
    const TExportProvenance back = ReadExportProvenance(png);
    EXPECT_EQ(back.ToEntries(), provenance.ToEntries());
    EXPECT_TRUE(back.Mean);
    EXPECT_EQ(back.PeriodStart, kStart);
    // Compared exactly: the hour's fraction of a day has no finite binary form, so the stored text
    // must bring back the very same double.
    EXPECT_EQ(back.Date, provenance.Date);
    EXPECT_EQ(back.Settings, provenance.Settings);
    EXPECT_FALSE(back.ShowLeftBoundary);
    EXPECT_TRUE(back.ShowRightBoundary);

    const QString bmp = dir.filePath(QStringLiteral("wall.bmp"));
    // The record is passed here as well, but a BMP does not keep it, so reading it back throws.
    ExportCanvasPicture(*canvas, bmp, 2, &provenance);
    EXPECT_EQ(QImage(bmp).size(), QSize(2 * 857, 2 * 600));
    EXPECT_THROW(ReadExportProvenance(bmp), std::runtime_error);
    // A PNG without provenance says so, naming the file.
    const QString plain = dir.filePath(QStringLiteral("plain.png"));
    ExportPicture(canvas->Bitmap, plain);
    try {
        ReadExportProvenance(plain);
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(plain));
    }
}

TEST(ExportProvenance, DamagedEntriesAreRefusedNamingTheExport) {
    auto canvas = wallCanvas();
    const TExportProvenance::Entries good = sampleProvenance(*canvas).ToEntries();
    // Copies the good entries in their order with one value replaced, or left out when the value
    // is null. A key that is not among them changes nothing, and the case then fails for want of
    // an exception.
    const auto changed = [&](const QString& key, const QString& value) {
        TExportProvenance::Entries e;
        for (const auto& [k, v] : good)
            if (k != key || !value.isNull())
                e.emplace_back(k, k == key ? value : v);
        return e;
    };
    const struct {
        QString key;
        QString value; // null: left out
    } cases[] = {
        {QStringLiteral("Film"), QString()},
        {QStringLiteral("Display-Settings"), QStringLiteral("AAAA")},
        {QStringLiteral("Days"), QStringLiteral("soon")},
        {QStringLiteral("Days"), QStringLiteral("1 2")},
        {QStringLiteral("Export-Size"), QStringLiteral("0x10")},
        {QStringLiteral("Scale"), QStringLiteral("9")},
    };
    // The control: the untouched entries parse, so an error below comes from the one damaged
    // entry.
    EXPECT_NO_THROW(TExportProvenance::FromEntries(good, QStringLiteral("x.png")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.toStdString() + " " + c.value.toStdString());
        try {
            TExportProvenance::FromEntries(changed(c.key, c.value), QStringLiteral("x.png"));
            ADD_FAILURE();
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("x.png: ")));
        }
    }
}

TEST(ExportProvenance, VideoTagsNameTheFilmAndThePeriod) {
    auto canvas = wallCanvas();
    TExportProvenance video = sampleProvenance(*canvas);
    video.Kind = QStringLiteral("video");
    video.PeriodStart = kStart;
    const auto tags = video.AviInfoTags();
    const auto tag = [&](const char* id) {
        for (const auto& [key, value] : tags)
            if (key == id)
                return value;
        return QString();
    };
    EXPECT_EQ(tag("ISFT"), video.Software);
    EXPECT_EQ(tag("ISRC"), video.Film);
    // The tag runs from PeriodStart to Date, which sampleProvenance sets one hour after kStart.
    EXPECT_EQ(tag("ICRD"), QStringLiteral("2001-01-01T00:00:00 to 2001-01-01T01:00:00"));
    EXPECT_TRUE(tag("ICMT").contains(QStringLiteral("Film-SHA256: ") + video.FilmSha256));
    // Read back, a video's period is no mean.
    const TExportProvenance back =
        TExportProvenance::FromEntries(video.ToEntries(), QStringLiteral("x.avi"));
    EXPECT_FALSE(back.Mean);
    EXPECT_TRUE(back.HasPeriod());
    EXPECT_EQ(back.PeriodStart, kStart);
}

TEST(ExportProvenance, ChecksumIsTheFilesSha256) {
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("abc")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("abc");
    // Closing flushes the buffered bytes; before that the checksum could be taken of an empty
    // file.
    file.close();
    qint64 size = 0;
    // The well-known SHA-256 test value for the three bytes abc.
    EXPECT_EQ(FileSha256(file.fileName(), size),
              QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    EXPECT_EQ(size, 3);
    EXPECT_THROW(FileSha256(dir.filePath(QStringLiteral("missing")), size), std::runtime_error);
}
