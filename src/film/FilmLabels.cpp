/*
 * Supplies the film picture's texts and unit labels. A label is built first and rewritten to plain
 * characters separately, depending on one process-wide switch.
 */
#include "film/FilmLabels.h"

namespace kinetra {

namespace {
// Written by SetFilmReducedUnits and read on each ReduceFilmUnitText call, so a label reduced
// earlier keeps its old form.
bool g_reducedUnits = false;
} // namespace

QString TranslateFilmText(const QString& text) {
    return text;
}

QString FilmUnitLabel(int row, bool si, bool brackets) {
    QString label;
    switch (row) {
    case kUnitRowThicknessCm:
        label = si ? QStringLiteral("cm") : QStringLiteral("in");
        break;
    case kUnitRowHeatFlux:
        label = si ? QStringLiteral("W/m²") : QStringLiteral("Btu/h ft²");
        break;
    case kUnitRowMoistureFlux:
        label = si ? QStringLiteral("kg/s m²") : QStringLiteral("lb/h ft²");
        break;
    default:
        // Returns at once, so an unknown row never gets brackets.
        return QStringLiteral("???");
    }
    if (brackets)
        return TranslateFilmText(QStringLiteral("[")) + label +
               TranslateFilmText(QStringLiteral("]"));
    return label;
}

void SetFilmReducedUnits(bool reduced) {
    g_reducedUnits = reduced;
}

QString ReduceFilmUnitText(const QString& label) {
    if (!g_reducedUnits)
        return label;
    // Works on a copy; "kg/m³" becomes "kg/m^3".
    QString text = label;
    text.replace(u'²', QStringLiteral("^2"));
    text.replace(u'³', QStringLiteral("^3"));
    text.replace(u'°', QStringLiteral("deg"));
    return text;
}

} // namespace kinetra
