// Opening a file with the program the shell associates with it.
#pragma once

#include "core/string.h"

// Asks the shell to open the file with its default action, the program's own
// directory as working directory and the window shown. True when the shell
// started something (ShellExecuteA answered above 32).
bool shell_open(const String& name);
