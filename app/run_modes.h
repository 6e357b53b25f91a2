// The two runs that the entry point chooses between.
#pragma once

#include "core/string.h"

struct RunState;

// Removes the named product and, when everything went, starts the
// uninstaller's removal of itself. True in that case.
bool uninstall_product(RunState& run, const String& product_name);

// Finds the payload in the own executable, reads the script and installs;
// ends the process.
[[noreturn]] void install_from_own_executable(RunState& run, const String& run_afterwards);
