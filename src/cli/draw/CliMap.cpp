/*
 * Builds a time-depth map and exports it with its provenance, for a plain film as well as for a
 * difference of two. Exceptions derived from std::exception that either step throws come out as
 * CliError.
 */
#include "cli/draw/CliMap.h"

#include "cli/CliApp.h"
#include "cli/CliFilm.h"
#include "export/ExportProvenance.h"
#include "export/MapExport.h"
#include "film/FilmDifference.h"

namespace kinetra {

TTimeDepthMap BuildCliMap(TFilmDataSource& source, const TTimeDepthMapRequest& request,
                          const QString& film, TProgressSink& progress) {
    try {
        return TTimeDepthMap::Build(source, request, progress);
    } catch (const std::exception& e) {
        // The exception's text is combined with the film's name, so the message tells which film
        // failed.
        throw CliError(CliFileError(film, QString::fromUtf8(e.what())));
    }
}

void WriteCliMap(const TTimeDepthMap& map, const TFilmDataSource& source, const QString& film,
                 bool absoluteYears, const QString& output) {
    // Both steps name their file: the checksum the film, the writing the output.
    try {
        // The cast gives null for a plain film, whose provenance is then taken from its name.
        const auto* difference = dynamic_cast<const TFilmDifference*>(&source);
        const TExportProvenance provenance =
            difference ? TExportProvenance::OfMap(map, *difference, absoluteYears)
                       : TExportProvenance::OfMap(map, film, absoluteYears);
        ExportTimeDepthMap(map, output, &provenance);
    } catch (const std::exception& e) {
        throw CliError(QString::fromUtf8(e.what()));
    }
}

} // namespace kinetra
