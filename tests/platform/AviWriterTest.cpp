/*
 * Writes small AVI files with several encoders, reads them back with ReadAvi and compares tags,
 * frames and colours with what went in. A writer goes through Open, WriteFrame and Close in that
 * order; the finished file is under its path only after Close, so reading back comes last. Open
 * and WriteFrame report failure by returning false, with the text in Error(). Each test works in
 * its own temporary folder, which is removed with its contents when the test ends.
 */
#include "platform/AviWriter.h"

#include "AviContents.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

using namespace kinetra;
using kinetra::test::ReadAvi;

namespace {

// The size must match the 64 x 48 given to Open. Red and green run in opposite directions, so
// shades differ clearly: 10 gives (10, 245, 40), 200 gives (200, 55, 40).
QImage picture(int shade) {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(qRgb(shade, 255 - shade, 40));
    return image;
}

} // namespace

TEST(AviWriter, InfoTagsReadBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tags.avi"));
    TAviWriter writer;
    ASSERT_TRUE(writer.Open(path, QStringLiteral("ffv1"), QSize(64, 48), 10,
                            {{QStringLiteral("title"), QStringLiteral("Wall, north")},
                             {QStringLiteral("comment"), QStringLiteral("from wall.fid, step 3")},
                             {QStringLiteral("software"), QStringLiteral("Kinetra 1.0.0.0")},
                             {QStringLiteral("ISRC"), QStringLiteral("/films/wall.fid")}}))
        << writer.Error().toStdString();
    ASSERT_TRUE(writer.WriteFrame(picture(10)));
    ASSERT_TRUE(writer.Close()) << writer.Error().toStdString();
    const test::AviContents avi = ReadAvi(path);
    EXPECT_EQ(avi.Metadata.value(QStringLiteral("title")), QStringLiteral("Wall, north"));
    EXPECT_EQ(avi.Metadata.value(QStringLiteral("comment")),
              QStringLiteral("from wall.fid, step 3"));
    // The muxer's own name in the ISFT tag gives way to the one asked for; FFmpeg's demuxer calls
    // that tag "software".
    EXPECT_EQ(avi.Metadata.value(QStringLiteral("software")), QStringLiteral("Kinetra 1.0.0.0"));
    EXPECT_EQ(avi.Metadata.value(QStringLiteral("ISRC")), QStringLiteral("/films/wall.fid"));
}

TEST(AviWriter, RefusedOpeningsLeaveNoFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("refused.avi"));
    const struct {
        QString encoder;
        TAviMetadata metadata;
        QString reason;
    } cases[] = {
        {QStringLiteral("h264x"), {}, QStringLiteral("no video encoder \"h264x\"")},
        {QStringLiteral("mjpeg"),
         {{QStringLiteral("provenance"), QStringLiteral("x")}},
         QStringLiteral("\"provenance\" cannot be stored")},
    };
    for (const auto& c : cases) {
        TAviWriter writer;
        EXPECT_FALSE(writer.Open(path, c.encoder, QSize(64, 48), 20, c.metadata));
        EXPECT_TRUE(writer.Error().startsWith(path + QStringLiteral(": ") + c.reason))
            << writer.Error().toStdString();
        EXPECT_FALSE(writer.IsOpen());
        // The whole folder is checked rather than the path alone, since a file being written has
        // another name until Close.
        EXPECT_TRUE(QDir(dir.path()).isEmpty());
    }
}

