// The log an administrator names with /l:"file": each run appends its block there, whatever the product says.
#pragma once

#include "core/string.h"

struct RunState;

// The block an uninstallation appends: the header lines and report. date is
// the local date and time as the log shows it.
String uninstallation_log_block(const RunState& run, const String& date, const String& report);

// Appends block to the file named with /l; does nothing without one. A log
// that cannot be written does not change the run: the administrator then
// has the exit code of /x.
void append_to_admin_log(const RunState& run, const String& block);

// The local date and time in the log's format.
String log_date();
