// The script's 27 %Name% variables and their expansion with this machine's values.
#include "install/variables.h"

#include "install/run_state.h"
#include "platform/system_locations.h"

#include "tests/support/distinct_folders.h"
#include "tests/support/registry_scratch.h"

#include <gtest/gtest.h>

namespace {

const char* const ShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const char* const CurrentVersion = "Software\\Microsoft\\Windows\\CurrentVersion";

// A run with a known installation and shared directory.
class VariablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        init_system_locations();
        run.settings.install_directory = "D:\\Apps\\Tool";
        run.shared_path = "D:\\Shared";
    }

    String expanded(const char* text)
    {
        String result(text);
        expand_variables(run, result);
        return result;
    }

    RunState run;
    RegistryScratch registry;
};

// The places that Wine's prefix gives every program: the Windows directory,
// the system directory (of the program's own architecture: system32 for a
// 32-bit program in a 32-bit prefix and for a 64-bit program in a 64-bit
// one, syswow64 for a 32-bit program in a 64-bit prefix) and the user's
// temporary directory, "Temp" in the profile named after the user.
String wine_windows_directory()
{
    return String("C:\\windows");
}

String wine_system_directory()
{
#ifdef _WIN64
    return String("C:\\windows\\system32");
#else
    typedef BOOL(WINAPI * IsWow64ProcessFunction)(HANDLE, BOOL*);
    IsWow64ProcessFunction is_wow64_process =
        (IsWow64ProcessFunction)(void*)GetProcAddress(GetModuleHandleA("kernel32.dll"), "IsWow64Process");
    BOOL wow64 = FALSE;
    if (is_wow64_process && !is_wow64_process(GetCurrentProcess(), &wow64))
        wow64 = FALSE;
    return String(wow64 ? "C:\\windows\\syswow64" : "C:\\windows\\system32");
#endif
}

String wine_temp_directory()
{
    char user[256] = {};
    GetEnvironmentVariableA("USERNAME", user, sizeof user);
    return "C:\\users\\" + String(user) + "\\Temp";
}

// Every folder value in the registry is made distinct, so that each token is
// seen to take the value of its own lookup; the list is in substitution order.
TEST_F(VariablesTest, EveryTokenInOrderWithItsValue)
{
    set_distinct_folders(registry);
    if (HasFatalFailure())
        return;
    struct Case {
        const char* token;
        String want;
    };
    const Case cases[VariableCount] = {
        { "%BootDrive%", String("E:") },
        { "%InstallDir%", String("D:\\Apps\\Tool") },
        { "%InstallDrive%", String("D:") },
        { "%ProgramsDir%", String("R:\\ProgramFiles") },
        { "%SharedDir%", String("D:\\Shared") },
        { "%SystemDir%", wine_system_directory() },
        { "%InstallerDir%", program_directory() },
        { "%InstallerDrive%", program_drive() ? String(program_drive()) : String() },
        { "%InstallerFilename%", String("engine_tests.exe") },
        { "%InstallerFilepath%", program_path() },
        { "%DeviceDir%", String("R:\\Device") },
        { "%MediaDir%", String("R:\\Media") },
        { "%FavoritesDir%", String("R:\\Favorites") },
        { "%FavoritesAllDir%", String("R:\\FavoritesAll") },
        { "%FontDir%", String("R:\\Fonts") },
        { "%DesktopDir%", String("R:\\Desktop") },
        { "%DesktopAllDir%", String("R:\\DesktopAll") },
        { "%DocumentDir%", String("R:\\Documents") },
        { "%DocumentAllDir%", String("R:\\DocumentsAll") },
        { "%StartMenuDir%", String("R:\\StartMenu") },
        { "%StartMenuAllDir%", String("R:\\StartMenuAll") },
        { "%SMProgramsDir%", String("R:\\Programs") },
        { "%SMProgramsAllDir%", String("R:\\ProgramsAll") },
        { "%StartupDir%", String("R:\\Startup") },
        { "%StartupAllDir%", String("R:\\StartupAll") },
        { "%Temp%", wine_temp_directory() },
        { "%WinDir%", wine_windows_directory() },
    };
    VariableBinding table[VariableCount];
    current_variable_bindings(run, table);
    for (int i = 0; i < VariableCount; ++i) {
        SCOPED_TRACE(cases[i].token);
        EXPECT_STREQ(table[i].token, cases[i].token);
        EXPECT_STREQ(table[i].value.c_str(), cases[i].want.c_str());
        EXPECT_FALSE(cases[i].want.is_empty());
        String text = "<" + String(cases[i].token) + ">";
        expand_variables(run, text);
        EXPECT_STREQ(text.c_str(), ("<" + cases[i].want + ">").c_str());
    }
}

