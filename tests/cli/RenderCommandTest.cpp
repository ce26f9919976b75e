/*
 * Runs the built kinetra-cli as a child process and checks render, profile and mean by exit code,
 * error text and the files they leave. Each test writes a small film into its own temporary folder
 * with writeWall, passes its path to runCli and looks at the result. Where exact output matters,
 * the test opens the same film in a TFilmCanvas in its own process and compares pixels or bytes.
 * Exit code 2 stands for words the command refuses, 1 for a file or period it cannot work with.
 */
#include "QtPrinters.h"
#include "export/FilmExport.h"
#include "picture/FilmCanvas.h"
#include "writers/FIDWriter.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

using namespace kinetra;

namespace {

// The program is expected next to the test executable, so both must be built into one folder.
QString cliPath() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/kinetra-cli");
}

struct CliRun {
    int exitCode;
    QString stderrText;
};

// Starts the program without a shell, so a path with spaces arrives as one argument, and waits up
// to 60 s. QProcess buffers standard error meanwhile, so it can be read after the exit.
CliRun runCli(const QStringList& arguments) {
    QProcess process;
    process.start(cliPath(), arguments);
    process.waitForFinished(60000);
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardError())};
}

// Writes a film of four hourly steps, 0 to 3, whose temperature is 10 °C plus the step number, and
// returns its path. The mean test depends on these values and on the film ending at step 3.
QString writeWall(const QTemporaryDir& dir) {
    FIDFilm film;
    film.Title = QStringLiteral("Wall");
    film.SetLayers({{QStringLiteral("Brick"), 24, 24, 1800, 0x003050C0},
                    {QStringLiteral("Insulation"), 10, 10, 60, 0x0060F0F0}});
    for (int s = 0; s < 4; ++s)
        film.AddStep(s, 10.0f + s, 20, 60);
    film.TotalHours = 3;
    // Day number of 1 January 2000, counted from 1899-12-30; the mean test still addresses these
    // steps as 1 January 2001.
    film.StartDate = 36526;
    const QString path = dir.filePath(QStringLiteral("wall.fid"));
    WriteFIDFile(path, film);
    return path;
}

} // namespace

// Without --size the picture is 857x600. The second case combines the other options with a second
// format, chosen by the suffix of the output path.
TEST(RenderCommand, WritesThePictureInTheAskedSize) {
    QTemporaryDir dir;
    const QString film = writeWall(dir);
    const struct {
        QStringList extra;
        QString out;
        QSize size;
    } cases[] = {
        {{}, QStringLiteral("a.png"), QSize(857, 600)},
        {{QStringLiteral("--size"), QStringLiteral("640x480"), QStringLiteral("--ip"),
          QStringLiteral("--step"), QStringLiteral("2")},
         QStringLiteral("b.bmp"),
         QSize(640, 480)},
    };
    for (const auto& c : cases) {
        const QString out = dir.filePath(c.out);
        const CliRun run = runCli(QStringList{QStringLiteral("render"), film}
                                  << c.extra << QStringLiteral("-o") << out);
        ASSERT_EQ(run.exitCode, 0) << run.stderrText.toStdString();
        const QImage image(out);
        EXPECT_EQ(image.size(), c.size);
    }
}

