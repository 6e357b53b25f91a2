// Clock times of day and the wrap-safe distance between two millisecond ticks.
#include "core/clock_time.h"

void Time::set(int32_t h, int32_t m, int32_t s) {
    hour = h;
    minute = m;
    second = s;
}

void Time::clear() {
    set(-1, -1, -1);
}

bool Time::is_invalid() const {
    return hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59;
}

int32_t Time::hour12() const {
    if (hour == 0)
        return 12;
    if (hour >= 13 && hour <= 23)
        return hour - 12;
    return hour;
}

bool Time::is_am() const {
    return hour < 12;
}

static int sign_of_difference(int32_t a, int32_t b) {
    return a == b ? 0 : (a < b ? -1 : 1);
}

int Time::compare(const Time& a, const Time& b) {
    bool a_invalid = a.is_invalid();
    bool b_invalid = b.is_invalid();
    if (a_invalid || b_invalid)
        return a_invalid == b_invalid ? 0 : (a_invalid ? -1 : 1);
    if (a.hour != b.hour)
        return sign_of_difference(a.hour, b.hour);
    if (a.minute != b.minute)
        return sign_of_difference(a.minute, b.minute);
    return sign_of_difference(a.second, b.second);
}

uint32_t elapsed_between(uint32_t start, uint32_t now) {
    uint32_t distance = now - start;
    if (distance > 0x7FFFFFFFu)
        distance = 0u - distance;
    return distance;
}
