// Tests of the batch runner under Wine: the SET lines a batch receives, and the PATH line's edit of autoexec.bat.
#include "install/batch_runner.h"

#include "core/result.h"
#include "install/batch_text.h"
#include "install/run_state.h"
#include "platform/path.h"
#include "platform/system_locations.h"
#include "platform/system_paths.h"

#include "tests/support/raw_files.h"
#include "tests/support/distinct_folders.h"
#include "tests/support/registry_scratch.h"

#include <gtest/gtest.h>
#include <string.h>
#include <windows.h>

namespace {

const char* const SetupKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Setup";

// A batch run in a scratch directory of its own, with every folder the
// registry gives set to a value of its own, so that each SET line is seen
// to carry its own variable.
class BatchRunnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        init_system_locations();
        ASSERT_TRUE(raw_make_test_directory(String("C:"), "qpk batch", root));
    }
    void TearDown() override { raw_remove_tree(root); }

    RunState run;
    RegistryScratch registry;
    String root;
};

TEST_F(BatchRunnerTest, EverySetLineCarriesItsVariable)
{
    set_distinct_folders(registry);
    if (HasFatalFailure())
        return;
    // The test program runs from a drive, so its drive line is not empty.
    ASSERT_NE(program_drive(), 0);
    run.shared_path = "D:\\Shared";

    // Every line in its order with the value of its variable; the drives
    // all with their colon.
    struct Line {
        const char* name;
        String value;
    };
    const Line lines[] = {
        { "InstallDir", root },
        { "InstallDrive", String("C:") },
        { "SharedDir", String("D:\\Shared") },
        { "InstallerFilepath", program_path() },
        { "InstallerDir", program_directory() },
        { "InstallerFilename", String("engine_tests.exe") },
        { "InstallerDrive", String(program_drive()) + ":" },
        { "SystemDir", system_directory() },
        { "DeviceDir", String("R:\\Device") },
        { "MediaDir", String("R:\\Media") },
        { "FavoritesDir", String("R:\\Favorites") },
        { "FavoritesAllDir", String("R:\\FavoritesAll") },
        { "FontDir", String("R:\\Fonts") },
        { "DesktopDir", String("R:\\Desktop") },
        { "DesktopAllDir", String("R:\\DesktopAll") },
        { "DocumentDir", String("R:\\Documents") },
        { "DocumentAllDir", String("R:\\DocumentsAll") },
        { "ProgramsDir", String("R:\\ProgramFiles") },
        { "StartMenuDir", String("R:\\StartMenu") },
        { "StartMenuAllDir", String("R:\\StartMenuAll") },
        { "SMProgramsDir", String("R:\\Programs") },
        { "SMProgramsAllDir", String("R:\\ProgramsAll") },
        { "StartupDir", String("R:\\Startup") },
        { "StartupAllDir", String("R:\\StartupAll") },
        { "BootDrive", String("E:") },
    };

    ASSERT_TRUE(run_batch(run, root, true, "copy QPKUBAT.BAT captured.bat\n"));
    String captured = raw_read_file(join_path(root, String("captured.bat")));
    ASSERT_TRUE(captured.starts_with("@echo off\r\n")) << captured.c_str();
    ignore(captured.take_line());
    bool cmd = is_cmd_interpreter(command_interpreter());
    for (const Line& line : lines) {
        SCOPED_TRACE(line.name);
        String want = String("SET ") + line.name + "=" + escaped_batch_value(line.value, cmd);
        EXPECT_STREQ(captured.take_line().c_str(), want.c_str());
    }
    EXPECT_STREQ(captured.take_line().c_str(), "copy QPKUBAT.BAT captured.bat");
    EXPECT_TRUE(captured.is_empty()) << captured.c_str();
}

// autoexec.bat on the boot drive, drive C here, put back as it was after
// each test.
class AutoexecTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(registry.set(HKEY_LOCAL_MACHINE, SetupKey, "BootDir", "C:\\"));
        saved = raw_read_file(path);
    }
    void TearDown() override
    {
        DeleteFileA(path.c_str());
        if (!saved.equals("<missing>")) {
            ASSERT_TRUE(raw_write_file(path, saved.c_str(), (DWORD)saved.length()));
        }
    }

    const String path = "C:\\autoexec.bat";
    RegistryScratch registry;
    String saved;
};

// The file's size and its first bytes, without reading it whole.
void size_and_head(const String& path, uint64_t& size, String& head)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    ASSERT_TRUE(GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data));
    size = ((uint64_t)data.nFileSizeHigh << 32) | data.nFileSizeLow;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char bytes[64] = {};
    DWORD got = 0;
    EXPECT_TRUE(ReadFile(file, bytes, sizeof bytes, &got, nullptr));
    CloseHandle(file);
    head.assign(bytes, (int32_t)got);
}

// A file too large for the program to read opens but cannot be read. It is
// left byte for byte as it was, and the user is told to make the change by
// hand, both when the line is added and when it is removed.
TEST_F(AutoexecTest, AFileThatCannotBeReadIsLeftAsItIs)
{
    const char* const first = "REM first line\r\nPATH=%PATH%;C:\\TOOL\r\n";
    const uint32_t large = 0x80000010u;
    struct Case {
        bool add;
        const char* want;
    };
    const Case cases[] = {
        { true, "Unable to modify C:\\autoexec.bat.  You will need to manually add C:\\Tool to the PATH "
                "environment variable.\r\n\r\n" },
        { false, "Unable to modify C:\\autoexec.bat.  You will need to manually remove C:\\Tool from the PATH "
                 "environment variable.\r\n\r\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.add ? "add" : "remove");
        // The file grows sparse past 2 GB without its bytes being written.
        HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                  nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        EXPECT_TRUE(WriteFile(file, first, (DWORD)strlen(first), &written, nullptr));
        LONG high = 0;
        EXPECT_NE(SetFilePointer(file, (LONG)large, &high, FILE_BEGIN), INVALID_SET_FILE_POINTER);
        EXPECT_TRUE(SetEndOfFile(file));
        CloseHandle(file);

        EXPECT_STREQ(edit_autoexec_line("C:\\Tool", "PATH=%PATH%;C:\\TOOL\r\n", c.add).c_str(), c.want);
        uint64_t size = 0;
        String head;
        size_and_head(path, size, head);
        EXPECT_EQ(size, (uint64_t)large);
        EXPECT_STREQ(head.substring(0, (int32_t)strlen(first)).c_str(), first);
    }
}

}  // namespace
