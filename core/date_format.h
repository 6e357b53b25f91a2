// Date and time texts: small format strings for writing, and lenient reading.
#pragma once

#include "core/string.h"
#include "core/timestamp.h"

#include <stdint.h>

// The library-wide default formats.
const char* const DefaultDateFormat = "m/d/y";
const char* const DefaultTimestampFormat = "m/d/y h:ii:ssap";
const char* const DefaultTimeFormat = "h:ii:ssap";

// The format is read left to right; these letters (doubled where shown) are
// replaced and every other byte is copied:
//   d dd     day, "%d" / "%02d"        D DD   day as "3rd" / "Third"
//   m mm     month, "%d" / "%02d"      M MM   month name, 3 letters / full
//   w ww     weekday, "%d" / "%02d"    W WW   weekday name, 3 letters / full
//   y yy     year mod 100 "%02d" / full year "%04d"
//   Y YY     year mod 100 in words after "Oh " below 10 / the year in words
// format_timestamp also knows the time letters:
//   h hh     hour 1-12, "%d" / "%02d"  H HH   hour 0-23, "%d" / "%02d"
//   i ii     minute                    s ss   second
//   ap       "a" or "p"                AP     "a.m." or "p.m."
// A null or empty format means the default format.
String format_date(const Date& date, const char* format);
String format_timestamp(const Timestamp& stamp, const char* format);

// format_timestamp of Timestamp::now().
String now_text(const char* format);

// Reads a date such as "12/25/98", "12.25.1998", "12/1998", "25-Dec-98",
// "25 December 1998", "Dec 25th, 1998", "March 1998", each optionally after
// a weekday name ("Friday, "). Years up to 100 are moved near the current
// year (year_near); the first forms take it from the system clock. An
// unreadable text gives the cleared date; a readable one is not checked
// further (Date::is_invalid tells whether it names a real day).
Date parse_date(const char* text);
Date parse_date(const char* text, int32_t current_year);

// Reads "h:mm", "h:mm:ss", each optionally followed by "p" or "pm" (which
// adds 12 to an hour below 12); "a" or "am" is ignored. A text that does not
// start with a digit, or whose hour is not followed by ':', gives the invalid
// time. The fields are not checked further.
Time parse_time(const char* text);

// A date, then a ',' directly after it is skipped, then a time from the rest.
Timestamp parse_timestamp(const char* text);
Timestamp parse_timestamp(const char* text, int32_t current_year);
