// Libraries and functions loaded at run time from the system directory, and the unloading of them at exit.
#include "platform/library_loader.h"

#include "core/string.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

namespace {

TEST(LibraryLoader, KnownExportIsFoundAndKept)
{
    int32_t kept = loaded_library_count();
    DWORD(WINAPI * tick_count)() = nullptr;
    ASSERT_TRUE(load_function("kernel32.dll", "GetTickCount", tick_count));
    ASSERT_NE(tick_count, nullptr);
    EXPECT_EQ((void*)tick_count, (void*)GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetTickCount"));
    DWORD now = GetTickCount();
    EXPECT_GE(tick_count(), now);
    EXPECT_EQ(loaded_library_count(), kept + 1);
}

TEST(LibraryLoader, MissingExportOrLibrary)
{
    int32_t kept = loaded_library_count();
    FunctionAddress address = reinterpret_cast<FunctionAddress>(&GetTickCount);
    EXPECT_FALSE(load_function("kernel32.dll", "QpkNoSuchFunction", address));
    EXPECT_EQ(address, nullptr);
    address = reinterpret_cast<FunctionAddress>(&GetTickCount);
    EXPECT_FALSE(load_function("qpk-no-such-library.dll", "GetTickCount", address));
    EXPECT_EQ(address, nullptr);
    EXPECT_FALSE(load_function(nullptr, "GetTickCount", address));
    EXPECT_FALSE(load_function("kernel32.dll", nullptr, address));
    EXPECT_EQ(loaded_library_count(), kept);
}

TEST(LibraryLoader, ThinCalls)
{
    EXPECT_EQ(load_library(nullptr), nullptr);
    EXPECT_EQ(load_system_library(nullptr), nullptr);
    EXPECT_EQ(load_system_library("qpk-no-such-library.dll"), nullptr);
    FunctionAddress address = reinterpret_cast<FunctionAddress>(&GetTickCount);
    EXPECT_FALSE(find_function(nullptr, "GetTickCount", address));
    EXPECT_EQ(address, nullptr);
    LibraryHandle library = load_system_library("version.dll");
    ASSERT_NE(library, nullptr);
    EXPECT_TRUE(find_function(library, "GetFileVersionInfoSizeA", address));
    EXPECT_NE(address, nullptr);
    EXPECT_FALSE(find_function(library, nullptr, address));
    EXPECT_EQ(address, nullptr);
    free_library(library);
    free_library(nullptr);
}

TEST(LibraryLoader, TableWithOptionalAndRequiredEntries)
{
    FunctionAddress tick = nullptr, missing = reinterpret_cast<FunctionAddress>(&GetTickCount), sleep = nullptr;
    const FunctionEntry optional_missing[] = {
        { "GetTickCount", &tick, false },
        { "QpkNoSuchFunction", &missing, true },
        { "Sleep", &sleep, false },
    };
    int32_t kept = loaded_library_count();
    EXPECT_TRUE(load_functions("kernel32.dll", optional_missing, 3));
    EXPECT_EQ((void*)tick, (void*)GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetTickCount"));
    EXPECT_EQ(missing, nullptr);
    EXPECT_NE(sleep, nullptr);
    EXPECT_EQ(loaded_library_count(), kept + 1);

    FunctionAddress required = nullptr;
    const FunctionEntry required_missing[] = {
        { "GetTickCount", &tick, false },
        { "QpkNoSuchFunction", &required, false },
    };
    EXPECT_FALSE(load_functions("kernel32.dll", required_missing, 2));
    EXPECT_NE(tick, nullptr);
    EXPECT_EQ(required, nullptr);

    tick = reinterpret_cast<FunctionAddress>(&GetTickCount);
    const FunctionEntry no_library[] = { { "GetTickCount", &tick, true } };
    EXPECT_FALSE(load_functions("qpk-no-such-library.dll", no_library, 1));
    EXPECT_EQ(tick, nullptr);
}

static String system_file(const char* name)
{
    char directory[MAX_PATH] = {};
    UINT length = GetSystemDirectoryA(directory, sizeof directory);
    return String(directory, (int32_t)length) + "\\" + name;
}

// Only a full path reaches the platform: a bare or relative name would be
// looked for beside the program and in the current folder first. Libraries
// the process already holds are refused by such names too, so the refusal
// does not depend on what happens to be loaded.
TEST(LibraryLoader, RefusesNamesThatAreNotFullPaths)
{
    const char* const refused[] = {
        "", "version.dll", "kernel32.dll", "kernel32", ".\\version.dll", "system32\\version.dll",
        "\\windows\\system32\\version.dll", "C:version.dll", "C:windows\\system32\\version.dll",
    };
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        EXPECT_EQ(load_library(name), nullptr);
    }
    LibraryHandle full = load_library(system_file("version.dll").c_str());
    EXPECT_NE(full, nullptr);
    free_library(full);

    // A system library is named by its file name alone: anything with a
    // separator could climb out of the system directory.
    const char* const not_file_names[] = {
        "", "..\\system32\\version.dll", "C:version.dll", "C:\\windows\\system32\\version.dll",
        "/version.dll", "sub/version.dll",
    };
    for (const char* name : not_file_names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(load_system_library(name), nullptr);
    }
}

// The module the process holds is the one at the full path in the system
// directory.
TEST(LibraryLoader, SystemLibraryComesFromTheSystemDirectory)
{
    LibraryHandle library = load_system_library("version.dll");
    ASSERT_NE(library, nullptr);
    char loaded[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameA((HMODULE)library, loaded, sizeof loaded), 0u);
    EXPECT_STRCASEEQ(loaded, system_file("version.dll").c_str());
    free_library(library);
}

// Freeing every kept library would pull functions away from other tests of
// this binary, so the check runs in a child process of its own: the same
// binary, told by an environment variable to run the child test.
static const char ChildVariable[] = "QPK_LIBRARY_LOADER_CHILD";

TEST(LibraryLoader, FreeLoadedLibrariesUnloads)
{
    char program[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameA(nullptr, program, sizeof program), 0u);
    char command[MAX_PATH + 80];
    snprintf(command, sizeof command, "\"%s\" --gtest_filter=LibraryLoaderChild.*", program);
    ASSERT_TRUE(SetEnvironmentVariableA(ChildVariable, "1"));
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    BOOL started = CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
    SetEnvironmentVariableA(ChildVariable, nullptr);
    ASSERT_TRUE(started);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(code, 0u);
}

// A library that the process has not loaded otherwise stays loaded as long
// as it is kept, and goes when the kept libraries are freed.
TEST(LibraryLoaderChild, FreeUnloads)
{
    if (!getenv(ChildVariable))
        GTEST_SKIP() << "runs only as the child of LibraryLoader.FreeLoadedLibrariesUnloads";
    ASSERT_EQ(GetModuleHandleA("cards.dll"), nullptr);
    FunctionAddress init = nullptr;
    ASSERT_TRUE(load_function("cards.dll", "cdtInit", init));
    EXPECT_NE(GetModuleHandleA("cards.dll"), nullptr);
    EXPECT_EQ(loaded_library_count(), 1);
    free_loaded_libraries();
    EXPECT_EQ(loaded_library_count(), 0);
    EXPECT_EQ(GetModuleHandleA("cards.dll"), nullptr);
}

}  // namespace
