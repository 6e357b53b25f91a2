// Libraries and functions loaded by name at run time, and the unloading of them at exit.
#include "platform/library_loader.h"

#include "core/result.h"
#include "core/vector.h"

#include <windows.h>

// Made on first use and never destroyed, so that no static destructor can
// run before the exit path frees the libraries.
static Vector<void*>& loaded_libraries()
{
    static Vector<void*>* libraries = new Vector<void*>();
    return *libraries;
}

LibraryHandle load_library(const char* name)
{
    return name ? (LibraryHandle)LoadLibraryA(name) : nullptr;
}

void free_library(LibraryHandle library)
{
    if (library)
        ignore(FreeLibrary((HMODULE)library));
}

bool find_function(LibraryHandle library, const char* name, FunctionAddress& address)
{
    address = nullptr;
    if (library && name)
        address = reinterpret_cast<FunctionAddress>(GetProcAddress((HMODULE)library, name));
    return address != nullptr;
}

bool load_function(const char* library, const char* name, FunctionAddress& address)
{
    address = nullptr;
    LibraryHandle handle = load_library(library);
    if (!handle)
        return false;
    if (!find_function(handle, name, address)) {
        free_library(handle);
        return false;
    }
    loaded_libraries().append(handle);
    return true;
}

bool load_functions(const char* library, const FunctionEntry* table, int32_t count)
{
    LibraryHandle handle = load_library(library);
    bool complete = handle != nullptr;
    for (int32_t i = 0; i < count; ++i) {
        bool found = find_function(handle, table[i].name, *table[i].address);
        if (!found && !table[i].optional)
            complete = false;
    }
    if (handle)
        loaded_libraries().append(handle);
    return complete;
}

void free_loaded_libraries()
{
    Vector<void*>& libraries = loaded_libraries();
    for (int32_t i = 0; i < libraries.count(); ++i)
        free_library(*libraries.at(i));
    libraries.clear();
}

int32_t loaded_library_count()
{
    return loaded_libraries().count();
}
