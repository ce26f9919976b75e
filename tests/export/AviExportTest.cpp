// AVI exports read back through FFmpeg's own demuxer and decoder: the frames a video holds, their
// pictures, and what is left on the disk when an export fails or is cancelled.
#include "export/AviExport.h"

#include "common/FilmCalendar.h"
#include "common/ProgressSink.h"
#include "film/FilmErrors.h"
#include "picture/FilmCanvas.h"

#include "AviContents.h"
#include "MemoryFilm.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace kinetra;
using kinetra::test::AviContents;
using kinetra::test::MemoryFilm;
using kinetra::test::ReadAvi;

namespace {

constexpr double kStart = 36892; // 2001-01-01 00:00

// Hourly steps 0..steps-1 whose temperatures and water contents change with the step.
std::unique_ptr<TFilmCanvas> hourlyCanvas(int steps, int width = 300, int height = 200) {
    auto film = std::make_unique<MemoryFilm>();
    film->SetLayers({{QStringLiteral("Brick"), 20, 4}, {QStringLiteral("Insulation"), 10, 3}});
    // Each step differs from its neighbours in all three values, so that a frame of the wrong step
    // shows: step 1 gets -2, 35 and 45, step 4 gets 7, 80 and 60.
    for (int s = 0; s < steps; ++s)
        film->AddStep(s, float(-5 + 3 * s), float(20 + 15 * s), float(40 + 5 * s));
    // The length is given in hours, one less than the number of steps: 12 steps span 11 hours.
    film->Open(kStart, steps - 1);
    auto canvas = std::make_unique<TFilmCanvas>(std::move(film));
    canvas->Resize(width, height);
    return canvas;
}

// Turns hours after the film's start into the date that the export options take; 2.25 is 02:15 on
// the first day.
double hour(double h) {
    return AddFilmHours(h, kStart);
}

// The pictures of the steps as the film draws them walking forward from the first step.
std::vector<QImage> stepPictures(int steps, int width = 300, int height = 200) {
    auto canvas = hourlyCanvas(steps, width, height);
    // The exports compared with these pictures switch the traces off as well; the setting must be
    // the same on both sides.
    canvas->MoistureGraph->ShowTraces = false;
    // A deep copy for each step, since the canvas goes on drawing into its own bitmap. The index
    // in the vector is the step number.
    std::vector<QImage> pictures{canvas->Bitmap.copy()};
    for (int s = 1; s < steps; ++s) {
        canvas->ShowStep(true, TStepMove::Forward);
        pictures.push_back(canvas->Bitmap.copy());
    }
    return pictures;
}

// A film whose reader fails when it reaches the step `failAt`.
class FailingFilm : public MemoryFilm {
public:
    int failAt = 0;
    void Next() override {
        // Throws before the base class moves, so the film keeps the values of the step it last
        // read.
        if (Position == failAt)
            throw EFilmFile(QStringLiteral("broken.fid: the file ends early"));
        MemoryFilm::Next();
    }
};

// Stands in for the progress display and steers an export from inside: it counts the reports, can
// run a callback at each one and can ask for a cancel after a chosen number of them.
class CancellingProgress : public TSilentProgress {
public:
    // The count never falls below 0, so -1 means that no cancel is requested.
    int cancelAfter = -1;
    std::function<void(int)> onStep;
    int steps = 0;
    bool shown = false;
    void ShowProgress(double, double) override { shown = true; }
    void CloseProgress() override { shown = false; }
    void SetProgress(double) override {
        // Counted before the callback runs, which therefore sees 1 at the first report.
        ++steps;
        if (onStep)
            onStep(steps);
    }
    // True only while the count equals the limit: the export has to ask between that report and
    // the next one.
    bool CancelRequested() const override { return steps == cancelAfter; }
};

// A file that cannot be opened gives the same empty array as an empty file, so callers check
// separately that it exists.
QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// GoogleTest builds a new fixture for each test, so each has its own folder, deleted with its
// contents at the end. The cases within one test share the folder and write to the same path.
struct AviExportFixture : ::testing::Test {
    QString path(const QString& name = QStringLiteral("film.avi")) const {
        return dir.filePath(name);
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(AviExportFixture, FramesAreTheStartStepEveryStepthStepAndAClosingFrame) {
    const std::vector<QImage> pictures = stepPictures(12);
    const struct {
        double start, end; // hours
        int step;
        // The closing frame takes the place of the last regular one where both show the same step:
        // 0 to 4 by 1 gives five frames, not six. From 0 to 10 by 3, the step after 9 would be 12,
        // so the film stops at 10.
        std::vector<int> frames; // steps shown by the frames
    } cases[] = {
        {0, 4, 1, {0, 1, 2, 3, 4}},
        // The closing frame shows the step the film stopped at.
        {0, 10, 3, {0, 3, 6, 9, 10}},
        // The first step reached already lies after the end: the start frame twice.
        {2.25, 2.5, 1, {3, 3}},
        // An end beyond the film ends at its last step.
        {5, 1000, 2, {5, 7, 9, 11}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << ", end " << c.end);
        // A new canvas for each case, as an export leaves its film at the last step reached.
        auto canvas = hourlyCanvas(12);
        canvas->MoistureGraph->ShowTraces = false;
        TSilentProgress progress;
        TAviExportOptions options;
        options.Start = hour(c.start);
        options.End = hour(c.end);
        options.Step = c.step;
        // Uncompressed frames come back pixel for pixel, which the exact comparison below needs.
        // At 300 x 200 they also need no padding, so a frame has the size of its picture.
        options.Encoder = QStringLiteral("rawvideo");
        const TAviExportResult result = ExportAvi(*canvas, path(), options, progress);
        EXPECT_EQ(result.Result, TAviExportResult::Written) << result.Error.toStdString();
        EXPECT_EQ(result.Frames, int(c.frames.size()));
        const AviContents avi = ReadAvi(path());
        ASSERT_TRUE(avi.Error.isEmpty()) << avi.Error.toStdString();
        ASSERT_EQ(avi.Frames.size(), c.frames.size());
        for (size_t k = 0; k < c.frames.size(); ++k)
            EXPECT_EQ(avi.Frames[k], pictures[size_t(c.frames[k])]) << "frame " << k;
        // The film stands at the last step reached, drawn.
        EXPECT_EQ(canvas->Bitmap, pictures[size_t(c.frames.back())]);
    }
}

TEST_F(AviExportFixture, EveryEncoderGivesItsFramesAtThePaddedSize) {
    // Neither side a multiple of 4 or even: every encoder but FFV1 pads.
    constexpr int kWidth = 301, kHeight = 201;
    const std::vector<QImage> pictures = stepPictures(3, kWidth, kHeight);
    // Takes the encoders from the exporter's own list, so one added there is tested here without a
    // change.
    for (const TAviEncoder& encoder : AviEncoders()) {
        SCOPED_TRACE(encoder.Name.toStdString());
        auto canvas = hourlyCanvas(3, kWidth, kHeight);
        canvas->MoistureGraph->ShowTraces = false;
        TSilentProgress progress;
        TAviExportOptions options{hour(0), hour(2), 1, 25, encoder.Name, {}};
        const TAviExportResult result = ExportAvi(*canvas, path(), options, progress);
        ASSERT_EQ(result.Result, TAviExportResult::Written) << result.Error.toStdString();
        const AviContents avi = ReadAvi(path());
        ASSERT_TRUE(avi.Error.isEmpty()) << avi.Error.toStdString();
        EXPECT_EQ(avi.Codec, encoder.Name);
        EXPECT_EQ(avi.FramesPerSecond, 25);
        // Rounds each side up to the encoder's multiple: with 4 and 2, 301 becomes (301 + 3) / 4 *
        // 4 = 304 and 201 becomes (201 + 1) / 2 * 2 = 202.
        const QSize padded((kWidth + encoder.WidthMultiple - 1) / encoder.WidthMultiple *
                               encoder.WidthMultiple,
                           (kHeight + encoder.HeightMultiple - 1) / encoder.HeightMultiple *
                               encoder.HeightMultiple);
        EXPECT_EQ(avi.FrameSize, padded);
        ASSERT_EQ(avi.Frames.size(), 3u);
        for (int k = 0; k < 3; ++k) {
            const QImage& frame = avi.Frames[size_t(k)];
            ASSERT_EQ(frame.size(), padded);
            // The picture lies in the top left corner and the padding to its right and below, so
            // cutting off the padding leaves what the film drew.
            const QImage shown = frame.copy(0, 0, kWidth, kHeight);
            if (encoder.Lossless) {
                EXPECT_EQ(shown, pictures[size_t(k)]) << "frame " << k;
                // The padding is black.
                if (padded.width() > kWidth) {
                    EXPECT_EQ(frame.pixel(kWidth, 0), qRgb(0, 0, 0));
                }
            } else {
                // Lossy, yet clearly the picture of its own step and not of the next.
                const double own = test::MeanColourError(shown, pictures[size_t(k)]);
                // Step 2 has no successor here and is compared with step 0.
                const double other = test::MeanColourError(shown, pictures[size_t((k + 1) % 3)]);
                EXPECT_LT(own, encoder.Name == u"mjpeg" ? 4.0 : 12.0) << "frame " << k;
                // The relative limit catches frames shifted by one step, which could still pass
                // the absolute limit if neighbouring pictures were much alike.
                EXPECT_LT(own, other / 2) << "frame " << k;
            }
        }
    }
}

TEST_F(AviExportFixture, CancelLeavesTheTargetAsItWas) {
    for (const bool existing : {false, true}) {
        if (existing) {
            // The file object ends with this block, which closes it and puts the text on the disk
            // before the export starts.
            QFile old(path());
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("an earlier video");
        }
        auto canvas = hourlyCanvas(10);
        CancellingProgress progress;
        // The start frame is step 0, and the third report comes with the film at step 3.
        progress.cancelAfter = 3;
        const TAviExportResult result = ExportAvi(
            *canvas, path(), {hour(0), hour(9), 1, 20, QStringLiteral("rawvideo"), {}}, progress);
        EXPECT_EQ(result.Result, TAviExportResult::Cancelled);
        EXPECT_FALSE(progress.shown);
        EXPECT_EQ(QFile::exists(path()), existing);
        if (existing) {
            EXPECT_EQ(contentsOf(path()), QByteArray("an earlier video"));
        }
        // Counts the files in the folder whatever their names, so a partial video left under a
        // temporary name would be found too.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), existing ? 1 : 0);
        // The film stands at the step reached: three steps after the start.
        EXPECT_EQ(canvas->Source->Values[kSlotTime], 3.0f);
    }
}

TEST_F(AviExportFixture, AFileLimitEndsTheVideoWithTheFramesWrittenSoFar) {
    // A file-size limit makes the disk refuse more room after some frames; SIGXFSZ would end the
    // process, so it is ignored and the refusal comes back as an error.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limit = previous;
    // Only the soft limit is lowered. A process without privileges could not raise the hard limit
    // again afterwards. The 40 frames need 7,200,000 bytes and cannot fit into 409,600.
    limit.rlim_cur = 400 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    auto canvas = hourlyCanvas(40);
    TSilentProgress progress;
    // 300 x 200 uncompressed: 180,000 bytes a frame.
    const TAviExportResult result = ExportAvi(
        *canvas, path(), {hour(0), hour(39), 1, 20, QStringLiteral("rawvideo"), {}}, progress);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    // Limit and signal handling belong to the whole process, so both are put back before anything
    // else is written. The limit goes first: while it holds, the signal must stay ignored.
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(result.Result, TAviExportResult::Failed);
    EXPECT_TRUE(result.Error.contains(path())) << result.Error.toStdString();
    // The message counts frames from 1: the first was written, the second was refused.
    EXPECT_TRUE(result.Error.contains(QStringLiteral("frame 2"))) << result.Error.toStdString();
    EXPECT_EQ(result.Frames, 1);
    // Unlike a cancel, a failure keeps the video, and it must be closed properly enough to be read
    // without an error.
    const AviContents avi = ReadAvi(path());
    EXPECT_TRUE(avi.Error.isEmpty()) << avi.Error.toStdString();
    EXPECT_EQ(avi.Frames.size(), 1u);
}

TEST_F(AviExportFixture, AVanishedFolderIsReportedAndLeavesNothing) {
    // A folder of its own below the fixture's, so that it can be removed while the fixture's
    // folder stays.
    const QString folder = dir.filePath(QStringLiteral("videos"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("/film.avi");
    auto canvas = hourlyCanvas(10);
    CancellingProgress progress;
    // Runs inside ExportAvi, so the folder disappears in the middle of the export, at the second
    // report.
    progress.onStep = [&](int step) {
        if (step == 2)
            QDir(folder).removeRecursively();
    };
    const TAviExportResult result = ExportAvi(
        *canvas, target, {hour(0), hour(9), 1, 20, QStringLiteral("mjpeg"), {}}, progress);
    EXPECT_EQ(result.Result, TAviExportResult::Failed);
    // No frame counts as written, although the export had already reported steps: there is no file
    // left that holds them.
    EXPECT_EQ(result.Frames, 0);
    EXPECT_TRUE(result.Error.contains(target)) << result.Error.toStdString();
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(AviExportFixture, NothingHappensUnlessTheEndLiesAfterTheStart) {
    auto canvas = hourlyCanvas(10);
    // Moves the film off its first step. Finding it still at step 1 afterwards shows that the
    // export did not even seek to its start at hour 5.
    canvas->ShowStep(true, TStepMove::Forward);
    TSilentProgress progress;
    const TAviExportResult result = ExportAvi(
        *canvas, path(), {hour(5), hour(5), 1, 20, QStringLiteral("mjpeg"), {}}, progress);
    EXPECT_EQ(result.Result, TAviExportResult::NotStarted);
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_EQ(canvas->Source->Values[kSlotTime], 1.0f);
}

TEST_F(AviExportFixture, ATargetThatCannotBeWrittenIsReported) {
    // A folder with the video's name blocks the target. Unlike missing write permission, this also
    // stops a process running as root.
    ASSERT_TRUE(QDir().mkpath(path()));
    auto canvas = hourlyCanvas(10);
    TSilentProgress progress;
    const TAviExportResult result = ExportAvi(
        *canvas, path(), {hour(2), hour(5), 1, 20, QStringLiteral("mjpeg"), {}}, progress);
    EXPECT_EQ(result.Result, TAviExportResult::Failed);
    EXPECT_TRUE(result.Error.contains(path())) << result.Error.toStdString();
    // The film was moved to the start and drawn there.
    EXPECT_EQ(canvas->Source->Values[kSlotTime], 2.0f);
}

TEST_F(AviExportFixture, AReaderErrorEndsTheVideoWithTheFramesWrittenSoFar) {
    auto film = std::make_unique<FailingFilm>();
    film->SetLayers({{QStringLiteral("Brick"), 20, 4}});
    for (int s = 0; s < 10; ++s)
        film->AddStep(s, float(s));
    film->Open(kStart, 9);
    // Steps 0 to 3 can be read and become the four frames; the move to step 4 throws.
    film->failAt = 4;
    TFilmCanvas canvas(std::move(film));
    canvas.Resize(200, 150);
    TSilentProgress progress;
    const TAviExportResult result = ExportAvi(
        canvas, path(), {hour(0), hour(9), 1, 20, QStringLiteral("rawvideo"), {}}, progress);
    EXPECT_EQ(result.Result, TAviExportResult::Failed);
    // The reader's message arrives unchanged, without the video's path, since the fault lies in
    // the film and not in the target.
    EXPECT_EQ(result.Error, QStringLiteral("broken.fid: the file ends early"));
    EXPECT_EQ(result.Frames, 4);
    EXPECT_EQ(ReadAvi(path()).Frames.size(), 4u);
}
