// Reading an INI-style text into sections of numbered lines.
#include "maker/ini_file.h"

// Turns text into sections in one pass, line by line, with each kept line split at its '=' as it
// is stored. Sections are appended to the caller's vector, which is not cleared first.
void split_ini_line(IniLine& line)
{
    line.has_value = false;
    line.key.clear();
    line.value.clear();
    // Later '=' signs stay in the value: "a = b=c" gives "a" and "b=c".
    int32_t equals = line.text.find_char('=');
    if (equals < 0)
        return;
    line.has_value = true;
    line.key = line.text.substring(0, equals);
    line.key.trim();
    line.value = line.text.substring(equals + 1);
    line.value.trim();
}

bool parse_ini(const String& text, Vector<IniSection>& sections, int32_t& error_line, String& error)
{
    String rest(text);
    int32_t number = 0;
    while (!rest.is_empty()) {
        String line = rest.take_line();
        // Counted before blank and comment lines are skipped, so numbers match the text as
        // written.
        ++number;
        line.trim();
        if (line.is_empty() || line.first_char() == ';' || line.first_char() == '#')
            continue;
        if (line.first_char() == '[') {
            if (line.last_char() != ']') {
                error_line = number;
                error = "a section header must end with ']'";
                return false;
            }
            IniSection* section = sections.push_back();
            // For "[Files]", 7 characters long, this takes 5 from position 1.
            section->name = line.substring(1, line.length() - 2);
            section->name.trim();
            section->number = number;
            continue;
        }
        if (sections.count() == 0) {
            error_line = number;
            error = "text before the first section";
            return false;
        }
        IniLine* entry = sections.back()->lines.push_back();
        entry->number = number;
        entry->text = line;
        split_ini_line(*entry);
    }
    return true;
}
