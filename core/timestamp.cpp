// Timestamps: a calendar date together with a time of day.
#include "core/timestamp.h"

#include "core/local_clock.h"

// Fills and compares a date and a time as one pair, leaving the rules of each half to Date and
// Time; now() reads the clock once, so both halves belong to the same moment.
void Timestamp::set(int32_t y, int32_t m, int32_t d, int32_t h, int32_t mi, int32_t s) {
    set(y, m, d, h, mi, s, current_year());
}

void Timestamp::set(int32_t y, int32_t m, int32_t d, int32_t h, int32_t mi, int32_t s,
                    int32_t current) {
    date.set_with_century(m, d, y, current);
    time.set(h, mi, s);
}

Timestamp Timestamp::now() {
    Timestamp stamp;
    DateTime clock = local_clock_now();
    if (clock.is_set()) {
        stamp.date.set(clock.month, clock.day, clock.year);
        stamp.time.set(clock.hour, clock.minute, clock.second);
    }
    return stamp;
}

int Timestamp::compare(const Timestamp& a, const Timestamp& b, bool with_time) {
    int result = Date::compare(a.date, b.date);
    // Without with_time, two stamps on the same day compare equal whatever their times.
    if (result != 0 || !with_time)
        return result;
    return Time::compare(a.time, b.time);
}
