// The fixed 24-byte date-time record of the installation script and of file times.
#pragma once

#include "core/timestamp.h"

#include <stdint.h>

// Six signed 32-bit fields in local time, in the order they have on a
// stream. A month of 0 means that no date is set; a new record has every
// field 0.
struct DateTime {
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;

    bool is_set() const { return month != 0; }

    // Sets every field to 0, which leaves no date set.
    void clear();

    // Compares year, month, day, hour and minute in turn and returns -1 or 1
    // at the first difference; when they are all equal, the difference of
    // the seconds (so records 3 seconds apart give 3 or -3).
    static int compare(const DateTime& a, const DateTime& b);

    // A Timestamp with the same fields, without the two-digit-year rule; a
    // record with no date set gives the cleared date.
    Timestamp to_timestamp() const;
};

static_assert(sizeof(DateTime) == 24, "DateTime is stored as six 32-bit values");
