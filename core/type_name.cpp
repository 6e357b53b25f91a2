// Copying a type's name out of the compiler's signature text, once for all types.
#include "core/type_name.h"

void copy_type_name(char* name, size_t size, const char* first, const char* end)
{
    size_t length = 0;
    for (const char* c = first; c < end && length < size - 1; ++c) {
        if (*c == ' ' && (c[1] == '*' || c[1] == '&'))
            continue;
        name[length++] = *c;
    }
    name[length] = '\0';
}
