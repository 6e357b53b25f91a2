// The working values derived from a read script: names, folders, colors and the background picture.
#include "install/script_defaults.h"

#include "archive/product_flags.h"
#include "install/run_state.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/shell_folders.h"
#include "platform/system_locations.h"

#include <gtest/gtest.h>

namespace {

class ScriptDefaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        init_system_locations();
        run.settings.product_name = "Tool";
        run.settings.title_color = 1;
        run.settings.top_color = 2;
        run.settings.bottom_color = 3;
        run.settings.mono_color = true;
        script.product_name = "Tool";
    }
    RunState run;
    InstallScript script;
};

TEST_F(ScriptDefaults, ProductNameOnlyWhenTheCommandLineGaveNone)
{
    script.product_name = "From Script";
    apply_product_name(run, script);
    EXPECT_STREQ(run.settings.product_name.c_str(), "Tool");
    run.settings.product_name.clear();
    apply_product_name(run, script);
    EXPECT_STREQ(run.settings.product_name.c_str(), "From Script");
}

TEST_F(ScriptDefaults, StartMenuFolder)
{
    struct Case { const char* publisher; const char* start_menu; const char* want; };
    const Case cases[] = {
        {"Acme", "", "Acme\\Tool"}, {"", "", "Tool"}, {"Acme", "Games\\Tool", "Games\\Tool"},
        {" ", "", " \\Tool"},    // only an empty publisher is left out
    };
    for (const Case& c : cases) {
        script.publisher = c.publisher;
        script.product_start_menu = c.start_menu;
        apply_script_defaults(run, script);
        EXPECT_STREQ(script.product_start_menu.c_str(), c.want) << c.publisher;
    }
}

TEST_F(ScriptDefaults, InstallDirectory)
{
    String program_files = program_files_dir();
    struct Case { const char* given; String want; };
    const Case cases[] = {
        {"", join_path(program_files, "Tool")},
        {"Acme\\Tool", join_path(program_files, "Acme\\Tool")},
        {"<MASTER>", String("<MASTER>")},
        {"<master>", String("<master>")},
        {"<OS>\\Tool", join_path(windows_directory(), "Tool")},
        {"D:\\Apps\\Tool", String("D:\\Apps\\Tool")},
    };
    for (const Case& c : cases) {
        script.default_install_dir = c.given;
        apply_script_defaults(run, script);
        EXPECT_STREQ(script.default_install_dir.c_str(), c.want.c_str()) << c.given;
    }
}

TEST_F(ScriptDefaults, SharedPathBelowCommonFilesOnlyWhenUninstallable)
{
    script.publisher = "  \t";
    script.product_flags = Uninstallable;
    apply_script_defaults(run, script);
    String want = join_path(common_files_dir(), "Tool");
    EXPECT_STREQ(script.shared_path.c_str(), want.c_str());
    EXPECT_STREQ(run.shared_path.c_str(), want.c_str());
    EXPECT_TRUE(directory_exists(want));

    script.shared_path.clear();
    script.publisher = "Acme";
    apply_script_defaults(run, script);
    EXPECT_STREQ(run.shared_path.c_str(), join_path(common_files_dir(), "Acme").c_str());

    script.shared_path = "Acme";
    script.product_flags = 0;
    apply_script_defaults(run, script);
    EXPECT_TRUE(script.shared_path.is_empty());
    EXPECT_TRUE(run.shared_path.is_empty());
}

TEST_F(ScriptDefaults, Colors)
{
    struct Case { uint64_t flags; uint32_t top; uint32_t bottom; bool bitmap;
                  uint32_t want_title; uint32_t want_top; bool want_mono; };
    const Case cases[] = {
        {0, 0x10, 0x20, false, 1, 2, true},
        {CustomColors, 0x10, 0x20, false, 0x99, 0x10, false},
        {CustomColors, 0x10, 0x10, false, 0x99, 0x10, true},
        {0, 0x10, 0x20, true, 0x99, 2, true},
    };
    for (const Case& c : cases) {
        SetUp();
        script.product_flags = c.flags;
        script.title_color = 0x99;
        script.top_color = c.top;
        script.bottom_color = c.bottom;
        script.background_bitmap = c.bitmap ? String("x") : String();
        apply_script_defaults(run, script);
        EXPECT_EQ(run.settings.title_color, c.want_title);
        EXPECT_EQ(run.settings.top_color, c.want_top);
        EXPECT_EQ(run.settings.mono_color, c.want_mono);
        EXPECT_TRUE(script.background_bitmap.is_empty());
    }
}

TEST_F(ScriptDefaults, BitmapGoesToTheBackgroundPicture)
{
    // A 2 x 1 picture with a 40-byte info header and 24-bit pixels.
    String packed;
    packed.set_length(48);
    memset(packed.data(), 0, 48);
    packed.put_int32(0, 40);
    packed.put_int32(4, 2);
    packed.put_int32(8, 1);
    packed.put_int16(12, 1);
    packed.put_int16(14, 24);
    script.background_bitmap = packed;
    apply_script_defaults(run, script);
    EXPECT_FALSE(run.background_picture.is_empty());
}

}  // namespace
