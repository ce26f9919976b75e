#pragma once

namespace kinetra {

// Climate dates count days on a calendar of 365-day years without 29 February, from 1 January of
// year 0 (1 January of year Y, 0:00, is 365 * Y; 1 January 2004 is 731460). The fraction is the
// time of day.
using ClimateDate = double;

inline constexpr ClimateDate kClimateDate2004 = 731460.0;

struct ClimateDateResult {
    int error = 0; // 0 or the code of the first check that failed (1..7)
    ClimateDate value = 0;
};

// Encodes a date of the 365-day calendar. Error codes, checked in this order: 1 hours not within
// 0..24, 2 negative year, 3 month not 1..12, 4 day not 1..31, 5 day 31 of a 30-day month,
// 6 February day 30 or more, 7 29 February (which the calendar does not have).
ClimateDateResult EncodeClimateDate(int day, int month, int year, double hours);

struct ClimateDateParts {
    bool valid = false; // false for a negative, non-finite or absurdly large date
    int day = -1;
    int month = -1;
    int year = -1;
    double hours = -1; // 0 <= hours < 24
};

// Dates beyond this are not valid: far beyond any weather file, it keeps the decoding's integer
// arithmetic in range.
inline constexpr ClimateDate kLargestClimateDate = 365.0 * 1'000'000;

ClimateDateParts DecodeClimateDate(ClimateDate value);

// Days before `month` (1..12) in a 365-day year.
int DaysBeforeMonth(int month);

} // namespace kinetra
