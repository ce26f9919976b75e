#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace kinetra {

// The named texts of the film subsystems. Each is looked up by its English default; until
// TranslateFilmTexts ran, and for texts that are never translated, the default is returned.
QString FilmText(const QString& defaultText);

// Translates every translatable film text once with `translate` (at start of the viewer).
void TranslateFilmTexts(const std::function<QString(const QString&)>& translate);

// The defaults that are translated, in table order.
const QStringList& TranslatableFilmTexts();

} // namespace kinetra
