// Moving a whole new file over an existing one: in one step on the NT family, by three renames on Windows 95, 98 and Me.
#include "platform/file_replacement.h"

#include "core/result.h"
#include "platform/optional_functions.h"
#include "platform/path.h"
#include "platform/platform_time.h"
#include "platform/restart_registration.h"
#include "platform/system_version.h"

#include <windows.h>

namespace {

// Tries enough names to pass over the few files a folder may hold by
// chance, not an endless series someone prepared.
constexpr int32_t NameAttempts = 100;

// Renames the file to a new name beside it. A move never replaces a file,
// so a name someone prepared is passed over, never used. The new path, or
// the empty text with the system's reason.
String move_aside(const String& path)
{
    String directory = directory_part(path);
    for (int32_t attempt = 0; attempt < NameAttempts; ++attempt) {
        unsigned number = (unsigned)((tick_count() + attempt * 7919) & 0xFFFFF);
        String aside = join_path(directory, String::formatted("QPO%05X.TMP", number));
        if (MoveFileA(path.c_str(), aside.c_str()))
            return aside;
        DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)
            return String();
    }
    return String();
}

bool replace_by_renames(const String& from, const String& to)
{
    if (GetFileAttributesA(to.c_str()) == INVALID_FILE_ATTRIBUTES)
        return MoveFileA(from.c_str(), to.c_str()) != 0;
    String aside = move_aside(to);
    if (aside.is_empty())
        return false;
    if (!MoveFileA(from.c_str(), to.c_str())) {
        DWORD error = GetLastError();
        ignore(MoveFileA(aside.c_str(), to.c_str()));
        SetLastError(error);
        return false;
    }
    // The old file is usually free to go; one a program still holds goes
    // at the next restart instead of staying beside the new one.
    if (!DeleteFileA(aside.c_str()))
        ignore(delete_at_restart(aside));
    SetLastError(0);
    return true;
}

}  // namespace

bool replace_file(const String& from, const String& to)
{
    // A read-only file is replaced only after its mark was cleared on
    // purpose; not every system's move refuses it by itself.
    DWORD attributes = GetFileAttributesA(to.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    MoveFileExFunction move_file_ex = move_file_ex_function();
    if (is_nt_family() && move_file_ex)
        return move_file_ex(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
    return replace_by_renames(from, to);
}
