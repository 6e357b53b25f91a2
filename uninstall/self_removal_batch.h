// The text of the batch file that removes the uninstaller once its process has ended.
#pragma once

#include "core/string.h"

// The path as a batch line must carry it inside double quotes: every '%'
// doubled, since the interpreter would otherwise read "%name%" as a
// variable and drop a single '%'.
String batch_path_text(const String& path);

// The lines, each ending in CR LF: a loop that deletes the program's file
// until the ended process has released it; "rd" of the uninstall folder
// (left out when it is empty, that is the installation directory itself)
// and of the installation directory, which go only when empty; and a "del"
// of the batch file itself as the last line. Every path is quoted, with
// its '%' doubled.
String self_removal_batch(const String& program, const String& uninstall_folder, const String& install_directory,
                          const String& batch_path);
