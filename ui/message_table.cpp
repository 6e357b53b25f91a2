// The message table and the lookup that fills in its two placeholders.
#include "ui/message_table.h"

#include "core/result.h"
#include "platform/system_locations.h"

// Checks row and language against the table, then expands the placeholders inside the stored text;
// the product name goes in first, so an "<os>" within it is expanded as well.
const char* message_text(MessageTable& table, int32_t language, const char* product_name, int32_t number)
{
    if (number < 0 || number >= table.count())
        return "";
    Array<String>* row = table.at(number);
    if (language < 0 || language >= row->count())
        return "";
    String* text = row->at(language);
    ignore(text->replace("<product>", product_name, String::IgnoreCase, 0, All));
    ignore(text->replace("<os>", windows_directory().c_str(), String::IgnoreCase, 0, All));
    return text->c_str();
}
