// format_text: the program's own printf-style formatting, the same in every build.
#pragma once

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

// Formats as C99's vsnprintf does, for the conversions this program writes:
// d, i, u, o, x, X and c with the length modifiers hh, h, l and ll; s; f
// (with "inf" and "nan" for the values that have no digits); and "%%". The
// flags "-+ #0", widths and precisions (digits or '*') are honoured, and a
// fixed-point number is exact and rounded to the nearest, ties to even.
// Any other conversion is copied as written.
//
// The text is cut to capacity - 1 bytes and terminated when capacity > 0.
// Returns the length of the whole text, or -1 when that is beyond
// INT32_MAX bytes.
int32_t format_text_list(char* buffer, size_t capacity, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));
int32_t format_text(char* buffer, size_t capacity, const char* format, ...) __attribute__((format(printf, 3, 4)));
