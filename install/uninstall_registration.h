// What the installation leaves for the uninstaller: its copy, the uninstall key and "Uninstall.DAT".
#pragma once

#include "core/string.h"

struct RunState;

// The uninstaller's copy in the uninstall folder.
String uninstaller_path(const RunState& run);

// The command that starts the uninstaller for this product: its path,
// quoted when it holds a blank, then middle (" " or " /a ") and the
// product's /u:"name" argument.
String uninstall_command(const RunState& run, const char* middle);

// Places the uninstaller image as an existing file with the script's
// uninstaller time, then writes every value of the uninstall key and the
// script's extra values, and reads "UninstallString" back. A key that
// cannot be made or a value that does not read back adds a paragraph to
// the failure report.
void register_uninstaller(RunState& run);

// Writes "Uninstall.DAT" into the uninstall folder; a file that cannot be
// written whole adds a paragraph with its path to the failure report.
void write_uninstall_data(RunState& run);
