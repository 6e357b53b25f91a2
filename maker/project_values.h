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

// The kinds of the arguments that a printf format text reads, one letter
// each in order: 'd' for a number (d, i, u, o, x, X), 'c' for a character,
// 's' for a text; "%5x and %s" gives "ds", and "%%" reads none. Flags, a
// width and a precision written in digits are allowed. False when a '%'
// starts anything else: an incomplete conversion, a '*' (which reads an
// argument of its own), a length modifier (which changes the size read), or
// a conversion that reads another kind (floating point, pointer, %n).
bool format_argument_kinds(const char* format, String& kinds);
