// Running the script's batch texts with the installation's folders in the environment.
#pragma once

#include "core/string.h"

struct RunState;

// The name of the batch file in the directory a batch runs in.
extern const char* const BatchFileName;

// Writes the text, after the SET lines of the installation's folders (the
// directory as InstallDir and InstallDrive), into a batch file, runs it
// with the command interpreter in the directory, waiting while the windows
// are kept painted, and deletes it. In automatic mode or when quiet, PAUSE
// lines are dropped; quiet also hides the window. The file is
// BatchFileName in the directory; in a drive root or the root of a network
// share, which anyone may write on some systems, it is a new file of a
// unique name in the temporary directory instead. A blank text runs
// nothing. False only when the batch file cannot be written; nothing is
// run then.
bool run_batch(RunState& run, const String& directory, bool quiet, const String& text);

// Adds the installation directory's PATH line to the boot drive's
// autoexec.bat (created when missing) or removes it. The empty text on
// success or when there was nothing to do; otherwise, when the file cannot
// be opened or read (and is then left as it is), the paragraph for the
// failure report.
String edit_autoexec_path(const RunState& run, bool add);

// The same with the PATH line given: the uninstaller computes it while the
// directory still exists, since the short form of a deleted directory is
// its long form. directory names the product's folder in the paragraph.
String edit_autoexec_line(const String& directory, const String& line, bool add);
