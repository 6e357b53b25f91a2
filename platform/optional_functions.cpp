// The kernel functions that early Windows 95 lacks, looked up by name on first use.
#include "platform/optional_functions.h"

#include "core/result.h"
#include "platform/library_loader.h"

namespace {
struct OptionalFunctions {
    bool resolved = false;
    FunctionAddress move_file_ex = nullptr;
    FunctionAddress disk_free_space_ex = nullptr;
};
OptionalFunctions functions;
}

// Both entries are optional: without them the callers take the older ways
// (wininit.ini, GetDiskFreeSpaceA), so a failed lookup is never an error.
static void resolve()
{
    if (functions.resolved)
        return;
    functions.resolved = true;
    const FunctionEntry table[] = {
        { "MoveFileExA", &functions.move_file_ex, true },
        { "GetDiskFreeSpaceExA", &functions.disk_free_space_ex, true },
    };
    ignore(load_functions("kernel32.dll", table, sizeof table / sizeof table[0]));
}

MoveFileExFunction move_file_ex_function()
{
    resolve();
    return reinterpret_cast<MoveFileExFunction>(functions.move_file_ex);
}

DiskFreeSpaceExFunction disk_free_space_ex_function()
{
    resolve();
    return reinterpret_cast<DiskFreeSpaceExFunction>(functions.disk_free_space_ex);
}

void forget_disk_free_space_ex()
{
    resolve();
    functions.disk_free_space_ex = nullptr;
}
