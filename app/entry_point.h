// The start of every run: locations, colors, command line, and the choice of run.
#pragma once

#include "core/string.h"

// Runs the program for the argument text (program name not included). Every
// path leaves through exit_program, so it never returns.
[[noreturn]] void run_program(void* instance, const char* arguments);

// fatal_error with the usage text around the message. Does not return.
[[noreturn]] void usage_error(const char* message);
