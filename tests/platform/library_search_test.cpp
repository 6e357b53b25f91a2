// The folders the system searches for libraries that it loads by bare name on the engine's behalf.
#include "platform/library_search.h"

#include "core/string.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

namespace {

// The search order is the process's for good, so each case runs in a child
// process of its own: the same binary, told by an environment variable to
// run one child test.
const char ChildVariable[] = "QPK_LIBRARY_SEARCH_CHILD";

// A library of the build tree that lies beside this test program, where a
// search by bare name looks first.
const char NeighbourLibrary[] = "qpkver-1.2.dll";

DWORD run_child(const char* test)
{
    char program[MAX_PATH] = {};
    if (GetModuleFileNameA(nullptr, program, sizeof program) == 0)
        return 1;
    char command[MAX_PATH + 80];
    snprintf(command, sizeof command, "\"%s\" --gtest_filter=LibrarySearchChild.%s", program, test);
    SetEnvironmentVariableA(ChildVariable, "1");
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    BOOL started = CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
    SetEnvironmentVariableA(ChildVariable, nullptr);
    if (!started)
        return 1;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

String beside_program(const char* name)
{
    char program[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, program, sizeof program);
    String path(program);
    path.truncate(path.find_last_char('\\') + 1);
    return path + name;
}

// Without the restriction a bare name finds the library beside the program;
// with it, only the system directory is searched, while the same library
// still loads by its full path.
TEST(LibrarySearch, BareNamesStayInTheSystemDirectory)
{
    ASSERT_NE(GetFileAttributesA(beside_program(NeighbourLibrary).c_str()), INVALID_FILE_ATTRIBUTES)
        << "the build tree's " << NeighbourLibrary << " is missing";
    EXPECT_EQ(run_child("Unrestricted"), 0u);
    EXPECT_EQ(run_child("Restricted"), 0u);
}

TEST(LibrarySearchChild, Unrestricted)
{
    if (!getenv(ChildVariable))
        GTEST_SKIP() << "runs only as a child of LibrarySearch.BareNamesStayInTheSystemDirectory";
    EXPECT_NE(LoadLibraryA(NeighbourLibrary), nullptr);
}

TEST(LibrarySearchChild, Restricted)
{
    if (!getenv(ChildVariable))
        GTEST_SKIP() << "runs only as a child of LibrarySearch.BareNamesStayInTheSystemDirectory";
    EXPECT_EQ(restrict_library_search(), LibrarySearch::SystemDirectoryOnly);
    EXPECT_EQ(LoadLibraryA(NeighbourLibrary), nullptr);
    EXPECT_NE(LoadLibraryA(beside_program(NeighbourLibrary).c_str()), nullptr);
}

}  // namespace
