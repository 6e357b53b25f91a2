// The welcome prompt: the first question of an installation.
#include "ui/welcome_prompt.h"

#include "core/string.h"
#include "ui/placeholders.h"

#include <windows.h>

// Asks on a copy of the text, so the caller's stays unchanged; a box that cannot be shown counts
// as a refusal, like No.
bool welcome_prompt(WindowHandle owner, const char* product_name, const char* text, const char* version)
{
    String shown(text);
    replace_placeholders(shown, product_name);
    String caption = String("Quillpack Utility v") + version;
    return MessageBoxA(owner, shown.c_str(), caption.c_str(), MB_YESNO | MB_ICONINFORMATION) != IDYES;
}