TEST(AviWriter, AFailedFrameKeepsTheFramesBefore) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("partial.avi"));
    TAviWriter writer;
    ASSERT_TRUE(writer.Open(path, QStringLiteral("rawvideo"), QSize(64, 48), 20));
    ASSERT_TRUE(writer.WriteFrame(picture(10)));
    ASSERT_TRUE(writer.WriteFrame(picture(200)));
    // Half the width given to Open: the frame is refused, but the writer can still be closed and
    // the two frames before it are kept.
    EXPECT_FALSE(writer.WriteFrame(QImage(32, 48, QImage::Format_RGB32)));
    EXPECT_TRUE(writer.Error().contains(QStringLiteral("changed its size")));
    EXPECT_FALSE(QFile::exists(path)); // still under its temporary name
    ASSERT_TRUE(writer.Close());
    const test::AviContents avi = ReadAvi(path);
    ASSERT_EQ(avi.Frames.size(), 2u);
    // rawvideo does not compress, so the frame can be compared exactly.
    EXPECT_EQ(avi.Frames[1], picture(200));
}

// Thin red lines, a red dot and a blue line on white keep their colour in Motion JPEG as in
// lossless FFV1: shared chroma (4:2:0) dulled them, and pure red and blue wrapped round to green
// and yellow. #29
TEST(AviWriter, ThinColouredLinesKeepTheirColour) {
    QImage frame(65, 49, QImage::Format_RGB32); // odd sizes: nothing is padded
    frame.fill(Qt::white);
    const QRgb red = qRgb(255, 0, 0);
    // With chroma shared by 2 x 2 pixels, column 21 would be averaged with the white column 20:
    // red's chroma would halve and its red channel fall from 255 to about 165.
    for (int y = 0; y < frame.height(); ++y)
        frame.setPixel(21, y, red); // one pixel wide, beside an even column
    for (int x = 0; x < frame.width(); ++x)
        frame.setPixel(x, 13, red);
    // A single pixel is the hardest case: sharing would leave it a quarter of its chroma.
    frame.setPixel(40, 30, red);
    // Drawn last, so (21, 36), where it crosses the red column, is blue; the points sampled below
    // avoid the crossings.
    for (int x = 0; x < frame.width(); ++x)
        frame.setPixel(x, 36, qRgb(0, 0, 255));
    QTemporaryDir dir;
    for (const QString& encoder : {QStringLiteral("mjpeg"), QStringLiteral("ffv1")}) {
        SCOPED_TRACE(encoder.toStdString());
        const QString path = dir.filePath(encoder + QStringLiteral(".avi"));
        TAviWriter writer;
        ASSERT_TRUE(writer.Open(path, encoder, frame.size(), 10, {}))
            << writer.Error().toStdString();
        ASSERT_TRUE(writer.WriteFrame(frame));
        ASSERT_TRUE(writer.Close()) << writer.Error().toStdString();
        const test::AviContents avi = ReadAvi(path);
        ASSERT_TRUE(avi.Error.isEmpty()) << avi.Error.toStdString();
        ASSERT_EQ(avi.Frames.size(), 1u);
        const QImage& decoded = avi.Frames[0];
        EXPECT_EQ(avi.FrameSize, frame.size());
        const struct {
            QPoint at;
            QRgb colour;
        } points[] = {{{21, 5}, red},
                      {{21, 40}, red},
                      {{50, 13}, red},
                      {{40, 30}, red},
                      {{10, 36}, qRgb(0, 0, 255)}};
        for (const auto& p : points) {
            const QColor c = decoded.pixelColor(p.at);
            const QColor expected = QColor::fromRgb(p.colour);
            // Motion JPEG is lossy, so a channel may be off by up to 60; that still rejects the
            // drop of about 90 from shared chroma and a wrap to another pure colour.
            for (const auto& [got, wanted] :
                 {std::pair{c.red(), expected.red()}, std::pair{c.green(), expected.green()},
                  std::pair{c.blue(), expected.blue()}})
                EXPECT_LE(std::abs(got - wanted), 60) << p.at.x() << "," << p.at.y();
        }
        // The white beside the lines stays white.
        const QColor beside = decoded.pixelColor(20, 5);
        // The smallest channel is tested because a tint lowers at least one of them.
        EXPECT_GE(std::min({beside.red(), beside.green(), beside.blue()}), 200);
    }
}
