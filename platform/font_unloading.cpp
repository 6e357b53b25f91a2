// Taking a font file out of the system's font table, and telling the windows that the fonts changed.
#include "platform/font_unloading.h"

#include "core/result.h"

#include <windows.h>

bool unload_font(const String& file_name)
{
    return RemoveFontResourceA(file_name.c_str()) != 0;
}

void tell_windows_fonts_changed()
{
    ignore(SendMessageA(HWND_BROADCAST, WM_FONTCHANGE, 0, 0));
}
