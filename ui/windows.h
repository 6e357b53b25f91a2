// The two process-wide windows, the owner of message boxes and the message pump.
#pragma once

// Opaque window handle, so that callers need not see the platform headers.
typedef struct HWND__* WindowHandle;

// Set and cleared by the background window and the progress window.
extern WindowHandle background_window;
extern WindowHandle progress_window;

// The progress window if it exists, else the background window, else none.
WindowHandle message_owner();

// Dispatches the waiting window messages without blocking. True when it
// stopped after dispatching WM_DESTROY, WM_CLOSE or WM_QUIT; false when no
// message was left.
bool pump_messages();

// Closes the windows and ends the process with exit code 1. Does not return.
[[noreturn]] void exit_program();
