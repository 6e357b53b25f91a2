// The text rules that take the running program's path apart.
#include "platform/program_path.h"

#include "platform/path.h"

// The program's own path is taken apart by the general path rules, so the
// locations fixed at start-up agree with every later directory_part.
String program_name_of(const String& path)
{
    return file_name_part(path);
}

String program_directory_of(const String& path)
{
    return directory_part(path);
}

char program_drive_of(const String& path)
{
    return drive_letter(path.c_str());
}

String command_interpreter_of(const String& expanded_comspec, const String& windows_directory,
                              const String& system_directory, bool nt_family)
{
    String interpreter = expanded_comspec;
    interpreter.trim();
    if (!is_absolute_path(interpreter.c_str()))
        interpreter = nt_family ? join_path(system_directory, String("cmd.exe"))
                                : join_path(windows_directory, String("command.com"));
    if (interpreter.find_first_of(" \t\r\n", 0) >= 0)
        interpreter.quote();
    return interpreter;
}
