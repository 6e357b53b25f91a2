// Timestamps: a calendar date together with a time of day.
#pragma once

#include "core/clock_time.h"
#include "core/date.h"

// A date followed by a time; either part may be invalid on its own.
struct Timestamp {
    Date date;
    Time time;

    // The date from year, month and day after the two-digit-year rule
    // (Date::set_with_century), then the time; the first form takes the
    // current year from the system clock.
    void set(int32_t y, int32_t m, int32_t d, int32_t h, int32_t mi, int32_t s);
    void set(int32_t y, int32_t m, int32_t d, int32_t h, int32_t mi, int32_t s, int32_t current_year);

    // The local date and time of the system clock (local_clock_now), in
    // whole seconds; the cleared date and the invalid time when the clock
    // cannot be read.
    static Timestamp now();

    // Date::compare of the dates; when with_time is set and the dates are
    // equal, Time::compare of the times.
    static int compare(const Timestamp& a, const Timestamp& b, bool with_time);
};
