// The version text in the version resource of an executable file.
#include "platform/file_version.h"

#include "core/memory.h"
#include "platform/library_loader.h"
#include "platform/version_text.h"

#include <windows.h>

namespace {

// Reads the version string of a file through three functions of version.dll that are looked up at
// run time. file_version gets the raw text from version_value, which makes sure the functions are
// resolved, asks for the size of the resource, loads it into a buffer and queries that. The
// addresses are shared by all calls through one object and come from a library that
// free_loaded_libraries unloads, so file_version must not be called after that.
typedef DWORD(WINAPI InfoSizeFunction)(LPCSTR, LPDWORD);
typedef BOOL(WINAPI InfoFunction)(LPCSTR, DWORD, DWORD, LPVOID);
typedef BOOL(WINAPI QueryFunction)(LPCVOID, LPCSTR, LPVOID*, PUINT);

// The three functions of the system's version library, resolved once from
// its full path; all null when it cannot be loaded or lacks one of them.
struct VersionFunctions {
    bool looked_up = false;
    InfoSizeFunction* info_size = nullptr;
    InfoFunction* info = nullptr;
    QueryFunction* query = nullptr;
};
VersionFunctions functions;

bool resolve_version_functions()
{
    if (!functions.looked_up) {
        // Set before the load, so a failed lookup is not tried again for each file.
        functions.looked_up = true;
        FunctionAddress size = nullptr, info = nullptr, query = nullptr;
        const FunctionEntry table[] = {
            { "GetFileVersionInfoSizeA", &size, false },
            { "GetFileVersionInfoA", &info, false },
            { "VerQueryValueA", &query, false },
        };
        // The addresses are copied only when all three were found, so testing info_size alone at
        // the end covers the other two.
        if (load_functions("version.dll", table, sizeof table / sizeof table[0])) {
            functions.info_size = reinterpret_cast<InfoSizeFunction*>(size);
            functions.info = reinterpret_cast<InfoFunction*>(info);
            functions.query = reinterpret_cast<QueryFunction*>(query);
        }
    }
    return functions.info_size != nullptr;
}

String version_value(const String& name)
{
    if (!resolve_version_functions())
        return String();
    DWORD ignored = 0;
    DWORD size = functions.info_size(name.c_str(), &ignored);
    if (size == 0)
        return String();
    void* block = memory_allocate(size);
    String text;
    void* value = nullptr;
    UINT length = 0;
    // The query makes value point into block, so the text has to be taken before block is freed.
    if (functions.info(name.c_str(), 0, size, block) &&
        functions.query(block, "\\StringFileInfo\\040904E4\\FileVersion", &value, &length) && value)
        text.assign_bounded((const char*)value, (int32_t)length);
    memory_free(block);
    return text;
}

}  // namespace

String file_version(const String& name, bool padded)
{
    String text = version_value(name);
    if (padded)
        pad_version_text(text);
    return text;
}
