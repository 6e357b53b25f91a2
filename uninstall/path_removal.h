// Removing what the path list names: files, registry keys, the emptied directories, and the program-menu folder.
#pragma once

#include "core/string.h"
#include "core/vector.h"

struct RunState;

// Takes the path list line by line: "~" lines are directories, kept for
// later; "!" lines are keys below HKEY_CLASSES_ROOT, deleted whole; any
// other line is a file, deleted when it exists. A file that stays adds a
// message-58 line to the failure report and is recorded again in
// run.uninstall.remaining. Then every directory, longest first, is removed
// when empty, and so are its emptied parents, up to the installation
// directory (compared as paths), never removing a protected location or
// anything that holds one.
void remove_listed_paths(RunState& run, String paths, const Vector<String>& protected_folders);

// Removes the product's program-menu folder below the programs folder (of
// all users with ShortcutMode 1) when it is empty, and its parent when that
// became empty, never the programs folder or another protected location.
// Nothing for a blank folder name.
void remove_program_menu(RunState& run, const String& menu_folder, const Vector<String>& protected_folders);

// True when the directory, in its long or its short form, is a protected
// location, holds one, or is not a plain absolute directory path.
bool is_protected_directory(const String& directory, const Vector<String>& protected_folders);
