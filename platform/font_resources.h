// Fonts the system offers to programs: adding one from the fonts folder and telling the windows.
#pragma once

#include "core/string.h"

// Adds the fonts of the file to the system's font table. The name is the
// file's name in the fonts folder (not a full path). True when at least one
// font was added; the thread's last error gives the reason otherwise.
bool register_font(const String& file_name);

// Tells every top-level window that the set of fonts changed.
void announce_font_change();
