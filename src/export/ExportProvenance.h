#pragma once

#include "film/ElementPairing.h"
#include "picture/TimeDepthMap.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace kinetra {

class TFilmCanvas;
class TFilmDifference;

// Where an export came from: the program, the film (path, size, SHA-256), the step's date or the
// mean's period, the display settings in effect and the export's own kind, size and scale; for a
// time-depth map its period and request instead of display settings and scale. It holds no time
// of export, so that the same export made again carries the same words. An export of a film of
// differences (A − B) names A as its film and B as the film subtracted, each with its checksum,
// and how the two were paired.
class TExportProvenance {
public:
    using Entries = std::vector<std::pair<QString, QString>>;

    QString Software; // "Kinetra a.b.c.d"
    QString Film;     // absolute path of the file that opens the film
    // Film-Size and Film-SHA256 cover the film's source files one after the other, in the order
    // FilmSourceFiles gives (a result folder's tables; any other film is its one file).
    qint64 FilmSize = 0;
    QString FilmSha256; // lower-case hex
    // Film B of a difference, as Film, Film-Size and Film-SHA256; empty for a film of its own.
    QString Minus;
    qint64 MinusSize = 0;
    QString MinusSha256;
    TDepthAlignment MinusAlign = TDepthAlignment::Inside;
    bool MinusAbsoluteYears = false; // steps paired by the films' own dates
    bool Mean = false;               // a mean picture of the period
    double Date = 0;        // days since 1899-12-30 as shown; the period's end where one is
    double PeriodStart = 0; // a mean's or a video's
    QByteArray Settings;    // the ".kfg" bytes
    // Minimum, maximum and increment of the position, temperature, water-content and humidity
    // scales, exactly: the settings file replaces an automatic position scale by the film's
    // default, which the canvas may show rounded to its text. Empty when an export has none.
    std::vector<double> Scales;
    bool ShowLeftBoundary = true;
    bool ShowRightBoundary = true;
    QString Kind = QStringLiteral("picture");
    QSize Size; // canvas pixels
    int Scale = 1;
    TTimeDepthMapRequest Map;   // a map's, as built: From is PeriodStart, To is Date
    bool AbsoluteYears = false; // a map's dates are in the film's own years

    // What the canvas shows now. Reads the film file through for its checksum; throws
    // std::runtime_error naming the film when it cannot be read.
    static TExportProvenance OfCanvas(const TFilmCanvas& canvas, int scale);
    // A video of the canvas's film from `start` to `end` (shown dates), in its settings.
    static TExportProvenance OfVideo(const TFilmCanvas& canvas, double start, double end);
    // A course of the canvas's film over `start` to `end` (shown dates), in its settings.
    static TExportProvenance OfCourse(const TFilmCanvas& canvas, double start, double end);

    // The time-depth `map` of the film opened from `film`, its dates in the film's own years when
    // `absoluteYears`. Throws std::runtime_error naming the film when it cannot be read.
    static TExportProvenance OfMap(const TTimeDepthMap& map, const QString& film,
                                   bool absoluteYears);
    // The time-depth `map` of a film of differences; as above for both films.
    static TExportProvenance OfMap(const TTimeDepthMap& map, const TFilmDifference& difference,
                                   bool absoluteYears);

    bool IsDifference() const { return !Minus.isEmpty(); }

    bool IsMap() const { return Kind == u"map"; }
    // A mean, a video, a course or a map covers a period, anything else one step.
    bool HasPeriod() const { return Mean || Kind == u"video" || Kind == u"course" || IsMap(); }

    // Key and text pairs in a fixed order; the keys are XML names.
    Entries ToEntries() const;
    // The reverse; throws std::runtime_error naming `origin` when an entry is missing or unusable.
    static TExportProvenance FromEntries(const Entries& entries, const QString& origin);
    // One "key: value" line per entry, for descriptions people read.
    QString Text() const;
    // RIFF INFO tags (four-character id, text) for a video export.
    std::vector<std::pair<QByteArray, QString>> AviInfoTags() const;
};

// SHA-256 of files read one after the other, in lower-case hex, read in blocks; their total
// size goes to `size`. Throws std::runtime_error naming a file that cannot be read.
QString FilesSha256(const QStringList& paths, qint64& size);
inline QString FileSha256(const QString& path, qint64& size) {
    return FilesSha256({path}, size);
}

} // namespace kinetra
