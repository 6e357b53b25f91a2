// UninstallPaths: the list of what the uninstaller removes, as the installation records it.
#pragma once

#include "core/string.h"
#include "core/vector.h"

#include <stdint.h>

// The kinds of record_uninstall_path. The numbers are those of the callers'
// contract; any kind above UninstallDirectory records a registry key.
enum UninstallPathKind : int32_t {
    UninstallFile = 0,         // the line is the path: delete the file
    UninstallDirectory = 1,    // "~" and the path: remove it when empty
    UninstallRegistryKey = 2,  // "!" and a key below HKEY_CLASSES_ROOT: delete it whole
};

// The text of lines, each ending with CR LF, in the order recorded, and the
// directory and key paths already in it (in upper case), so that each of
// those is recorded once. File lines are not checked for repeats.
struct UninstallPaths {
    String text;
    Vector<String> recorded;
};

// Adds the line for path. Null paths and paths of 3 bytes or fewer (a drive
// root) are ignored, and so is a directory or key already recorded,
// compared without regard to case.
void record_uninstall_path(UninstallPaths& paths, const char* path, int32_t kind);

// Empties the list and forgets what was recorded.
void reset_uninstall_paths(UninstallPaths& paths);
