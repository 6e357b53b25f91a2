// The installation sequence: the questions, the directory, the phases in their order, the end.
#pragma once

#include "core/string.h"

struct RunState;

// Runs the whole installation after the script has been read: the
// questions and checks (which may end the program), the installation
// directory, then every phase in its fixed order, collecting failures
// instead of stopping, the completion report and the log, the restart
// question, and the start of run_afterwards (the /r: program) after a run
// without failures. Ends the program.
[[noreturn]] void run_installation(RunState& run, const String& run_afterwards);
