#include "export/AviExport.h"

#include "common/FilmCalendar.h"
#include "common/ProgressSink.h"
#include "export/ExportProvenance.h"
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

// The provenance as INFO tags. A film without a file of its own (held in memory) has none to
// name, and the video is no worse without them.
TAviMetadata videoProvenance(const TFilmCanvas& canvas, const TAviExportOptions& options) {
    TAviMetadata tags;
    try {
        for (const auto& [key, value] :
             TExportProvenance::OfVideo(canvas, options.Start, options.End).AviInfoTags())
            tags.emplace_back(QString::fromLatin1(key), value);
    } catch (const std::exception&) {
        tags.clear();
    }
    return tags;
}

} // namespace

TAviExportResult ExportAvi(TFilmCanvas& canvas, const QString& path,
                           const TAviExportOptions& options, TProgressSink& progress,
                           const std::function<void()>& onStarted) {
    TAviExportResult result;
    if (!(options.End > options.Start))
        return result;
    // Where the video came from goes first; the caller's own tags may override it.
    TAviMetadata metadata = videoProvenance(canvas, options);
    metadata.insert(metadata.end(), options.Metadata.begin(), options.Metadata.end());
    TFilmDataSource& source = *canvas.Source;
    source.SeekDate(options.Start);
    canvas.Relayout();
    const double startHours = source.Values.empty() ? 0 : source.Values[kSlotTime];
    TAviWriter writer;
    if (!writer.Open(path, options.Encoder, canvas.Bitmap.size(),
                     std::max(1, options.FramesPerSecond), metadata)) {
        result.Result = TAviExportResult::Failed;
        result.Error = writer.Error();
        return result;
    }
    progress.ShowProgress(FilmHoursBetween(options.End, options.Start) + startHours, startHours);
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
