// The locations fixed at start-up, as the running test program sees them under Wine.
#include "platform/system_locations.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

TEST(SystemLocations, DescribeTheRunningProgram)
{
    init_system_locations();
    char module[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, module, MAX_PATH);
    EXPECT_STREQ(program_path().c_str(), module);
    EXPECT_STREQ(program_name().c_str(), "engine_tests.exe");
    String directory = program_directory();
    directory.append('\\');
    directory.append(program_name());
    EXPECT_EQ(directory.compare(program_path(), false), 0) << directory.c_str();
    EXPECT_GE(program_drive(), 'A');
    EXPECT_LE(program_drive(), 'Z');
    char windows[MAX_PATH] = {};
    GetWindowsDirectoryA(windows, MAX_PATH);
    EXPECT_STREQ(windows_directory().c_str(), windows);
    EXPECT_FALSE(command_interpreter().is_blank());
}

TEST(SystemLocations, OnlyTheFirstCallCounts)
{
    init_system_locations();
    String interpreter = command_interpreter();
    String path = program_path();
    // A later change of the environment must not reach the kept locations.
    // The variable is put back, since the shell runs batch files through it.
    char saved[MAX_PATH] = {};
    GetEnvironmentVariableA("COMSPEC", saved, MAX_PATH);
    SetEnvironmentVariableA("COMSPEC", "C:\\Other Shell\\shell.exe");
    init_system_locations();
    SetEnvironmentVariableA("COMSPEC", saved[0] ? saved : nullptr);
    EXPECT_STREQ(command_interpreter().c_str(), interpreter.c_str());
    EXPECT_STREQ(program_path().c_str(), path.c_str());
}

}  // namespace
