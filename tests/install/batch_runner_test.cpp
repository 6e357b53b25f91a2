// Tests of the batch runner under Wine: the SET lines a batch receives.
#include "install/batch_runner.h"

#include "core/result.h"
#include "install/batch_text.h"
#include "install/run_state.h"
#include "platform/path.h"
#include "platform/system_locations.h"
#include "platform/system_paths.h"

#include "tests/support/raw_files.h"
#include "tests/support/registry_scratch.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

const char* const ShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const char* const CurrentVersion = "Software\\Microsoft\\Windows\\CurrentVersion";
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
    struct Value {
        HKEY root;
        const char* key;
        const char* name;
        const char* text;
    };
    const Value values[] = {
        { HKEY_LOCAL_MACHINE, SetupKey, "BootDir", "e:\\" },
        { HKEY_LOCAL_MACHINE, CurrentVersion, "ProgramFilesDir", "R:\\ProgramFiles" },
        { HKEY_LOCAL_MACHINE, CurrentVersion, "DevicePath", "R:\\Device" },
        { HKEY_LOCAL_MACHINE, CurrentVersion, "MediaPath", "R:\\Media\\" },
        { HKEY_CURRENT_USER, ShellFolders, "Favorites", "R:\\Favorites" },
        { HKEY_LOCAL_MACHINE, ShellFolders, "Common Favorites", "R:\\FavoritesAll" },
        { HKEY_CURRENT_USER, ShellFolders, "Fonts", "R:\\Fonts" },
        { HKEY_CURRENT_USER, ShellFolders, "Desktop", "R:\\Desktop" },
        { HKEY_LOCAL_MACHINE, ShellFolders, "Common Desktop", "R:\\DesktopAll" },
        { HKEY_CURRENT_USER, ShellFolders, "Personal", "R:\\Documents" },
        { HKEY_LOCAL_MACHINE, ShellFolders, "Common Documents", "R:\\DocumentsAll" },
        { HKEY_CURRENT_USER, ShellFolders, "Start Menu", "R:\\StartMenu" },
        { HKEY_LOCAL_MACHINE, ShellFolders, "Common Start Menu", "R:\\StartMenuAll" },
        { HKEY_CURRENT_USER, ShellFolders, "Programs", "R:\\Programs" },
        { HKEY_LOCAL_MACHINE, ShellFolders, "Common Programs", "R:\\ProgramsAll" },
        { HKEY_CURRENT_USER, ShellFolders, "Startup", "R:\\Startup" },
        { HKEY_LOCAL_MACHINE, ShellFolders, "Common Startup", "R:\\StartupAll" },
    };
    for (const Value& v : values)
        ASSERT_TRUE(registry.set(v.root, v.key, v.name, v.text)) << v.name;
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

}  // namespace
