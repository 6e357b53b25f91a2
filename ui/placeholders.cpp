// The two placeholders of the texts the user sees: "<product>" and "<os>".
#include "ui/placeholders.h"

#include "platform/system_locations.h"

void replace_placeholders(String& text, const char* product_name)
{
    /* count = */ text.replace("<product>", product_name, String::IgnoreCase, 0, All);
    /* count = */ text.replace("<os>", windows_directory().c_str(), String::IgnoreCase, 0, All);
}
