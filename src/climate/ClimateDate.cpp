#include "climate/ClimateDate.h"

#include <cmath>

namespace kinetra {

namespace {

constexpr int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

} // namespace

ClimateDateResult EncodeClimateDate(int day, int month, int year, double hours) {
    ClimateDateResult r;
    if (!(hours >= 0 && hours <= 24))
        r.error = 1;
    else if (year < 0)
        r.error = 2;
    else if (month < 1 || month > 12)
        r.error = 3;
    else if (day < 1 || day > 31)
        r.error = 4;
    else if (day == 31 && (month == 4 || month == 6 || month == 9 || month == 11))
        r.error = 5;
    else if (month == 2 && day >= 30)
        r.error = 6;
    else if (month == 2 && day == 29)
        r.error = 7;
    if (r.error != 0)
        return r;
    int m = month;
    int y = year;
    if (month <= 2) {
        m += 12;
        y -= 1;
    }
    r.value = std::floor((m + 1) * 30.6001) + 365.0 * y + day + hours / 24.0 - 64;
    return r;
}

ClimateDateParts DecodeClimateDate(ClimateDate value) {
    ClimateDateParts p;
    if (!(value >= 0 && value <= kLargestClimateDate))
        return p;
    const double whole = std::floor(value);
    // Below 2^31 by the bound above, so plain int arithmetic; 30.6001 as the fraction
    // 306001/10000. For these day numbers neither quotient comes near an integer, so the integer
    // divisions give the floors of the decimal ones.
    const int b = int(whole) + 306;
    const int d = b % 365 + 59;
    const int e = (d + 64) * 10000 / 306001;
    p.month = e > 13 ? e - 13 : e - 1;
    p.day = d - e * 306001 / 10000 + 64;
    p.year = b / 365;
    if (p.month > 2)
        p.year -= 1;
    p.hours = (value - whole) * 24;
    p.valid = true;
    return p;
}

int DaysBeforeMonth(int month) {
    return month >= 1 && month <= 12 ? kDaysBefore[month - 1] : 0;
}

} // namespace kinetra
