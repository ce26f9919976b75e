/*
 * Opens a film without a window by giving the data source factory a headless owner, then bundles
 * source, owner and title.
 */
#include "handoff/HandOffFilm.h"

#include "common/PropTrans.h"
#include "film/FilmDataSourceFactory.h"
#include "film/FilmErrors.h"
#include "film/HeadlessFilmOwner.h"

namespace kinetra {

using namespace Qt::StringLiterals;

std::unique_ptr<THandOffFilm> OpenHandOffFilm(const QString& fileName) {
    auto owner = std::make_unique<THeadlessFilmOwner>();
    auto film = std::make_unique<THandOffFilm>();
    film->Source = CreateFilmDataSource(owner.get(), fileName);
    if (!film->Source)
        throw EFilmFile(
            FormatTranslated(u"File: %s\"%s\" can not be opened."_s, {u"\n"_s, fileName}));
    // The title has to be taken before the move below, which leaves the local owner pointer null.
    film->Title = owner->Title();
    film->Owner = std::move(owner);
    return film;
}

} // namespace kinetra
