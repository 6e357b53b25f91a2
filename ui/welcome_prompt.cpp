// The welcome prompt: the first question of an installation.
#include "ui/welcome_prompt.h"

#include "archive/layout.h"
#include "core/string.h"
#include "ui/placeholders.h"

#include <windows.h>

bool welcome_prompt(WindowHandle owner, const char* product_name, const char* text)
{
    String shown(text);
    replace_placeholders(shown, product_name);
    String caption = String::formatted("Quillpack Utility v%.1f", EngineFormatVersion / 100.0);
    return MessageBoxA(owner, shown.c_str(), caption.c_str(), MB_YESNO | MB_ICONINFORMATION) != IDYES;
}
