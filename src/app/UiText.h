#pragma once

#include <QString>
#include <QStringList>

namespace kinetra {

// Run-time translation of the viewer's texts; the one place that switches to the translation
// service.
QString TranslateUiText(const QString& text);
// Replaces each "%s" of an already translated `format` in turn by the next argument.
QString FormatUiText(const QString& format, const QStringList& arguments);

// The installation folder from the machine settings ("InstDir") as stored, with or without a
// trailing separator (see InInstallFolder); empty when not set.
QString ReadInstDir();

} // namespace kinetra
