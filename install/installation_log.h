// The end of an installation: the completion box or the question about the log, and the block appended to "Install.LOG".
#pragma once

#include "core/string.h"

struct RunState;

// The log's file name in the uninstall folder.
extern const char* const InstallLogName;

// The block one run appends to the log: the header lines, the activity log
// (when not blank) with an empty line, and report. date is the local date
// and time as the log shows it.
String installation_log_block(const RunState& run, bool reinstall, const String& date, const String& report);

// The command line that opens the log when the shell cannot: "notepad.exe"
// in the Windows directory (quoted when that path holds a blank), a blank,
// and the log's path as it is. The editor is named by its full path, since
// the platform would look for a bare name beside the installer first.
String log_editor_command(const String& windows_directory, const String& log_path);

// Tells the user how the installation went: with failures, unless in
// automatic mode, asks whether to show the log; without, shows the
// completion text unless in automatic mode or NoCompletionMessage, and
// adds it to report. Then appends the block to the /l log, if named, and
// to Install.LOG when there were failures or the product always writes
// it, and opens that log when the user asked. report is the run's failure
// report, copied.
void finish_installation(RunState& run, bool reinstall, String report);
