// The expansion rule of the script's %Name% variables, over a table of tokens and values.
#pragma once

#include "core/string.h"

#include <stdint.h>

// One variable: its token with both percent signs ("%InstallDir%") and the
// value it stands for at the moment of expansion.
struct VariableBinding {
    const char* token = nullptr;
    String value;
};

// Replaces, in text itself, every token of the table by its value, variable
// by variable in table order. Each token is matched without regard to case,
// scanning from the start, occurrences taken left to right without overlap;
// a value inserted for one occurrence is not scanned again for the same
// token, though a later variable's token inside it is expanded by that later
// variable. Text that forms no token of the table, a lone '%' included, stays
// as it is.
void expand_variable_bindings(String& text, const VariableBinding* table, int32_t count);

// The drive of a path as a variable shows it: the first byte upper-cased
// when the path begins with a letter and ':', followed by ':' when
// with_colon is set; the empty text for any other path (a network name, a
// relative path).
String drive_of_path(const String& path, bool with_colon);
