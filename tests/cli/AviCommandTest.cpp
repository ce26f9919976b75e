/*
 * Records videos from a small film with the avi command and reads them back to check codec, frame
 * rate, size, metadata and frames. The first frame is compared with the picture that the render
 * command makes of the same date and size, so the two commands check each other. The other test
 * passes wrong words and a period beyond the film, which fail with different exit codes. Both
 * tests write their own film into a temporary folder first.
 */
#include "AviContents.h"
#include "FilmJobRun.h"
#include "QtPrinters.h"
#include "writers/FIDWriter.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kinetra;
using test::runCli;

namespace {

// Hourly steps 0..5 from 2001-01-01 00:00 with rising temperatures.
QString writeWall(const QTemporaryDir& dir) {
    FIDFilm film;
    film.Title = QStringLiteral("Wall");
    film.SetLayers({{QStringLiteral("Brick"), 24, 12, 1800, 0x003050C0},
                    {QStringLiteral("Insulation"), 10, 5, 60, 0x0060F0F0}});
    // Temperatures run 5, 8, up to 20 and water 20, 30, up to 70, so no two steps hold the same
    // values and a frame can be told from its neighbours.
    for (int s = 0; s < 6; ++s)
        film.AddStep(s, 5.0f + 3 * s, 20.0f + 10 * s, 60);
    // The hour of the last of the six steps, counted from 0.
    film.TotalHours = 5;
    film.StartDate = 36892;
    const QString path = dir.filePath(QStringLiteral("wall.fid"));
    WriteFIDFile(path, film);
    return path;
}

} // namespace

TEST(AviCommand, RecordsThePeriodAsTheViewerDrawsIt) {
    QTemporaryDir dir;
    const QString film = writeWall(dir);
    const QString out = dir.filePath(QStringLiteral("wall.avi"));
    const test::CliRun run = runCli(
        {QStringLiteral("avi"), film, QStringLiteral("--start"), QStringLiteral("2001-01-01T01:00"),
         QStringLiteral("--end"), QStringLiteral("2001-01-01T04:00"), QStringLiteral("--every"),
         QStringLiteral("2"), QStringLiteral("--fps"), QStringLiteral("10"),
         QStringLiteral("--codec"), QStringLiteral("ffv1"), QStringLiteral("--size"),
         QStringLiteral("201x151"), QStringLiteral("-o"), out});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString(); // #31: no progress in a pipe
    const test::AviContents avi = test::ReadAvi(out);
    ASSERT_TRUE(avi.Error.isEmpty()) << avi.Error.toStdString();
    EXPECT_EQ(avi.Codec, QStringLiteral("ffv1"));
    EXPECT_EQ(avi.FramesPerSecond, 10);
    // Width and height are both odd and must come back without rounding.
    EXPECT_EQ(avi.FrameSize, QSize(201, 151));
    // The video names the film it came from.
    EXPECT_TRUE(avi.Metadata.value(QStringLiteral("ISRC")).endsWith(QStringLiteral("wall.fid")))
        << avi.Metadata.value(QStringLiteral("ISRC")).toStdString();
    // Steps 1 and 3, and step 4 to close.
    ASSERT_EQ(avi.Frames.size(), 3u);
    const QString picture = dir.filePath(QStringLiteral("start.png"));
    ASSERT_EQ(runCli({QStringLiteral("render"), film, QStringLiteral("--date"),
                      QStringLiteral("2001-01-01T01:00"), QStringLiteral("--size"),
                      QStringLiteral("201x151"), QStringLiteral("-o"), picture})
                  .exitCode,
              0);
    // ffv1 is lossless, so the pixels can be compared exactly. QImage equality also looks at the
    // format, so the loaded picture is converted to RGB32 first.
    EXPECT_EQ(avi.Frames[0], QImage(picture).convertToFormat(QImage::Format_RGB32));
}

TEST(AviCommand, WrongWordsAreUsageErrors) {
    QTemporaryDir dir;
    const QString film = writeWall(dir);
    const QString out = dir.filePath(QStringLiteral("wall.avi"));
    const QStringList cases[] = {
        {QStringLiteral("--every"), QStringLiteral("0")},
        {QStringLiteral("--fps"), QStringLiteral("0")},
        {QStringLiteral("--fps"), QStringLiteral("2.5")},
        {QStringLiteral("--codec"), QStringLiteral("h264")},
        {QStringLiteral("--start"), QStringLiteral("2001-01-01T03:00"), QStringLiteral("--end"),
         QStringLiteral("2001-01-01T02:00")},
        {QStringLiteral("--step"), QStringLiteral("2")},
    };
    for (const QStringList& words : cases) {
        // Film and output are valid in each case, which leaves the added words as the only reason
        // to fail.
        const test::CliRun run =
            runCli(QStringList{QStringLiteral("avi"), film, QStringLiteral("-o"), out} + words);
        EXPECT_EQ(run.exitCode, 2) << words.join(u' ').toStdString();
        // All cases share one output path, so a file left by any of them would show here.
        EXPECT_FALSE(QFile::exists(out));
    }
    // The words are well formed, but the film ends at 05:00 on 1 January. Only the film can tell
    // that, so the exit code is 1 and not 2.
    const test::CliRun outside =
        runCli({QStringLiteral("avi"), film, QStringLiteral("--end"),
                QStringLiteral("2001-01-02T00:00"), QStringLiteral("-o"), out});
    EXPECT_EQ(outside.exitCode, 1);
    EXPECT_TRUE(outside.err.contains(QStringLiteral("lies outside the film")));
}
