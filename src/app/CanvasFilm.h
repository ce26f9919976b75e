#pragma once

#include "app/DocumentFilm.h"

#include <memory>

namespace kinetra {

// The film of a file as a document window shows it. Throws an error with a text naming the file
// when no reader knows the file or the reader fails.
std::unique_ptr<TDocumentFilm> CreateDocumentFilm(const QString& fileName);

} // namespace kinetra
