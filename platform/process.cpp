// run_process: starting another program and, optionally, waiting for its exit code.
#include "platform/process.h"

#include "core/result.h"
#include "core/string.h"
#include "platform/error_report.h"

#include <string.h>
#include <windows.h>

// The window request of the new process: maximized wins over minimized,
// and both over hidden. Without any of them the request is left out.
static void choose_window_state(uint32_t options, STARTUPINFOA& startup)
{
    WORD show;
    if (options & ProcessMaximized)
        show = SW_SHOWMAXIMIZED;
    else if (options & ProcessMinimized)
        show = SW_SHOWMINIMIZED;
    else if (options & ProcessHidden)
        show = SW_HIDE;
    else
        return;
    startup.dwFlags |= STARTF_USESHOWWINDOW;
    startup.wShowWindow = show;
}

uint32_t process_priority_class(uint32_t options)
{
    if (options & ProcessHighPriority)
        return HIGH_PRIORITY_CLASS;
    if (options & ProcessIdlePriority)
        return IDLE_PRIORITY_CLASS;
    return NORMAL_PRIORITY_CLASS;
}

// Waits without limit, or in one-millisecond steps with the pump called
// between them. A failed wait ends the loop instead of spinning on.
static void wait_for(HANDLE process, uint32_t options, MessagePump pump)
{
    if (!(options & ProcessPumpMessages) || !pump) {
        ignore(WaitForSingleObject(process, INFINITE));
        return;
    }
    while (WaitForSingleObject(process, 1) == WAIT_TIMEOUT)
        ignore(pump());
}

uint32_t run_process(const char* command_line, uint32_t options, const char* working_directory, MessagePump pump)
{
    if (!command_line || command_line[0] == '\0')
        return ProcessNotStarted;
    STARTUPINFOA startup;
    memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    choose_window_state(options, startup);
    PROCESS_INFORMATION started;
    memset(&started, 0, sizeof started);
    // The platform may write into the command line, so it gets a copy.
    String line(command_line);
    BOOL created = CreateProcessA(nullptr, line.data(), nullptr, nullptr, (options & ProcessInheritHandles) != 0,
                                  process_priority_class(options), nullptr, working_directory, &startup, &started);
    if (!created) {
        if (options & ProcessReportFailure) {
            String text = "Unable to create process:\r\n" + String(command_line);
            report_platform_error(text.c_str(), "Error");
        }
        return ProcessNotStarted;
    }
    uint32_t result = ProcessNoExitCode;
    if (options & ProcessWait) {
        wait_for(started.hProcess, options, pump);
        DWORD exit_code = 0;
        if (GetExitCodeProcess(started.hProcess, &exit_code))
            result = exit_code;
    }
    ignore(CloseHandle(started.hThread));
    ignore(CloseHandle(started.hProcess));
    return result;
}
