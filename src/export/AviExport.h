#pragma once

#include "platform/AviWriter.h"

#include <QString>

#include <functional>

namespace kinetra {

class TFilmCanvas;
class TProgressSink;

// What an AVI export records.
struct TAviExportOptions {
    double Start = 0; // days since 1899-12-30, as shown
    double End = 0;   // days since 1899-12-30, as shown
    int Step = 1;     // a frame every this many time steps
    int FramesPerSecond = 20;
    QString Encoder = QString::fromUtf16(kDefaultAviEncoder);
    TAviMetadata Metadata;
};

struct TAviExportResult {
    enum Outcome {
        NotStarted, // the end does not lie after the start: nothing happened
        Written,    // the file holds the whole video
        Cancelled,  // stopped by the user: no file was left, the target is as it was
        Failed,     // Error says why; Frames tells what the file holds (0: no file was left)
    };
    Outcome Result = NotStarted;
    int Frames = 0;
    QString Error;
};

// Records the film of `canvas` from options.Start to options.End as the AVI video `path`: the
// start step, every Step-th following step, and a closing frame of the step reached when that
// was not a frame already. Only steps that become frames are drawn; skipped steps are computed,
// so their traces still appear. Progress reports film hours; `onStarted` runs once the file is
// open (the viewer reports itself busy). The film stays at the last step reached, drawn.
//
// A frame that cannot be written ends the export: the file is finished with the frames written
// so far. A reader error ends it the same way. Cancel drops the file. A file that cannot be
// opened or finished leaves the target as it was.
TAviExportResult ExportAvi(TFilmCanvas& canvas, const QString& path,
                           const TAviExportOptions& options, TProgressSink& progress,
                           const std::function<void()>& onStarted = {});

} // namespace kinetra
