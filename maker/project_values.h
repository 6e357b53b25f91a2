// Reading the values of a project file: numbers, colours, yes/no, dates and escaped texts.
#pragma once

#include "core/date_time.h"
#include "core/string.h"

#include <stdint.h>

// Each reader leaves its result unchanged when the text is not a valid value.

// A decimal number, or hexadecimal after "0x", with an optional sign,
// within min..max.
bool parse_number(const String& text, int64_t min, int64_t max, int64_t& value);

// A colour as "#RRGGBB" or "R,G,B" (decimal 0 to 255), as the Windows
// colour value 0x00BBGGRR.
bool parse_color(const String& text, uint32_t& color);

// yes/no, true/false, on/off, 1/0, in any letter case.
bool parse_yes_no(const String& text, bool& value);

// "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS" naming a real day and time.
bool parse_date_time(const String& text, DateTime& time);

// Replaces the escapes \n (a line end, CR LF), \r, \t and \\ by what they
// stand for; false for any other character after a backslash.
bool unescape_text(const String& text, String& out);

// The printf conversions of a format text, one letter each ("%5d and %s"
// gives "ds"); "%%" is no conversion. False when a '%' starts no complete
// conversion.
bool format_conversions(const char* format, String& letters);
