// Clock times of day and the wrap-safe distance between two millisecond ticks.
#pragma once

#include <stdint.h>

// A time of day. A new Time is the invalid time, which has every field -1.
struct Time {
    int32_t hour = -1;    // 0-23
    int32_t minute = -1;  // 0-59
    int32_t second = -1;  // 0-59

    // Stores the fields as given; is_invalid tells whether they name a time.
    void set(int32_t h, int32_t m, int32_t s);

    // Makes this the invalid time.
    void clear();

    // True unless 0 <= hour <= 23, 0 <= minute <= 59 and 0 <= second <= 59.
    bool is_invalid() const;

    // The hour on the 12-hour clock: 0 gives 12, 13-23 give hour - 12, any
    // other hour is returned as it is.
    int32_t hour12() const;

    // True before noon.
    bool is_am() const;

    // -1, 0 or 1. Two invalid times are equal and an invalid time sorts
    // before every valid one; valid times compare hour, minute, second.
    static int compare(const Time& a, const Time& b);
};

// The distance in milliseconds between two readings of a 32-bit millisecond
// counter. The subtraction is unsigned, so a wrap of the counter between the
// readings is harmless; a distance above 0x7FFFFFFF means that start lay
// after now, and its two's complement is returned instead.
uint32_t elapsed_between(uint32_t start, uint32_t now);
