// Taking the own executable's path from the process command line.
#include "archive/own_executable_path.h"

// Copies the command line, cuts the program's path off its front and completes a missing
// extension.
String own_executable_path(const String& command_line)
{
    String line(command_line);
    line.trim_left();
    String path;
    if (line.starts_with('"')) {
        path = line.take_quoted('"', 0);
    } else {
        int32_t space = line.find_char(' ');
        path = line.substring(0, space < 0 ? All : space);
    }
    int32_t last_separator = path.find_last_char('\\');
    // Searching after the last backslash ignores dots in folder names: C:\a.b\setup becomes
    // C:\a.b\setup.EXE.
    if (!path.is_blank() && path.find_char('.', last_separator + 1) < 0)
        path.append(".EXE");
    return path;
}
