/*
 * Keeps the film texts in a lookup table from English default to translation. TranslateFilmTexts
 * walks the fixed list of defaults and stores one translation for each, and FilmText reads them
 * back. All access goes through one shared table without a lock, so filling it must not overlap
 * with lookups on other threads.
 */
#include "picture/FilmTexts.h"

#include <QHash>

namespace kinetra {

namespace {

// The table is built on the first call and starts empty, so a lookup works even before anything
// has been translated.
QHash<QString, QString>& translated() {
    static QHash<QString, QString> table;
    return table;
}

} // namespace

const QStringList& TranslatableFilmTexts() {
    // "TAVO-Membrane-Results", "Long-Wave Radiation", "mm/h", "in/h", "[", "]" and
    // "Condesate Layer" are film texts too but stay untranslated.
    static const QStringList texts = {
        QStringLiteral("All TAVO-Films"),
        QStringLiteral("TAVO 3.x Film-Export"),
        QStringLiteral("TAVO-Film.Document"),
        QStringLiteral("Film Control"),
        QStringLiteral("Water Content"),
        QStringLiteral("TAVO"),
        QStringLiteral("Location:"),
        QStringLiteral("unable to open File%s%s"),
        QStringLiteral("Temperature"),
        QStringLiteral("Dewpoint"),
        QStringLiteral("Rel. Humidity"),
        QStringLiteral("Vapor Pressure"),
        QStringLiteral(" Radiation"),
        QStringLiteral("Rain"),
        QStringLiteral("Cross Section"),
        QStringLiteral("Scale"),
        QStringLiteral("X-Scale"),
        QStringLiteral("Boundary Cond. "),
        QStringLiteral("Heat Flux"),
        QStringLiteral("Moisture Flux"),
        QStringLiteral("(Mean)"),
        QStringLiteral("Date and Time"),
        QStringLiteral("Convergence Error"),
        QStringLiteral("External Data"),
        QStringLiteral("Reset (F4)|Sets then Film to the Beginning"),
        QStringLiteral("Backward (F5)|Plays the Film backwards"),
        QStringLiteral("Step Backward (F6)|Show the previous Timestep"),
        QStringLiteral("Step Forward (F7)|Show the next Timestep"),
        QStringLiteral("Forward (F8)|Plays the Film forwards"),
        QStringLiteral("Speed"),
        QStringLiteral("ASC-File"),
        QStringLiteral("Avi-Film"),
        QStringLiteral("Jump To ..."),
        QStringLiteral("Mean Up To ..."),
        QStringLiteral("Save active properties as default properties ?"),
        QStringLiteral("Properties of active film saved in file:"),
        QStringLiteral("Film exported to file:"),
        QStringLiteral("Properties of"),
        QStringLiteral("Film"),
        QStringLiteral("At least one Curve must be Visible"),
        QStringLiteral("Invalid Input at "),
        QStringLiteral("Scale Temperature"),
        QStringLiteral("Scale Water Content"),
        QStringLiteral("Scale Humidity"),
        QStringLiteral("Course at a specific position"),
    };
    return texts;
}

// The match is exact, including case and spaces: " Radiation" is found only with its leading
// blank. A text outside the list, such as "mm/h", has no entry and comes back unchanged.
QString FilmText(const QString& defaultText) {
    return translated().value(defaultText, defaultText);
}

// The English default stays the key, so a second run replaces the earlier translations. An empty
// result from `translate` is stored too, and FilmText then returns it instead of the default.
void TranslateFilmTexts(const std::function<QString(const QString&)>& translate) {
    QHash<QString, QString>& table = translated();
    for (const QString& text : TranslatableFilmTexts())
        table.insert(text, translate(text));
}

} // namespace kinetra
