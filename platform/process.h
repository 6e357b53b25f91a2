// run_process: starting another program and, optionally, waiting for its exit code.
#pragma once

#include <stdint.h>

// Option bits of run_process.
const uint32_t ProcessWait = 0x1;              // wait for the end and return the exit code
const uint32_t ProcessInheritHandles = 0x2;    // pass on the inheritable handles
const uint32_t ProcessIdlePriority = 0x4;
const uint32_t ProcessHighPriority = 0x8;      // wins over idle; otherwise normal priority
const uint32_t ProcessHidden = 0x10;           // window hidden
const uint32_t ProcessMaximized = 0x20;        // wins over minimized and hidden
const uint32_t ProcessMinimized = 0x40;        // wins over hidden
const uint32_t ProcessReportFailure = 0x80;    // error box when the process cannot be created
const uint32_t ProcessPumpMessages = 0x100;    // with ProcessWait: pump messages while waiting

// Results besides an exit code.
const uint32_t ProcessNotStarted = 0x80000000u;    // empty command line, or creation failed
const uint32_t ProcessNoExitCode = 0x80000001u;    // not waited for, or the code was unreadable

// Dispatches the window messages that are waiting, without blocking. The
// platform layer cannot reach the user interface's pump, so the caller that
// owns the windows hands it in (the installer passes pump_messages). Its
// result is ignored.
typedef bool (*MessagePump)();

// The platform's priority class that run_process asks for: high (0x80) wins
// over idle (0x40); otherwise normal (0x20).
uint32_t process_priority_class(uint32_t options);

// Starts the command line (program and arguments; the platform finds the
// program) in the working directory, or in the current directory when that
// is null. With ProcessWait the call returns the exit code once the process
// has ended; with ProcessPumpMessages as well it waits in steps of one
// millisecond and calls the pump after every step in which the process was
// still running, so that the caller's windows keep painting. Without a pump
// the wait simply blocks. The error box of ProcessReportFailure has no owner.
uint32_t run_process(const char* command_line, uint32_t options, const char* working_directory,
                     MessagePump pump = nullptr);
