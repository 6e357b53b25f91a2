// The run's two windows as owners of message boxes, the message pump and the single exit, which
// also removes the folders the run made while they are empty.
#pragma once

#include "core/string.h"

#include <stdint.h>

// Opaque window handle, so that callers need not see the platform headers.
typedef struct HWND__* WindowHandle;

// How a run ended, as the process's exit code under /x: the codes that
// deployment tools know. Without /x every run ends with 1.
enum ExitCode : uint32_t {
    ExitSucceeded = 0,
    ExitCancelled = 1602,
    ExitFailed = 1603,          // failures in the report, or the run stopped by an error
    ExitRestartStarted = 1641,
    ExitRestartNeeded = 3010,   // succeeded; the restart it needs was not made
};

struct UiState;

// The progress window if it exists, else the background window, else none.
WindowHandle message_owner(const UiState& ui);

// Dispatches the waiting window messages without blocking. True when it
// stopped after dispatching WM_DESTROY, WM_CLOSE or WM_QUIT; false when no
// message was left.
bool pump_messages();

// Creates the folder with its missing parents. A folder that did not exist
// before is listed in the state's folders_made, which the exit removes
// again while it is empty. True when the folder exists afterwards.
bool create_run_folder(UiState& ui, const String& path);

// Closes the run's windows, removes the run's folders that are still empty
// (newest first) and ends the process: with the state's exit_code under
// /x, else with exit code 1. Does not return.
[[noreturn]] void exit_program(UiState& ui);

// exit_program after the user chose to stop (a dialog cancelled, a
// question declined): the run ends with ExitCancelled under /x.
[[noreturn]] void cancel_program(UiState& ui);

// Fatal errors arise at any depth, a failed allocation in the foundation
// library among them, where no run state is at hand; the entry point names
// its state here once, so that the fatal error box has an owner and the exit
// closes the windows. Null (the default) means no windows.
void register_fatal_error_state(UiState* ui);

// message_owner of the registered state, or none.
WindowHandle fatal_error_owner();

// exit_program with the registered state, or the bare exit without one.
[[noreturn]] void exit_after_fatal_error();
