// The expansion rule of the script's %Name% variables, over a table of tokens and values.
#include "install/variable_expansion.h"

#include "core/result.h"

void expand_variable_bindings(String& text, const VariableBinding* table, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        ignore(text.replace(table[i].token, table[i].value.c_str(), String::IgnoreCase, 0, All));
}

static bool is_ascii_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

String drive_of_path(const String& path, bool with_colon)
{
    char letter = path.char_at(0);
    if (!is_ascii_letter(letter) || path.char_at(1) != ':')
        return String();
    if (letter >= 'a' && letter <= 'z')
        letter = (char)(letter - 'a' + 'A');
    String drive(letter);
    if (with_colon)
        drive.append(':');
    return drive;
}
