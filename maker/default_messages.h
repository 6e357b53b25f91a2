// The maker's built-in English texts for every message number the engine uses.
#pragma once

#include "archive/message_numbers.h"

#include <stdint.h>

// Message numbers 0 to DefaultMessageCount - 1 have a built-in text, so a
// project need not write any; "<product>" stands where the product's name
// belongs. Texts used as formats have their printf arguments in the order
// the engine passes them.
constexpr int32_t DefaultMessageCount = MessageNumberCount;

// The built-in text of a message number; the empty text for numbers the
// engine does not use (and for those it skips when they are blank,
// MessageLeadingLicense and MessageLeadingReadme) and for numbers outside
// the table.
const char* default_message(int32_t number);

// The printf conversions (for example "%s%c%s") that message number is
// formatted with by the engine, which format_argument_kinds turns into the
// kinds of its arguments; the empty text for a message that takes none.
const char* message_arguments(int32_t number);
