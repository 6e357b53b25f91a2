// The native build's local clock: the C library's time in the zone that TZ or the system names.
#include "core/local_clock.h"

#include <time.h>

DateTime local_clock_now()
{
    DateTime record;
    time_t seconds = time(nullptr);
    struct tm parts;
    if (seconds == (time_t)-1 || localtime_r(&seconds, &parts) == nullptr)
        return record;
    record.year = parts.tm_year + 1900;
    record.month = parts.tm_mon + 1;
    record.day = parts.tm_mday;
    record.hour = parts.tm_hour;
    record.minute = parts.tm_min;
    record.second = parts.tm_sec;
    return record;
}
