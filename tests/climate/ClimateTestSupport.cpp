/*
 * Builds calculation starts from calendar parts and turns the exception a climate call raises into
 * a value the tests can inspect.
 */
#include "ClimateTestSupport.h"

#include "common/FilmCalendar.h"

namespace kinetra::test {

double StartDate(int year, int month, int day, int hour) {
    DateParts parts;
    parts.year = year;
    parts.month = month;
    parts.day = day;
    parts.hour = hour;
    return EncodeDate(parts);
}

EClimateError ExpectClimateError(const std::function<void()>& open) {
    try {
        open();
    } catch (const EClimateError& e) {
        return e;
    }
    // ADD_FAILURE does not leave the function, so a value must still be returned.
    ADD_FAILURE() << "no EClimateError raised";
    return EClimateError(-100, QString(), QString());
}

} // namespace kinetra::test
