// The message table and the lookup that fills in its two placeholders.
#include "ui/message_table.h"

#include "platform/settings.h"
#include "platform/system_locations.h"

MessageTable message_table;
int32_t current_language = 0;

const char* message(int32_t number)
{
    if (number < 0 || number >= message_table.count())
        return "";
    Array<String>* row = message_table.at(number);
    if (current_language < 0 || current_language >= row->count())
        return "";
    String* text = row->at(current_language);
    /* count = */ text->replace("<product>", settings.product_name.c_str(), String::IgnoreCase, 0, All);
    /* count = */ text->replace("<os>", windows_directory().c_str(), String::IgnoreCase, 0, All);
    return text->c_str();
}
