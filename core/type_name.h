// The readable name of a type, for the containers' fatal error texts, without RTTI.
#pragma once

#include <stddef.h>
#include <string.h>

// Copies the type's name from first up to end into name (size bytes),
// shortened to fit. clang writes "HKEY__ *" where g++ writes "HKEY__*"; the
// space is left out, so that the texts name the type the same way whichever
// compiler built the program.
void copy_type_name(char* name, size_t size, const char* first, const char* end);

// Reads the name of T out of the compiler's own signature text of
// type_name<T>(): g++ writes "... [with T = String]", clang "... [T = String]".
// The name is cut out once and kept in a buffer of its own per T, so the
// result stays valid for the whole run. A compiler whose signature text has
// neither form yields "?"; a name longer than the buffer is shortened.
template <typename T>
const char* type_name()
{
    static char name[128];
    if (name[0] != '\0')
        return name;
    const char* signature = __PRETTY_FUNCTION__;
    const char* start = strstr(signature, "T = ");
    const char* end = start ? strrchr(signature, ']') : nullptr;
    if (!start || !end || end < start + 4) {
        name[0] = '?';
        return name;
    }
    copy_type_name(name, sizeof name, start + 4, end);
    return name;
}
