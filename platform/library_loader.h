// Libraries and functions loaded at run time from the system directory, and the unloading of them at exit.
#pragma once

#include <stdint.h>

// A loaded library (the platform's module handle); null for none.
typedef void* LibraryHandle;

// The address of a function found by name. A pointer to a function without
// parameters or result stands for any function type; callers convert it to
// the real type before calling.
typedef void (*FunctionAddress)();

// Loads the library from its full path: a drive with ":\\", or a network
// name. Anything else (a bare name, a relative path) is refused with a null
// result before the platform is asked, since the platform would look for it
// in the program's own folder and the current folder first, where anyone
// who can drop a file can plant one. The library's own imports are looked
// for in its folder first. Null also when the load fails.
LibraryHandle load_library(const char* path);

// The system library of that file name, loaded by its full path in the
// system directory (see load_library). Null when the name is empty or holds
// a '\\', '/' or ':', when the system directory is unknown, or when the
// load fails.
LibraryHandle load_system_library(const char* name);

// Thin platform calls. A null handle gives nothing; the address receives
// null when the function is not found.
void free_library(LibraryHandle library);
bool find_function(LibraryHandle library, const char* name, FunctionAddress& address);

// Loads the system library (by file name, see load_system_library) and looks
// the function up. On success the library stays loaded until
// free_loaded_libraries; otherwise it is freed at once and the address is
// null.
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

// Loads the system library (by file name, see load_system_library) and
// resolves every entry; a missing function gets a null address. False when
// the library cannot be loaded (every address null) or a missing entry is
// not optional. A loaded library stays loaded until free_loaded_libraries,
// whatever the result.
bool load_functions(const char* library, const FunctionEntry* table, int32_t count);

// Frees every library that load_function and load_functions kept; the exit
// path calls it before the process ends. Addresses found in them are invalid
// afterwards.
void free_loaded_libraries();

// How many libraries are being kept for unloading at exit.
int32_t loaded_library_count();
