#pragma once

#include "app/DocumentFilm.h"

#include <memory>

namespace kinetra {

struct TDifferenceOptions;

// The film of a file as a document window shows it. Throws an error with a text naming the file
// when no reader knows the file or the reader fails.
std::unique_ptr<TDocumentFilm> CreateDocumentFilm(const QString& fileName);

// Film `a` minus film `b` (TFilmDifference) as a document window shows it. Throws an error with a
// text naming the file when either cannot be read or the two cannot be compared.
std::unique_ptr<TDocumentFilm> CreateDifferenceFilm(const QString& a, const QString& b,
                                                    const TDifferenceOptions& options);

} // namespace kinetra
