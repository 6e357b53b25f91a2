// The protected locations under Wine: the system's folders, the shell folders, the profiles, in long and short form.
#include "platform/protected_locations.h"

#include "platform/shell_folders.h"
#include "platform/system_locations.h"
#include "platform/system_paths.h"

#include <gtest/gtest.h>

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
