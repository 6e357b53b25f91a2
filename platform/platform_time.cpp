// The platform's clock: its date-time structures as DateTime records, the millisecond tick count, sleeping.
#include "platform/platform_time.h"

#include "core/clock_time.h"

#include <windows.h>

// Copies dates between the platform's structures and DateTime field by field, and wraps its tick
// counter and sleep. The file-time pair goes through SYSTEMTIME and the first two functions. Only
// the reading direction shifts the time zone, so the pair are not inverses.
DateTime from_platform_time(const SYSTEMTIME* source)
{
    DateTime record;
    if (!source)
        return record;
    record.year = source->wYear;
    record.month = source->wMonth;
    record.day = source->wDay;
    record.hour = source->wHour;
    record.minute = source->wMinute;
    record.second = source->wSecond;
    return record;
}

bool to_platform_time(const DateTime& record, SYSTEMTIME* target)
{
    if (!target)
        return false;
    target->wYear = (WORD)record.year;
    target->wMonth = (WORD)record.month;
    // SystemTimeToFileTime ignores the weekday, so 0, which would otherwise read as Sunday, does
    // not affect to_file_time.
    target->wDayOfWeek = 0;
    target->wDay = (WORD)record.day;
    target->wHour = (WORD)record.hour;
    target->wMinute = (WORD)record.minute;
    target->wSecond = (WORD)record.second;
    target->wMilliseconds = 0;
    return true;
}

DateTime from_file_time(const FILETIME* source)
{
    FILETIME local;
    SYSTEMTIME parts;
    // The order matters: each test guards or fills what the next one reads.
    if (!source || !FileTimeToLocalFileTime(source, &local) || !FileTimeToSystemTime(&local, &parts))
        return DateTime();
    return from_platform_time(&parts);
}

bool to_file_time(const DateTime& record, FILETIME* target)
{
    SYSTEMTIME parts;
    FILETIME converted;
    // Converting into a local first keeps the target intact when the platform rejects the fields,
    // such as month 13.
    if (!target || !to_platform_time(record, &parts) || !SystemTimeToFileTime(&parts, &converted))
        return false;
    *target = converted;
    return true;
}

uint32_t tick_count()
{
    return GetTickCount();
}

uint32_t elapsed_since(uint32_t start)
{
    return elapsed_between(start, tick_count());
}

void sleep(uint32_t milliseconds)
{
    // 0 only gives up the rest of the time slice; 0xFFFFFFFF is INFINITE and never returns.
    Sleep(milliseconds);
}
