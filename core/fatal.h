// Fatal errors: the one way the foundation library ends the program on a broken invariant.
#pragma once

// Shows the text as a fatal error and ends the program. The engine shows a
// message box captioned "FATAL ERROR" and leaves through exit_program; native
// tools print the text to stderr and exit with code 1. Does not return.
[[noreturn]] void fatal_error(const char* text);

// Formats printf-style, then fatal_error. Does not return.
[[noreturn]] void fatal_errorf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// fatal_errorf with "Internal Fatal Error\r\nModule: %s\r\nLine: %d". The
// module is "Core" for the library's compiled part and "core" for its templates.
[[noreturn]] void internal_error(const char* module, int line);

// Checks an invariant that must never fail; reports the module and line.
#define CORE_CHECK(module, condition)         \
    do {                                      \
        if (!(condition))                     \
            internal_error(module, __LINE__); \
    } while (0)
