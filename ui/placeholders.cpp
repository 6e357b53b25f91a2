// The two placeholders of the texts the user sees: "<product>" and "<os>".
#include "ui/placeholders.h"

#include "core/result.h"
#include "platform/system_locations.h"

void replace_placeholders(String& text, const char* product_name)
{
    ignore(text.replace("<product>", product_name, String::IgnoreCase, 0, All));
    ignore(text.replace("<os>", windows_directory().c_str(), String::IgnoreCase, 0, All));
}
