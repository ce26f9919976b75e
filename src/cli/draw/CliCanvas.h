#pragma once

#include "cli/CliApp.h"
#include "cli/CliRecord.h"
#include "film/ElementPairing.h"
#include "picture/FilmCanvas.h"

#include <QSize>
#include <QStringList>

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
    // The output records the film's checksum: the film is read for it while the picture is drawn.
    bool recordsFilm = false;
};

// Reads the common words. UsageError for a missing film or output, for several films and for an
// output whose extension is not one of `extensions` (lower case, without the dot).
// With `recordsOnly` (a format was given), -o names the records' file and may be left out.
CanvasJobOptions ParseCanvasOptions(const TCliArguments& arguments, const QStringList& extensions,
                                    bool recordsOnly = false);

// The profiles the canvas shows, in its display units: Film, Date (the step's or the end of the
// mean's period), Units and Elements (Position, Temperature, Dewpoint, RelativeHumidity or
// VapourPressure, WaterContent; one CSV line each).
TCliRecord ProfileRecord(const TFilmCanvas& canvas, const QString& film);

// The help lines of --step and --date of the jobs that draw one step.
CliOption StepHelp();
CliOption DateHelp();

// The value of --size "WxH"; UsageError unless both are 1 to 16384.
QSize ParseCliSize(const QString& value);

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
