// Fonts added and removed through the graphics interface, and the broadcast of the change.
#include "platform/font_resources.h"

#include <windows.h>

bool register_font(const String& file_name)
{
    return AddFontResourceA(file_name.c_str()) > 0;
}

bool unload_font(const String& file_name)
{
    return RemoveFontResourceA(file_name.c_str()) != 0;
}

void announce_font_change()
{
    SendMessageA(HWND_BROADCAST, WM_FONTCHANGE, 0, 0);
}
