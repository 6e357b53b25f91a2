// The installed product's record as the uninstaller meets it: the uninstall key's settings and "Uninstall.DAT".
#pragma once

#include "core/string.h"
#include "uninstall/record_reading.h"

struct RunState;
class Registry;

// Opens the product's uninstall key in key, reads "ProductFlags" first
// (automatic mode with AutomaticUninstall, and whether error boxes show in
// automatic mode) and then "InstallLocation" into the installation
// directory. A missing key, one that cannot be opened, or a blank location
// shows its error box and gives false; key is then closed.
[[nodiscard]] bool open_uninstall_key(RunState& run, Registry& key);

// Reads the rest of the settings: the background's title and colors, the
// uninstall folder, fonts, shared files and shortcut mode; and, with
// AddToPath, the PATH line while the directory still exists.
void read_uninstall_settings(RunState& run, const Registry& key);

// The path of "Uninstall.DAT" in the uninstall folder.
String uninstall_data_path(const RunState& run);

// Reads "Uninstall.DAT" into the record and the run's message table. A
// missing file leaves both empty; a file that exists but cannot be read
// marks the record unreadable and adds a message-58 line with its path to
// the failure report, so the run cannot count as complete.
void load_uninstall_data(RunState& run, UninstallRecord& record);

// Writes "Uninstall.DAT" anew with the files that are left, the messages and
// the association lines not read; nothing when the record was unreadable,
// which keeps it as it is. The list of files left stays, so that a later
// rewrite still holds every path that stayed.
void rewrite_uninstall_data(RunState& run, const UninstallRecord& record);
