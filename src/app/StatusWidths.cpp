/*
 * Measures sample texts built from the widest expected numbers, dates, units and labels in the
 * given font, and derives the three field widths from the longest of each group. Units follow
 * `si`, and labels come from the same text functions as the film's, so a translation is measured
 * as shown.
 */
#include "app/StatusWidths.h"

#include "common/FilmCalendar.h"
#include "common/FilmDisplay.h"
#include "picture/FilmLabels.h"
#include "picture/FilmTexts.h"

#include <QStringList>

#include <algorithm>

namespace kinetra {

using namespace Qt::StringLiterals;

namespace {

// Measures each text because the longest in characters need not be the widest in pixels; an empty
// list gives 0.
int widest(const QFontMetrics& metrics, const QStringList& texts) {
    int width = 0;
    for (const QString& text : texts)
        width = std::max(width, metrics.horizontalAdvance(text));
    return width;
}

} // namespace

TStatusWidths TStatusWidths::For(const QFontMetrics& metrics, bool si, int frame) {
    // Numbers as wide as they come: a sign, three digits and a decimal, or a small flux.
    const QString number = u"-888.8 "_s;
    const QString flux = u"-8.88E-5 "_s;
    const QStringList curveUnits = {si ? u"°C"_s : u"°F"_s, si ? u"kg/m³"_s : u"lb/ft³"_s,
                                    u"M.-%"_s, u"%"_s, si ? u"hPa"_s : u"psi"_s};
    QStringList values;
    for (const QString& unit : curveUnits)
        values << number + ReduceFilmUnitText(unit) + u' ' + FilmText(u"(Mean)"_s);
    // A date with two-digit fields everywhere and a four-digit year.
    const QString date = FormatFilmDateTime(EncodeDate({2088, 12, 28, 23, 58, 0, 0}), true);
    const QString length = FilmUnitLabel(kUnitRowThicknessCm, si, false);
    const QStringList positions = {
        number + length,
        flux + FilmUnitLabel(kUnitRowHeatFlux, si, false),
        flux + FilmUnitLabel(kUnitRowMoistureFlux, si, false),
        number + (si ? u"mm/h"_s : u"in/h"_s),
        date,
        // The time-depth map tells date and depth.
        date + u", "_s + number + length,
    };
    const QStringList captions = {
        FilmText(u"Boundary Cond. "_s) + FilmText(u"Vapor Pressure"_s),
        FilmText(u"Boundary Cond. "_s) + FilmText(u"Rel. Humidity"_s),
        FilmText(u"External Data"_s) + u": "_s + FilmText(u"Water Content"_s),
    };
    TStatusWidths widths;
    // The struct's defaults are the lower bounds: with a frame of 8, captions 200 pixels wide give
    // 208 and leave 230, while 240 pixels give 248.
    widths.Caption = std::max(widths.Caption, widest(metrics, captions) + frame);
    widths.Position = std::max(widths.Position, widest(metrics, positions) + frame);
    widths.Value = std::max(widths.Value, widest(metrics, values) + frame);
    return widths;
}

} // namespace kinetra
