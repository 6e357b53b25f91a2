// The text rules that take the running program's path apart.
#include "platform/program_path.h"

String program_name_of(const String& path)
{
    int separator = path.find_last_char('\\', All, 0);
    if (separator < 0)
        separator = path.find_char(':', 0, 0);
    return path.substring(separator + 1, All);
}

// The first ';' outside double quotes bounds the search for the last '\\',
// so a path list's later entries never decide the directory.
static int directory_separator(const String& path)
{
    int limit = path.find_char(';', 0, 0x10);
    int search_from = limit < 0 ? path.length() - 1 : limit - 1;
    int separator = search_from < 0 ? -1 : path.find_last_char('\\', search_from, 0);
    if (separator < 0)
        separator = path.find_char(':', 0, 0);
    return separator;
}

String program_directory_of(const String& path)
{
    int separator = directory_separator(path);
    if (separator < 0)
        return String();
    bool keep = path.char_at(separator) == ':' || (separator > 0 && path.char_at(separator - 1) == ':');
    return path.substring(0, keep ? separator + 1 : separator);
}

char program_drive_of(const String& path)
{
    char letter = path.char_at(0);
    bool is_letter = (letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z');
    if (!is_letter || path.char_at(1) != ':')
        return 0;
    return letter >= 'a' ? (char)(letter - 'a' + 'A') : letter;
}

String command_interpreter_of(const String& expanded_comspec, const String& windows_directory)
{
    String interpreter = expanded_comspec;
    if (interpreter.is_blank()) {
        interpreter = windows_directory;
        if (!interpreter.ends_with('\\') && !interpreter.ends_with(':'))
            interpreter.append('\\');
        interpreter.append("command.com");
    }
    if (interpreter.find_first_of(" \t\r\n", 0) >= 0)
        interpreter.quote();
    return interpreter;
}
