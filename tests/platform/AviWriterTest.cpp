#include "platform/AviWriter.h"

#include "AviContents.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kinetra;
using kinetra::test::ReadAvi;

namespace {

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
    EXPECT_FALSE(writer.WriteFrame(QImage(32, 48, QImage::Format_RGB32)));
    EXPECT_TRUE(writer.Error().contains(QStringLiteral("changed its size")));
    EXPECT_FALSE(QFile::exists(path)); // still under its temporary name
    ASSERT_TRUE(writer.Close());
    const test::AviContents avi = ReadAvi(path);
    ASSERT_EQ(avi.Frames.size(), 2u);
    EXPECT_EQ(avi.Frames[1], picture(200));
}
