// The locations fixed at start-up, as the running test program sees them under Wine.
#include "platform/system_locations.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

// The file header's time stamp and the image size of a PE image whose first
// 4096 bytes are given; 0 and 0 when they do not hold PE headers.
struct ImageStamp {
    DWORD time = 0;
    DWORD image_size = 0;
};

ImageStamp stamp_of(const char* head)
{
    ImageStamp stamp;
    const IMAGE_DOS_HEADER* dos = (const IMAGE_DOS_HEADER*)head;
    if (dos->e_magic != IMAGE_DOS_SIGNATURE || dos->e_lfanew <= 0 || dos->e_lfanew > 4096 - 256)
        return stamp;
    const IMAGE_NT_HEADERS* nt = (const IMAGE_NT_HEADERS*)(head + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE)
        return stamp;
    stamp.time = nt->FileHeader.TimeDateStamp;
    stamp.image_size = nt->OptionalHeader.SizeOfImage;
    return stamp;
}

// Wine's prefix has its Windows directory and command interpreter at the same
// places for both architectures; a 64-bit program in a 64-bit prefix sees
// system32 as its own, just as a 32-bit program does in a 32-bit prefix. The
// tests run from the build tree, which Wine reaches through the Unix root,
// drive Z:.
TEST(SystemLocations, DescribeTheRunningProgram)
{
    init_system_locations();
    EXPECT_STREQ(windows_directory().c_str(), "C:\\windows");
    EXPECT_STREQ(command_interpreter().c_str(), "C:\\windows\\system32\\cmd.exe");
    EXPECT_STREQ(program_name().c_str(), "engine_tests.exe");
    EXPECT_EQ(program_drive(), 'Z');
    EXPECT_EQ(program_path().compare("Z:\\", false, 3), 0) << program_path().c_str();
    EXPECT_STREQ(program_path().c_str(), (program_directory() + "\\engine_tests.exe").c_str());

    // The file at the program path is the running image: its headers carry
    // the same link time and image size as the ones the loader mapped.
    HANDLE file = CreateFileA(program_path().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << program_path().c_str();
    static char head[4096];
    DWORD got = 0;
    BOOL read = ReadFile(file, head, sizeof head, &got, nullptr);
    CloseHandle(file);
    ASSERT_TRUE(read && got == sizeof head);
    ImageStamp on_disk = stamp_of(head);
    ImageStamp loaded = stamp_of((const char*)GetModuleHandleA(nullptr));
    EXPECT_NE(on_disk.image_size, 0u);
    EXPECT_EQ(on_disk.time, loaded.time);
    EXPECT_EQ(on_disk.image_size, loaded.image_size);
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