TEST_F(VariablesTest, TokensInAnyLetterCaseAndRepeated)
{
    struct Case {
        const char* in;
        const char* want;
    };
    const Case cases[] = {
        { "%installdir%\\bin", "D:\\Apps\\Tool\\bin" },
        { "%INSTALLDIR%\\bin", "D:\\Apps\\Tool\\bin" },
        { "%InstallDir%\\bin", "D:\\Apps\\Tool\\bin" },
        { "%InstallDir%%InstallDir%", "D:\\Apps\\ToolD:\\Apps\\Tool" },
        { "%shareddir%;%SHAREDDIR%", "D:\\Shared;D:\\Shared" },
        { "%Colour%\\x", "%Colour%\\x" },
        { "100%", "100%" },
        { "%", "%" },
        { "%InstallDir", "%InstallDir" },
        { "plain text", "plain text" },
        { "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_STREQ(expanded(c.in).c_str(), c.want);
    }
}

// The installation directory is taken at the moment of expansion.
TEST_F(VariablesTest, DirectoriesAreTakenAtEachExpansion)
{
    run.settings.install_directory = "c:\\first";
    EXPECT_STREQ(expanded("%InstallDrive%|%InstallDir%").c_str(), "C:|c:\\first");
    run.settings.install_directory = "\\\\server\\share\\app";
    EXPECT_STREQ(expanded("[%InstallDrive%]|%InstallDir%").c_str(), "[]|\\\\server\\share\\app");
    run.settings.install_directory.clear();
    run.shared_path.clear();
    EXPECT_STREQ(expanded("[%InstallDir%][%InstallDrive%][%SharedDir%]").c_str(), "[][][]");
}

// Folder values come from a fresh lookup at every expansion.
TEST_F(VariablesTest, FolderValuesAreLookedUpAtEachExpansion)
{
    ASSERT_TRUE(registry.set(HKEY_CURRENT_USER, ShellFolders, "Desktop", "E:\\One\\"));
    EXPECT_STREQ(expanded("%DesktopDir%\\x.lnk").c_str(), "E:\\One\\x.lnk");
    ASSERT_TRUE(registry.set(HKEY_CURRENT_USER, ShellFolders, "Desktop", "E:\\Two"));
    ASSERT_TRUE(registry.remove(HKEY_LOCAL_MACHINE, ShellFolders, "Common Desktop"));
    EXPECT_STREQ(expanded("%DesktopDir%|%DesktopAllDir%").c_str(), "E:\\Two|E:\\Two");
}

TEST_F(VariablesTest, ProgramsDirIsTheProgramFilesDirectory)
{
    ASSERT_TRUE(registry.set(HKEY_LOCAL_MACHINE, CurrentVersion, "ProgramFilesDir", "P:\\Program Files"));
    ASSERT_TRUE(registry.set(HKEY_CURRENT_USER, ShellFolders, "Programs", "M:\\Menu\\Programs"));
    ASSERT_TRUE(registry.set(HKEY_LOCAL_MACHINE, ShellFolders, "Common Programs", "A:\\Menu\\Programs"));
    EXPECT_STREQ(expanded("%ProgramsDir%|%SMProgramsDir%|%SMProgramsAllDir%|%programsdir%").c_str(),
                 "P:\\Program Files|M:\\Menu\\Programs|A:\\Menu\\Programs|P:\\Program Files");
}

// An installation directory that holds a later variable's token gets it
// expanded; one that holds an earlier variable's token keeps it.
TEST_F(VariablesTest, SubstitutionOrderAppliesToValues)
{
    run.settings.install_directory = "%WinDir%\\%BootDrive%";
    EXPECT_STREQ(expanded("%InstallDir%").c_str(), (wine_windows_directory() + "\\%BootDrive%").c_str());
}

}  // namespace
