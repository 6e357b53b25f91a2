// The formatted forms of the fatal error; fatal_error itself belongs to the host.
#include "core/fatal.h"

#include <stdarg.h>
#include <stdio.h>

void fatal_errorf(const char* format, ...)
{
    static char text[32768];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    fatal_error(text);
}

void internal_error(const char* module, int line)
{
    fatal_errorf("Internal Fatal Error\r\nModule: %s\r\nLine: %d", module, line);
}
