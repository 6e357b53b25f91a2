// run_process: children started, waited for, shown as asked, and failures reported.
#include "platform/process.h"

#include "core/result.h"
#include "core/string.h"
#include "tests/support/message_box_watch.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

namespace {

// The test program doubles as the child: started with this switch it does
// the role that follows it and exits, before the test framework starts.
const char* const ChildSwitch = "--qpk-process-child=";

// How long a child waits for its parent before it gives up; only reached
// when run_process misbehaves, so that a broken wait fails instead of hanging.
const DWORD ChildPatience = 30000;
const UINT ChildGaveUp = 99;

// The roles: "exit:N" exits with N; "show" exits with the window request
// it was given (100 without one); "cwd:DIR" with 0 when its current directory is DIR; "handle:N" sets the
// event whose handle value is N; "gate:NAME" waits for the event NAME.release,
// sets NAME.done and exits with 5.
UINT child_exit_code(const char* role)
{
    if (strncmp(role, "exit:", 5) == 0)
        return (UINT)atoi(role + 5);
    if (strcmp(role, "show") == 0) {
        STARTUPINFOA startup;
        GetStartupInfoA(&startup);
        return (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : 100;
    }
    if (strncmp(role, "cwd:", 4) == 0) {
        char directory[MAX_PATH + 1] = {};
        GetCurrentDirectoryA(MAX_PATH, directory);
        return lstrcmpiA(directory, role + 4) == 0 ? 0 : 1;
    }
    if (strncmp(role, "handle:", 7) == 0)
        return SetEvent((HANDLE)(uintptr_t)strtoul(role + 7, nullptr, 10)) ? 0 : 1;
    if (strncmp(role, "gate:", 5) == 0) {
        String name(role + 5);
        HANDLE release = OpenEventA(SYNCHRONIZE, FALSE, (name + ".release").c_str());
        HANDLE done = OpenEventA(EVENT_MODIFY_STATE, FALSE, (name + ".done").c_str());
        if (!release || !done || WaitForSingleObject(release, ChildPatience) != WAIT_OBJECT_0)
            return ChildGaveUp;
        SetEvent(done);
        return 5;
    }
    return ChildGaveUp;
}

int run_child_role()
{
    const char* role = strstr(GetCommandLineA(), ChildSwitch);
    if (role)
        ExitProcess(child_exit_code(role + strlen(ChildSwitch)));
    return 0;
}

const int child_role = run_child_role();

// The command line that starts this program in a child role.
String child_command(const char* role)
{
    char path[MAX_PATH + 1] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return String::formatted("\"%s\" %s%s", path, ChildSwitch, role);
}

// A pair of named events through which a "gate" child and the test meet.
struct Gate {
    explicit Gate(const char* name) : name(name)
    {
        release = CreateEventA(nullptr, TRUE, FALSE, (this->name + ".release").c_str());
        done = CreateEventA(nullptr, TRUE, FALSE, (this->name + ".done").c_str());
    }
    ~Gate()
    {
        CloseHandle(release);
        CloseHandle(done);
    }
    String role() const { return "gate:" + name; }

    String name;
    HANDLE release;
    HANDLE done;
};

TEST(Process, ReturnsTheExitCodeOfAProgramItWaitedFor)
{
    EXPECT_EQ(run_process("cmd.exe /c exit 7", ProcessWait, nullptr), 7u);
    EXPECT_EQ(run_process(child_command("exit:0").c_str(), ProcessWait, nullptr), 0u);
    EXPECT_EQ(run_process(child_command("exit:1234").c_str(), ProcessWait, nullptr), 1234u);
    EXPECT_EQ(run_process(child_command("exit:3").c_str(), ProcessWait | ProcessHidden, nullptr), 3u);
}

TEST(Process, WithoutWaitingReturnsAtOnce)
{
    Gate gate("QuillpackProcessTest.NoWait");
    ASSERT_TRUE(gate.release && gate.done);
    EXPECT_EQ(run_process(child_command(gate.role().c_str()).c_str(), 0, nullptr), ProcessNoExitCode);
    // The child cannot be done before it is released, so the call did not wait.
    EXPECT_EQ(WaitForSingleObject(gate.done, 0), (DWORD)WAIT_TIMEOUT);
    SetEvent(gate.release);
    EXPECT_EQ(WaitForSingleObject(gate.done, ChildPatience), (DWORD)WAIT_OBJECT_0);
}

// The child below waits until the pump has run once, so the wait can end
// only if the pump is called while the child is still running.
int pump_calls = 0;
HANDLE pump_release = nullptr;

bool releasing_pump()
{
    if (++pump_calls == 1)
        SetEvent(pump_release);
    return false;
}

TEST(Process, WaitingPumpsMessagesUntilTheEnd)
{
    Gate gate("QuillpackProcessTest.Pump");
    ASSERT_TRUE(gate.release && gate.done);
    pump_calls = 0;
    pump_release = gate.release;
    String command = child_command(gate.role().c_str());
    EXPECT_EQ(run_process(command.c_str(), ProcessWait | ProcessPumpMessages | ProcessHidden, nullptr,
                          releasing_pump),
              5u);
    EXPECT_GE(pump_calls, 1);

    // Without the pumping option the pump is never called.
    pump_calls = 0;
    EXPECT_EQ(run_process(child_command("exit:6").c_str(), ProcessWait, nullptr, releasing_pump), 6u);
    EXPECT_EQ(pump_calls, 0);
    // Pumping asked for without a pump is a plain wait.
    EXPECT_EQ(run_process("cmd.exe /c exit 4", ProcessWait | ProcessPumpMessages, nullptr), 4u);
}

TEST(Process, WindowRequestFollowsThePrecedence)
{
    struct Case {
        uint32_t options;
        uint32_t want;
    };
    const Case cases[] = {
        { 0, 100 },
        { ProcessHidden, SW_HIDE },
        { ProcessMinimized, SW_SHOWMINIMIZED },
        { ProcessMaximized, SW_SHOWMAXIMIZED },
        { ProcessHidden | ProcessMinimized, SW_SHOWMINIMIZED },
        { ProcessHidden | ProcessMinimized | ProcessMaximized, SW_SHOWMAXIMIZED },
    };
    String command = child_command("show");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        EXPECT_EQ(run_process(command.c_str(), ProcessWait | c.options, nullptr), c.want);
    }
}

// Wine starts every process at normal priority whatever the creation flags
// say, so the class is checked where it is chosen rather than in a child.
TEST(Process, PriorityFollowsThePrecedence)
{
    struct Case {
        uint32_t options;
        uint32_t want;
    };
    const Case cases[] = {
        { 0, NORMAL_PRIORITY_CLASS },
        { ProcessWait | ProcessHidden, NORMAL_PRIORITY_CLASS },
        { ProcessIdlePriority, IDLE_PRIORITY_CLASS },
        { ProcessHighPriority, HIGH_PRIORITY_CLASS },
        { ProcessHighPriority | ProcessIdlePriority, HIGH_PRIORITY_CLASS },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        EXPECT_EQ(process_priority_class(c.options), c.want);
    }
}

TEST(Process, RunsInTheGivenWorkingDirectory)
{
    char windows[MAX_PATH + 1] = {};
    GetWindowsDirectoryA(windows, MAX_PATH);
    char current[MAX_PATH + 1] = {};
    GetCurrentDirectoryA(MAX_PATH, current);
    ASSERT_NE(lstrcmpiA(windows, current), 0);

    String in_windows = child_command((String("cwd:") + windows).c_str());
    EXPECT_EQ(run_process(in_windows.c_str(), ProcessWait, windows), 0u);
    EXPECT_EQ(run_process(in_windows.c_str(), ProcessWait, nullptr), 1u);
    String in_current = child_command((String("cwd:") + current).c_str());
    EXPECT_EQ(run_process(in_current.c_str(), ProcessWait, nullptr), 0u);
}

TEST(Process, HandlesAreInheritedOnlyWhenAsked)
{
    SECURITY_ATTRIBUTES inheritable = { sizeof inheritable, nullptr, TRUE };
    HANDLE event = CreateEventA(&inheritable, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    String command = child_command(String::formatted("handle:%lu", (unsigned long)(uintptr_t)event).c_str());

    ignore(run_process(command.c_str(), ProcessWait, nullptr));
    EXPECT_EQ(WaitForSingleObject(event, 0), (DWORD)WAIT_TIMEOUT);
    EXPECT_EQ(run_process(command.c_str(), ProcessWait | ProcessInheritHandles, nullptr), 0u);
    EXPECT_EQ(WaitForSingleObject(event, 0), (DWORD)WAIT_OBJECT_0);
    CloseHandle(event);
}

TEST(Process, NothingStartedGivesTheFailureResult)
{
    MessageBoxWatch watch(IDOK);
    ASSERT_TRUE(watch.hooked());
    const char* const missing = "C:\\no\\such\\program.exe /x";

    EXPECT_EQ(run_process(nullptr, ProcessWait | ProcessReportFailure, nullptr), ProcessNotStarted);
    EXPECT_EQ(run_process("", ProcessWait | ProcessReportFailure, nullptr), ProcessNotStarted);
    EXPECT_EQ(run_process(missing, ProcessWait, nullptr), ProcessNotStarted);
    EXPECT_EQ(run_process(missing, 0, nullptr), ProcessNotStarted);
    EXPECT_EQ(watch.count(), 0);

    EXPECT_EQ(run_process(missing, ProcessWait | ProcessReportFailure, nullptr), ProcessNotStarted);
    ASSERT_EQ(watch.count(), 1);
    EXPECT_STREQ(watch.last().caption.c_str(), "Error");
    EXPECT_STREQ(watch.last().text.c_str(), "Unable to create process:\r\nC:\\no\\such\\program.exe /x");
    EXPECT_TRUE(watch.last().stop_icon);
    EXPECT_TRUE(watch.last().has_ok);
}

}  // namespace
