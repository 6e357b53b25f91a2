// The questions and checks before anything is installed: language, system, master, welcome, licences, readmes, reinstallation.
#pragma once

#include "core/string.h"

struct RunState;

// True when the product's uninstall key exists below HKEY_LOCAL_MACHINE
// (opened, never created) and holds "UninstallString" or
// "QuietUninstallString". location receives its "InstallLocation" then; it
// is cleared when the result is false.
bool find_installed_product(const String& name, String& location);

// Asks and checks in order: the language (with more than one and not in
// automatic mode), the title, the excluded systems, the master product, the
// existing installation, the welcome prompt, the licences, the readmes and
// the reinstallation question. Ends the program where the user declines or
// a check fails. On return run.install.reinstall tells whether the
// existing installation's directory was taken.
void ask_before_installing(RunState& run);
