// The folders the system searches for libraries that it loads by bare name on the engine's behalf.
#include "platform/library_search.h"

#include "platform/library_loader.h"

#include <windows.h>

namespace {

typedef BOOL(WINAPI DefaultDirectoriesFunction)(DWORD);
typedef BOOL(WINAPI DllDirectoryFunction)(LPCSTR);

// The platform's LOAD_LIBRARY_SEARCH_SYSTEM32, which older headers lack.
const DWORD SearchSystemDirectory = 0x800;

}  // namespace

// kernel32 is in every process before its first line runs, so asking for
// its handle loads nothing.
LibrarySearch restrict_library_search()
{
    LibraryHandle kernel = (LibraryHandle)GetModuleHandleA("kernel32.dll");
    FunctionAddress address = nullptr;
    if (find_function(kernel, "SetDefaultDllDirectories", address) &&
        reinterpret_cast<DefaultDirectoriesFunction*>(address)(SearchSystemDirectory))
        return LibrarySearch::SystemDirectoryOnly;
    if (find_function(kernel, "SetDllDirectoryA", address) && reinterpret_cast<DllDirectoryFunction*>(address)(""))
        return LibrarySearch::NoCurrentFolder;
    return LibrarySearch::Unchanged;
}
