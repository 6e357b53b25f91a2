// Date-time records built field by field for the tests that compare, convert or store them.
#pragma once

#include "core/date_time.h"

#include <stdint.h>

// The record with exactly these fields, unchecked, so that tests can also
// build dates that no calendar holds.
inline DateTime make_date_time(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second)
{
    DateTime value;
    value.year = year;
    value.month = month;
    value.day = day;
    value.hour = hour;
    value.minute = minute;
    value.second = second;
    return value;
}