// A film that cannot be read or an output that cannot be created gives 1 and a message naming it;
// an unsupported suffix or a width of 0 gives 2. Neither missing.fid nor notes.txt is created
// here.
TEST(RenderCommand, ErrorsNameTheFileAndUsageErrorsExitWithTwo) {
    QTemporaryDir dir;
    const QString film = writeWall(dir);
    const QString png = dir.filePath(QStringLiteral("x.png"));
    const QString missing = dir.filePath(QStringLiteral("missing.fid"));
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    const struct {
        QStringList arguments;
        int exitCode;
        QString named;
    } cases[] = {
        {{QStringLiteral("render"), missing, QStringLiteral("-o"), png}, 1, missing},
        {{QStringLiteral("render"), text, QStringLiteral("-o"), png}, 1, text},
        {{QStringLiteral("render"), film, QStringLiteral("-o"),
          dir.filePath(QStringLiteral("x.jpg"))},
         2,
         QString()},
        {{QStringLiteral("render"), film, QStringLiteral("--size"), QStringLiteral("0x10"),
          QStringLiteral("-o"), png},
         2,
         QString()},
        {{QStringLiteral("render"), film, QStringLiteral("-o"),
          dir.filePath(QStringLiteral("no/such/dir/x.png"))},
         1,
         QStringLiteral("x.png")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const CliRun run = runCli(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        if (!c.named.isEmpty()) {
            EXPECT_TRUE(run.stderrText.contains(c.named)) << run.stderrText.toStdString();
        }
    }
}

// Saves the settings of a canvas changed in units, calendar, rain and size, then expects the
// command to draw the same picture from them, pixel by pixel. A visible setting lost on saving or
// loading makes the comparison fail.
TEST(RenderCommand, SettingsFileGivesTheSavedPicture) {
    QTemporaryDir dir;
    const QString film = writeWall(dir);
    auto canvas = kinetra::TFilmCanvas::CreateFromFile(film);
    canvas->SetSIUnits(false);
    canvas->RestoreDefaultScales();
    canvas->Calender->Visible = false;
    canvas->ShowRadiationRain = false;
    canvas->Resize(640, 480);
    const QString kfg = dir.filePath(QStringLiteral("wall.kfg"));
    canvas->SaveFilmProperties(kfg);

    // Without --size the picture takes the size stored in the settings.
    const QString out = dir.filePath(QStringLiteral("k.png"));
    const CliRun run = runCli(
        {QStringLiteral("render"), film, QStringLiteral("--kfg"), kfg, QStringLiteral("-o"), out});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText.toStdString();
    // QImage compares the format as well as the pixels, so the loaded PNG is converted before it
    // is compared with the canvas bitmap.
    const QImage image = QImage(out).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(image.size(), QSize(640, 480));
    EXPECT_TRUE(image == canvas->Bitmap);

    // A settings file that ends early is an error naming it.
    QFile shortFile(dir.filePath(QStringLiteral("short.kfg")));
    ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
    shortFile.write(QByteArray(100, '\0'));
    // Closing flushes the 100 bytes to disk before the child process reads them.
    shortFile.close();
    const CliRun bad = runCli({QStringLiteral("render"), film, QStringLiteral("--kfg"),
                               shortFile.fileName(), QStringLiteral("-o"), out});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(bad.stderrText.contains(shortFile.fileName())) << bad.stderrText.toStdString();
}

// Profile and mean share the render command's film options (CliCanvas).
TEST(ProfileCommand, WritesTheSameBytesAsTheViewer) {
    QTemporaryDir dir;
    const QString film = writeWall(dir);
    // Once in SI units and once with --ip, which must equal SetSIUnits(false) followed by
    // RestoreDefaultScales.
    for (const bool ip : {false, true}) {
        const QString out = dir.filePath(ip ? QStringLiteral("ip.asc") : QStringLiteral("si.asc"));
        QStringList arguments = {QStringLiteral("profile"), film,
                                 QStringLiteral("--step"),  QStringLiteral("2"),
                                 QStringLiteral("-o"),      out};
        if (ip)
            arguments << QStringLiteral("--ip");
        const CliRun run = runCli(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.stderrText.toStdString();

        std::unique_ptr<TFilmCanvas> canvas = TFilmCanvas::CreateFromFile(film);
        if (ip) {
            canvas->SetSIUnits(false);
            canvas->RestoreDefaultScales();
        }
        // Two moves from step 0 reach the step asked for with --step 2. The size set afterwards is
        // the one render uses by default.
        canvas->Source->Next();
        canvas->Source->Next();
        canvas->Resize(857, 600);
        QFile written(out);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), TimestepFileBytes(*canvas)) << ip;
    }
}

// The mean of 11, 12 and 13 °C at steps 1 to 3 is 12; steps 1 and 2 alone would give 11.5, so the
// result shows which steps were taken.
TEST(MeanCommand, MeanProfileWithProgressAndBadPeriods) {
    QTemporaryDir dir;
    const QString film = writeWall(dir);
    const QString out = dir.filePath(QStringLiteral("mean.asc"));
    const CliRun run = runCli({QStringLiteral("mean"), film, QStringLiteral("--from"),
                               QStringLiteral("2001-01-01T01:00"), QStringLiteral("--to"),
                               QStringLiteral("2001-01-01T02:00"), QStringLiteral("-o"), out});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText.toStdString();
    EXPECT_TRUE(run.stderrText.isEmpty()); // #31: no progress in a pipe
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Steps 1 to 3 (the target lies on step 2, so step 3 is taken too): 12 °C.
    const QList<QByteArray> lines = written.readAll().split('\n');
    ASSERT_GT(lines.size(), 6);
    EXPECT_TRUE(lines[5].split('\t').value(1) == "12") << lines[5].toStdString();

    const struct {
        const char* from;
        const char* to;
        const char* output;
        int exitCode;
    } bad[] = {
        {"2001-01-01T02:00", "2001-01-01T01:00", "a.asc", 2},    // end before start
        {"2001-01-01T01:00", "2001-01-02T01:00", "b.asc", 1},    // end outside the film
        {"2000-12-31T01:00", "2001-01-01T01:00", "c.asc", 1},    // start outside the film
        {"2001-01-01T01:00", "2001-01-01T02:00", "no/d.asc", 1}, // no such folder
        {"2001-01-01T01:00", "2001-01-01T02:00", "e.txt", 2},
    };
    // A period that is wrong in itself or a wrong suffix gives 2, a period that leaves the film
    // gives 1. In each case the target must not exist afterwards, not even as an empty file.
    for (const auto& c : bad) {
        const QString target = dir.filePath(QString::fromLatin1(c.output));
        const CliRun failed = runCli({QStringLiteral("mean"), film, QStringLiteral("--from"),
                                      QString::fromLatin1(c.from), QStringLiteral("--to"),
                                      QString::fromLatin1(c.to), QStringLiteral("-o"), target});
        EXPECT_EQ(failed.exitCode, c.exitCode) << c.output;
        EXPECT_FALSE(QFileInfo::exists(target)) << c.output;
    }
}

// The earlier picture has to survive byte for byte when the program dies while writing its
// successor, so the new data must not go straight into the existing file.
TEST(RenderCommand, AKillMidWriteLeavesThePreviousPicture) { // #22
    QTemporaryDir dir;
    const QString film = writeWall(dir);
    const QString out = dir.filePath(QStringLiteral("wall.png"));
    ASSERT_EQ(runCli({QStringLiteral("render"), film, QStringLiteral("-o"), out}).exitCode, 0);
    const QByteArray previous = [&] {
        QFile file(out);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // Also catches a failed read, which gives an empty array. A picture above 2000 bytes shows
    // that a PNG of this film exceeds the 1000-byte limit set below.
    ASSERT_GT(previous.size(), 2000);

    // A file-size limit kills the writer (SIGXFSZ) once it has written 1000 bytes.
    QProcess process;
    // The modifier runs in the child between fork and exec. The limit outlives exec and leaves the
    // test process unrestricted.
    process.setChildProcessModifier([] {
        const rlimit limit{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    process.start(cliPath(), {QStringLiteral("render"), film, QStringLiteral("--size"),
                              QStringLiteral("1200x900"), QStringLiteral("-o"), out});
    ASSERT_TRUE(process.waitForFinished(60000));
    // A signal must have ended the program; an orderly error exit would not test an interrupted
    // write.
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);

    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), previous);
}
