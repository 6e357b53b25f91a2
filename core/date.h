// Calendar dates: Julian day numbers, the Julian and Gregorian calendars, two-digit years.
#pragma once

#include <stdint.h>

// A calendar date. day_number and (month, day, year) are kept consistent by
// every setter: setting one side computes the other. Dates from 15 October
// 1582 on are Gregorian, earlier ones Julian. The cleared date has every
// field 0 and is invalid.
struct Date {
    int32_t day_number = 0;  // the Julian Day Number minus 1; 0 = no date
    int32_t month = 0;       // 1-12
    int32_t day = 0;         // 1-31
    int32_t year = 0;        // full year; -1 is 1 BC, and there is no year 0
    int32_t weekday = 0;     // 1 = Sunday ... 7 = Saturday; 0 = no date

    // Stores the fields as given (no check) and computes day_number and weekday.
    void set(int32_t m, int32_t d, int32_t y);

    // As set, after moving a year up to 100 into the century nearest to the
    // current year (year_near); the first form takes the current year from
    // the system clock.
    void set_with_century(int32_t m, int32_t d, int32_t y);
    void set_with_century(int32_t m, int32_t d, int32_t y, int32_t current_year);

    // Computes month, day, year and weekday from n; 0 gives the cleared date.
    void set_day_number(int32_t n);

    void clear();

    // True unless the month is 1-12, the weekday 1-7 and the day lies within
    // the month.
    bool is_invalid() const;

    // The local date of the system clock (local_clock_now); the cleared date
    // when the clock cannot be read.
    static Date today();

    // Before 1582 every fourth year; from 1582 on the Gregorian rule.
    static bool is_leap(int32_t y);

    // 28 to 31; 0 for a month outside 1-12.
    static int32_t days_in_month(int32_t m, int32_t y);

    // -1, 0 or 1. Two invalid dates are equal and an invalid date sorts
    // before every valid one; valid dates compare by day_number.
    static int compare(const Date& a, const Date& b);
};

// The Julian Day Number minus 1 of the date. Dates before 1 March of 1 BC
// are not counted exactly, because the formula truncates toward zero.
int32_t day_number_of(int32_t m, int32_t d, int32_t y);

// The weekday of a day number, 1 = Sunday ... 7 = Saturday.
int32_t weekday_of(int32_t day_number);

// A year up to 100 (a two-digit year) moved into the century that puts it
// nearest to current_year: of yy + c - 100, yy + c and yy + c + 100, with c
// the current century, the nearest wins and a tie goes to the later one.
// Years above 100 are returned unchanged.
int32_t year_near(int32_t y, int32_t current_year);

// The current local year from the system clock (1970 when it cannot be read).
int32_t current_year();

// "January" ... "December" for 1-12, "Sunday" ... "Saturday" for 1-7; the
// empty text for other numbers.
const char* month_name(int32_t month);
const char* weekday_name(int32_t weekday);
