/*
 * Thin wrappers through which the film picture gets its translated texts and unit labels, turning
 * its own flags into the shared helpers' arguments.
 */
#include "picture/FilmLabels.h"

#include "common/PropTrans.h"
#include "common/UnitSystem.h"

namespace kinetra {

QString TranslateFilmText(const QString& text) {
    return TranslateText(text);
}

QString FilmUnitLabel(int row, bool si, bool brackets) {
    return UnitLabel(row, si ? UnitSystem::SI : UnitSystem::IP, brackets, false);
}

QString ReduceFilmUnitText(const QString& label) {
    return ReducedUnits() ? ReduceUnitText(label) : label;
}

} // namespace kinetra
