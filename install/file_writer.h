// place_file: writing one file into place, verified, with its time and attributes, or registering it for the next restart.
#pragma once

#include "core/date_time.h"
#include "core/string.h"

#include <stdint.h>

struct RunState;

// The code of a negative size handed to the writer.
constexpr int32_t CorruptNegativeSize = 5;

// Writes size bytes as the file path, in up to three attempts (the second
// after clearing the read-only, hidden and system attributes when the
// product allows it). A new file is created in place. An existing file is
// never emptied first: the bytes go into a new file beside it, which takes
// its place once it is whole (and, with VerifyFiles, read back equal).
// Then the last-write time (when set) and the attributes within
// FileAttributeMask are given to the file.
//
// When every attempt failed and the file existed before (or the product
// defers locked files), the new file is registered to replace it at the
// next restart and RestartNeeded is set; the registration goes to the
// activity log, a failure to register to report. Any other failure is a
// paragraph of report. True only when the file is in place now.
bool place_file(RunState& run, const String& path, const char* bytes, int32_t size, const DateTime& time,
                String& report, uint32_t attributes, bool existed);
