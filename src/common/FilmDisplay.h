#pragma once

#include <QString>

namespace kinetra {

// Quantity types of FilmToDisplay.
enum FilmQuantity {
    kQuantityTemperature = 0,
    kQuantityDewpoint = 1,
    kQuantityWaterContent = 2,
    kQuantityHumidity = 3, // relative humidity (%), or vapour pressure (hPa) as alternative
    kQuantityLengthCm = 4,
    kQuantityTemperatureDifference = 5,
    kQuantityHeatFlux = 6,
    kQuantityLengthMm = 7,
    kQuantityMoistureFlux = 8,
};

// An SI film value in display units: unchanged with `si`, else in IP units. `alternative` selects
// mass percent (type 2, unchanged) or vapour pressure (type 3, psi). Unknown types give kNoValue.
double FilmToDisplay(int type, bool si, bool alternative, double value);

// The locale's short date format in lower case (Windows tokens: "m" is the month); unless
// `absoluteYears`, every "yyyy" becomes "yy".
QString FilmDateFormat(bool absoluteYears);

// Converts a date pattern in Windows tokens (d, m for month, y, h, n for minutes, s) to Qt's
// pattern (where "m" means minutes). Quoted text stays literal.
QString WindowsToQtDatePattern(const QString& pattern);

// A film date (days since 1899-12-30) as the short date the film pictures show.
QString FormatFilmDate(double date, bool absoluteYears);

// The same date and its time of day in the locale's short time format.
QString FormatFilmDateTime(double date, bool absoluteYears);

// The locale's long date without the weekday (a film's years are folded, so its weekdays mean
// nothing), with the month abbreviated and a four-digit year: "27 Jan 2003" in English.
QString FilmFullDatePattern();
// A film date (days since 1899-12-30) as a reader cannot mistake it: FilmFullDatePattern.
QString FormatFilmFullDate(double date);
// The time of day of a film date on a 24-hour clock, to the minute: "06:00".
QString FormatFilmClockTime(double date);
// FormatFilmFullDate and FormatFilmClockTime: "27 Jan 2003 06:00".
QString FormatFilmFullDateTime(double date);
// A period as "1 Oct 2002 – 30 Sep 2003"; with the times of day when it is shorter than two
// days, where the dates alone would not tell it.
QString FormatFilmPeriod(double from, double to);

} // namespace kinetra
