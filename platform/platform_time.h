// The platform's clock: its date-time structures as DateTime records, the millisecond tick count, sleeping.
#pragma once

#include "core/date_time.h"

#include <stdint.h>

// The platform's own structures, by their tag names, so that this header
// needs no platform header: SYSTEMTIME and FILETIME.
struct _SYSTEMTIME;
struct _FILETIME;

// The year, month, day, hour, minute and second of a platform date and
// time; a null source gives the record with no date set.
DateTime from_platform_time(const _SYSTEMTIME* source);

// Fills the platform structure from the six fields of the record, with
// milliseconds 0 and the weekday 0 (not set). False for a null target.
bool to_platform_time(const DateTime& record, _SYSTEMTIME* target);

// A platform file time (UTC) converted to local time, as a record. A null
// source, or a time the platform cannot convert, gives the record with no
// date set.
DateTime from_file_time(const _FILETIME* source);

// The platform file time of the record's fields taken as they are, without
// any time-zone conversion (setting a file's time converts local to UTC
// itself). False, with the target unchanged, for a null target or fields the
// platform rejects.
bool to_file_time(const DateTime& record, _FILETIME* target);

// The platform's millisecond count since the system started; it wraps after
// about 49.7 days.
uint32_t tick_count();

// The milliseconds between start (an earlier tick_count) and now, by
// elapsed_between, so a wrap of the counter in between is harmless.
uint32_t elapsed_since(uint32_t start);

// Suspends the program's one thread for the given milliseconds.
void sleep(uint32_t milliseconds);
