// The fixed 24-byte date-time record of the installation script and of file times.
#include "core/date_time.h"

void DateTime::clear() {
    *this = DateTime();
}

static int order_of(int32_t a, int32_t b) {
    return a < b ? -1 : 1;
}

int DateTime::compare(const DateTime& a, const DateTime& b) {
    if (a.year != b.year)
        return order_of(a.year, b.year);
    if (a.month != b.month)
        return order_of(a.month, b.month);
    if (a.day != b.day)
        return order_of(a.day, b.day);
    if (a.hour != b.hour)
        return order_of(a.hour, b.hour);
    if (a.minute != b.minute)
        return order_of(a.minute, b.minute);
    // 64 bits, so that seconds far out of range cannot overflow; the result
    // is then held within the range of int.
    int64_t difference = (int64_t)a.second - b.second;
    if (difference > INT32_MAX)
        return INT32_MAX;
    if (difference < INT32_MIN)
        return INT32_MIN;
    return (int)difference;
}

Timestamp DateTime::to_timestamp() const {
    Timestamp stamp;
    if (month != 0)
        stamp.date.set(month, day, year);
    stamp.time.set(hour, minute, second);
    return stamp;
}
