// The product's shortcuts on the desktop, in its program group and in the start-up folder, and the uninstaller's.
#pragma once

#include "core/string.h"

struct RunState;

// A link named name (with its relative folder part) on the desktop or in the
// start menu's Programs folder, of all users or of the current user;
// link_path receives the link's path with ".LNK" whatever the result.
bool create_desktop_shortcut(const String& name, const String& target, const String& arguments,
                             const String& working_directory, String& link_path, const String& icon, bool all_users);
bool create_program_shortcut(const String& name, const String& target, const String& arguments,
                             const String& working_directory, String& link_path, const String& icon, bool all_users);

// Makes every link of the run's shortcut list in the places its entries ask
// for, then, for an uninstallable product, the uninstaller's links. Each
// link made is recorded for the uninstaller unless its entry is permanent;
// each that fails adds a paragraph to the failure report.
void create_shortcuts(RunState& run);

// Shows the desktop afresh when desktop links were made.
void refresh_desktop(RunState& run);
