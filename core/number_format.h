// Number texts: byte sizes with units, real numbers, English number words and ordinals.
#pragma once

#include "core/string.h"

#include <stddef.h>
#include <stdint.h>

// Modes of spell_number: what follows the words of the integer part.
const int SpellPlain = 0;     // nothing; the fraction is ignored
const int SpellCheque = 1;    // " and No/100" or " and 50/100"
const int SpellFraction = 2;  // " and Three Fourths" or " and 300/1000"
const int SpellYear = 3;      // 1998 as "Nineteen Ninety Eight", else as SpellPlain
const int SpellDecimal = -1;  // " Point Zero Five"

// Buffer sizes that hold every result of ordinal_suffix and ordinal_words.
const size_t OrdinalSuffixSize = 16;
const size_t OrdinalWordsSize = 256;

// A byte count with its unit: "1023 bytes", "1.00 KB", "1.50 MB", "5.00 GB",
// "2.00 TB". Counts below 1,024 (every negative count too) print the low 32
// bits of the count in bytes; larger ones are divided by a power of 1,024.
String format_size(int64_t bytes);

// With decimals >= 0 the value printed with that many decimals ("%.*f");
// with decimals < 0 six decimals without trailing zeros and without a
// trailing point (2.5 gives "2.5", 3.0 gives "3").
String format_real(double value, int decimals);

// The value in English words ("One Hundred Twenty Three", "Negative
// Fifteen") followed by the fraction in the form the mode asks for. The
// integer part is meaningful only within the signed 32-bit range; values
// beyond it are spelled as the nearest end of that range.
String spell_number(double value, int mode);

// Writes the number followed by "st", "nd", "rd" or "th" ("22nd", "12th")
// into buffer, which holds capacity bytes; the text is cut to fit and always
// terminated (nothing is written when capacity is 0).
void ordinal_suffix(int32_t n, char* buffer, size_t capacity);

// Writes the English ordinal ("Twenty First", "Twelfth", "Thirtieth") into
// buffer under the same rules as ordinal_suffix.
void ordinal_words(int32_t n, char* buffer, size_t capacity);

// The value truncated toward zero; values outside the signed 32-bit range
// give the nearest end of the range, and NaN gives 0.
int32_t truncate_to_int32(double value);

// Reads an optional sign and decimal digits at text and advances text past
// them. No digits gives 0 and leaves text unchanged; no white space is
// skipped; a value beyond 64 bits wraps.
int64_t read_decimal(const char*& text);
