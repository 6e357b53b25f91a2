// Removing the uninstaller itself after a complete uninstallation, through a batch file that outlives it.
#pragma once

#include <stdint.h>

struct RunState;

// What remove_self did. The caller ends the process in every case.
enum class SelfRemoval : int32_t {
    Started = 0,        // the interpreter runs the batch file
    NotWritten = 1,     // no batch file could be made
    NotStarted = 2,     // the interpreter could not be started
};

// Clears the read-only attribute of the running program (else the batch's
// delete loop could never end), writes the self-removal batch into a new
// file of a unique name made exclusively in the temporary directory, and
// starts the command interpreter on it, minimised and without waiting, in
// the temporary directory, so that nothing holds the folders it removes.
// A batch file that cannot be started is deleted again.
[[nodiscard]] SelfRemoval remove_self(const RunState& run);
