// Opening a file with the program the shell associates with it.
#include "platform/shell_open.h"

#include "platform/system_locations.h"

#include <windows.h>

bool shell_open(const String& name)
{
    const String& directory = program_directory();
    const char* working = directory.is_empty() ? nullptr : directory.c_str();
    HINSTANCE result = ShellExecuteA(nullptr, nullptr, name.c_str(), nullptr, working, SW_SHOW);
    return (INT_PTR)result > 32;
}
