// The whole-tree delete of the installation directory, and the record of what it could not take.
#pragma once

#include "core/string.h"
#include "core/vector.h"

struct RunState;
struct UninstallRecord;

// With RemoveInstallDirTree, deletes the installation directory with
// everything in it, unless it is or holds a protected location. Complete
// when nothing is left but the running uninstaller and the folders that
// hold it, which the self-removal takes away. A refusal or a failure adds
// the directory to the failure report and writes the record again with
// every path that stayed: those the path list could not remove and every
// file still in the tree, so that a later run removes them.
void remove_install_tree(RunState& run, const UninstallRecord& record, const Vector<String>& protected_folders);

// True when the directory can be listed and holds nothing but the program
// and the folders on its way, compared in the same (short) form. False for
// a directory that cannot be listed.
bool only_program_left(const String& directory, const String& program);
