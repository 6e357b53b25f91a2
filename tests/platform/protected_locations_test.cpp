// The protected locations under Wine: the system's folders, the shell folders, the profiles, in long and short form.
#include "platform/protected_locations.h"

#include "platform/shell_folders.h"
#include "platform/system_locations.h"
#include "platform/path.h"
#include "platform/system_paths.h"
#include "tests/support/registry_scratch.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

bool listed(const Vector<String>& locations, const String& folder)
{
    for (int32_t i = 0; i < locations.count(); ++i)
        if (locations.get(i)->compare(folder, false) == 0)
            return true;
    return false;
}

}  // namespace

TEST(ProtectedLocations, HoldTheSystemsAndTheUsersFolders)
{
    init_system_locations();
    Vector<String> locations = protected_locations();
    String profile = "%USERPROFILE%";
    ASSERT_TRUE(expand_environment(profile));
    const String folders[] = {windows_directory(), system_directory(), String(temp_directory()),
                              program_files_dir(), common_files_dir(), fonts_dir(), desktop_dir(false),
                              desktop_dir(true), programs_dir(true), start_menu_dir(false), profile};
    for (const String& folder : folders) {
        ASSERT_FALSE(folder.is_empty());
        EXPECT_TRUE(listed(locations, folder)) << folder.c_str();
    }
    String short_program_files = short_path(program_files_dir());
    ASSERT_NE(short_program_files.compare(program_files_dir(), false), 0) << "the prefix has short names";
    EXPECT_TRUE(listed(locations, short_program_files)) << short_program_files.c_str();
    for (int32_t i = 0; i < locations.count(); ++i) {
        EXPECT_FALSE(locations.get(i)->is_blank());
        EXPECT_LT(locations.get(i)->find_char('%'), 0) << locations.get(i)->c_str();
    }
}

TEST(ProtectedLocations, PathFormsAddTheShortFormWhenItDiffers)
{
    init_system_locations();
    Vector<String> forms = path_forms(program_files_dir());
    ASSERT_EQ(forms.count(), 2);
    EXPECT_STREQ(forms.get(0)->c_str(), program_files_dir().c_str());
    EXPECT_STREQ(forms.get(1)->c_str(), short_path(program_files_dir()).c_str());
    Vector<String> missing = path_forms(String("C:\\no such folder at all"));
    ASSERT_EQ(missing.count(), 1);
    EXPECT_STREQ(missing.get(0)->c_str(), "C:\\no such folder at all");
    Vector<String> already_short = path_forms(String("C:\\windows"));
    EXPECT_EQ(already_short.count(), 1);
}

// On 64-bit Windows each kind of program reads its own program folder as
// ProgramFilesDir; both kinds' folders are protected, whichever kind the
// engine is, by their settings and by their environment names.
TEST(ProtectedLocations, HoldBothKindsOfProgramFolders)
{
    init_system_locations();
    const char* const key = "Software\\Microsoft\\Windows\\CurrentVersion";
    struct Case {
        const char* setting;      // a value of the CurrentVersion key, or null
        const char* variable;     // an environment variable, or null
        const char* folder;
    };
    const Case cases[] = {
        {"ProgramFilesDir (x86)", nullptr, "C:\\qpk Program Files (x86)"},
        {"ProgramW6432Dir", nullptr, "C:\\qpk Program Files 64"},
        {"CommonFilesDir (x86)", nullptr, "C:\\qpk Program Files (x86)\\Common Files"},
        {"CommonW6432Dir", nullptr, "C:\\qpk Program Files 64\\Common Files"},
        {nullptr, "ProgramW6432", "C:\\qpk W6432 from the environment"},
        {nullptr, "ProgramFiles(x86)", "C:\\qpk x86 from the environment"},
        {nullptr, "CommonProgramW6432", "C:\\qpk common W6432 from the environment"},
        {nullptr, "CommonProgramFiles(x86)", "C:\\qpk common x86 from the environment"},
    };
    RegistryScratch registry;
    for (const Case& c : cases) {
        if (c.setting) {
            ASSERT_TRUE(registry.set(HKEY_LOCAL_MACHINE, key, c.setting, c.folder));
        }
        if (c.variable) {
            ASSERT_TRUE(SetEnvironmentVariableA(c.variable, c.folder));
        }
    }
    Vector<String> locations = protected_locations();
    for (const Case& c : cases) {
        EXPECT_TRUE(listed(locations, c.folder)) << c.folder;
        if (c.variable)
            SetEnvironmentVariableA(c.variable, nullptr);
    }
    for (const char* name : {"SysWOW64", "Sysnative"})
        EXPECT_TRUE(listed(locations, join_path(windows_directory(), String(name)))) << name;
}

// The shell's keys name most folders more than once; each is listed (and
// its short name asked for) once.
TEST(ProtectedLocations, ListEachFolderOnce)
{
    init_system_locations();
    Vector<String> locations = protected_locations();
    for (int32_t i = 0; i < locations.count(); ++i)
        for (int32_t j = i + 1; j < locations.count(); ++j)
            EXPECT_NE(locations.get(i)->compare(*locations.get(j), false), 0) << locations.get(i)->c_str();
}
