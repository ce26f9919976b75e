#pragma once

#include "film/ElementPairing.h"
#include "picture/FilmCanvas.h"

#include <QSize>
#include <QStringList>

#include <functional>
#include <memory>

namespace kinetra {

// The words common to the jobs that draw a film: FILM [--minus B [--align inside|outside]]
// [--step K | --date D [--absolute-years]] [--size WxH] [--kfg FILE] [--ip] -o OUT.
struct CanvasJobOptions {
    QString film;
    QString output;
    int step = 0;
    bool hasStep = false;
    bool hasDate = false;
    double date = 0; // days since 1899-12-30, as shown
    int width = 857; // the document window's normal client size
    int height = 600;
    bool hasSize = false;
    bool ip = false;
    bool absoluteYears = false; // dates given and shown in the film's own years
    QString kfg;
    QString minus; // film B: the job draws FILM − B (TFilmDifference)
    TDepthAlignment align = TDepthAlignment::Inside;
};

// The value after the option at `i` (which then points at it); UsageError when there is none.
QString TakeOptionValue(const QStringList& arguments, qsizetype& i);

// The value of --size "WxH"; UsageError unless both are 1 to 16384.
QSize ParseCliSize(const QString& value);

// Reads the common words; `extra` may take a word (and its value) of the job's own and returns
// whether it did. UsageError for anything else, for a missing film or output, and for an output
// whose extension is not one of `extensions` (lower case, without the dot).
CanvasJobOptions
ParseCanvasOptions(const QStringList& arguments, const QStringList& extensions,
                   const std::function<bool(const QStringList&, qsizetype&)>& extra = {});

// Opens the film, applies the settings file and IP units and moves to the step or date asked
// for; sizes the canvas as the options and the settings file say, which draws the step.
// CliError naming the file when the output folder does not exist, the film cannot be read, the
// settings file cannot be applied or the date lies outside the film.
std::unique_ptr<TFilmCanvas> OpenJobCanvas(const CanvasJobOptions& options);

// The value of --scale; UsageError unless it is 1 to 4.
int ParsePictureScale(const QString& value);
// UsageError when the picture at `scale` exceeds the largest side.
void RequirePictureSize(const CanvasJobOptions& options, int scale);

// Writes the canvas's picture to `output` by its extension with its provenance; CliError naming
// the file on failure.
void WriteCanvasPicture(TFilmCanvas& canvas, const QString& output, int scale);

// CliError naming the film when `date` lies outside it.
void RequireDateInFilm(const TFilmCanvas& canvas, const QString& film, double date);

} // namespace kinetra
