// fatal_error for the native tools: the text on stderr, exit code 1.
#include "core/fatal.h"

#include <stdio.h>
#include <stdlib.h>

void fatal_error(const char* text)
{
    fprintf(stderr, "FATAL ERROR: %s\n", text);
    fflush(stderr);
    exit(1);
}
