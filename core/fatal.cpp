// The formatted forms of the fatal error; fatal_error itself belongs to the host.
#include "core/fatal.h"

#include "core/string.h"

#include <stdarg.h>

void fatal_errorf(const char* format, ...)
{
    String text;
    va_list args;
    va_start(args, format);
    text.format_list(format, args);
    va_end(args);
    fatal_error(text.c_str());
}

void internal_error(const char* module, int line)
{
    fatal_errorf("Internal Fatal Error\r\nModule: %s\r\nLine: %d", module, line);
}
