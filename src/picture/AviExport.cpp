#include "picture/AviExport.h"

#include "common/ProgressSink.h"
#include "picture/FilmCanvas.h"

#include <algorithm>
#include <exception>

namespace kinetra {

namespace {

// Film dates come from single-precision hours: a step on the end date may lie a hair before it.
constexpr double kDateTolerance = 1e-6; // days

// Steps the film and writes the frames; returns why it stopped early, empty when it did not.
// `cancelled` tells whether the user stopped it.
QString recordFrames(TFilmCanvas& canvas, TAviWriter& writer, const TAviExportOptions& options,
                     TProgressSink& progress, bool& cancelled) {
    TFilmDataSource& source = *canvas.Source;
    const int step = std::max(1, options.Step);
    if (!writer.WriteFrame(canvas.Bitmap))
        return writer.Error();
    progress.ClearCancel();
    bool written = false;
    for (int count = 1; source.CurrentDate() < options.End - kDateTolerance &&
                        !source.AtLimit(false) && !progress.CancelRequested();
         ++count) {
        written = count % step == 0;
        canvas.ShowStep(written, TStepMove::Forward);
        if (written && !writer.WriteFrame(canvas.Bitmap))
            return writer.Error();
        progress.SetProgress(source.Values[kSlotTime]);
    }
    cancelled = progress.CancelRequested();
    // The closing frame shows the step reached, which the film then stands at.
    if (!written && !cancelled) {
        canvas.ShowStep(true, TStepMove::Stay);
        if (!writer.WriteFrame(canvas.Bitmap))
            return writer.Error();
    }
    if (!cancelled && !writer.Flush())
        return writer.Error();
    return {};
}

} // namespace

TAviExportResult ExportAvi(TFilmCanvas& canvas, const QString& path,
                           const TAviExportOptions& options, TProgressSink& progress,
                           const std::function<void()>& onStarted) {
    TAviExportResult result;
    if (!(options.End > options.Start))
        return result;
    TFilmDataSource& source = *canvas.Source;
    source.SeekDate(options.Start);
    canvas.Relayout();
    const double startHours = source.Values.empty() ? 0 : source.Values[kSlotTime];
    TAviWriter writer;
    if (!writer.Open(path, options.Encoder, canvas.Bitmap.size(),
                     std::max(1, options.FramesPerSecond), options.Metadata)) {
        result.Result = TAviExportResult::Failed;
        result.Error = writer.Error();
        return result;
    }
    progress.ShowProgress((options.End - options.Start) * 24 + startHours, startHours);
    if (onStarted)
        onStarted();
    QString failure;
    bool cancelled = false;
    try {
        failure = recordFrames(canvas, writer, options, progress, cancelled);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (cancelled) {
        writer.Discard();
        result.Result = TAviExportResult::Cancelled;
    } else {
        const bool closed = writer.Close();
        const int frames = writer.FramesWritten();
        if (!closed) {
            result.Result = TAviExportResult::Failed;
            result.Error = failure.isEmpty() ? writer.Error()
                                             : failure + QStringLiteral("; ") + writer.Error();
        } else {
            result.Result =
                failure.isEmpty() ? TAviExportResult::Written : TAviExportResult::Failed;
            result.Error = failure;
            result.Frames = frames;
        }
    }
    progress.CloseProgress();
    try {
        canvas.ShowStep(true, TStepMove::Stay);
    } catch (const std::exception&) {
        // The error that ended the recording is the one reported.
    }
    return result;
}

} // namespace kinetra
