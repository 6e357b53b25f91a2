// Libraries and functions loaded by name at run time, and the unloading of them at exit.
#pragma once

#include <stdint.h>

// A loaded library (the platform's module handle); null for none.
typedef void* LibraryHandle;

// The address of a function found by name. A pointer to a function without
// parameters or result stands for any function type; callers convert it to
// the real type before calling.
typedef void (*FunctionAddress)();

// Thin platform calls. A null name or handle gives a null result; the
// address receives null when the function is not found.
LibraryHandle load_library(const char* name);
void free_library(LibraryHandle library);
bool find_function(LibraryHandle library, const char* name, FunctionAddress& address);

// Loads the library and looks the function up. On success the library stays
// loaded until free_loaded_libraries; otherwise it is freed at once and the
// address is null.
bool load_function(const char* library, const char* name, FunctionAddress& address);

// The same for a typed function pointer, e.g. BOOL (WINAPI*)(LPCSTR, ...).
template <typename Function>
bool load_function(const char* library, const char* name, Function*& function)
{
    FunctionAddress address = nullptr;
    bool found = load_function(library, name, address);
    function = reinterpret_cast<Function*>(address);
    return found;
}

// One function of a lookup table: its exported name, the variable that
// receives its address, and whether the program can do without it.
struct FunctionEntry {
    const char* name;
    FunctionAddress* address;
    bool optional;
};

// Loads the library and resolves every entry; a missing function gets a null
// address. False when the library cannot be loaded (every address null) or a
// missing entry is not optional. A loaded library stays loaded until
// free_loaded_libraries, whatever the result.
bool load_functions(const char* library, const FunctionEntry* table, int32_t count);

// Frees every library that load_function and load_functions kept; the exit
// path calls it before the process ends. Addresses found in them are invalid
// afterwards.
void free_loaded_libraries();

// How many libraries are being kept for unloading at exit.
int32_t loaded_library_count();
