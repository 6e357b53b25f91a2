// Taking a font file out of the system's font table, and telling the windows that the fonts changed.
#pragma once

#include "core/string.h"

// Removes the fonts of the file (a name in the fonts folder, or a full
// path) from the system's font table (RemoveFontResourceA). False when the
// system had none of them loaded.
bool unload_font(const String& file_name);

// Tells every top-level window that the set of fonts changed (WM_FONTCHANGE).
void tell_windows_fonts_changed();
