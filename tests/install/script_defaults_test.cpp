// The working values derived from a read script: names, folders, colors and the background picture.
#include "install/script_defaults.h"

#include "archive/product_flags.h"
#include "install/run_state.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/shell_folders.h"
#include "platform/system_locations.h"

#include "tests/ui/canvas.h"

#include <gtest/gtest.h>

namespace {

// Checks how a read script's raw values become working ones, partly written back into the script
// and partly into the run. The numbers and the mono flag set in SetUp act as markers: a setting
// that still holds its marker after the call was not touched. Since the calls change both objects,
// a test that calls more than once must first set again the inputs it depends on.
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

// "Tool" from SetUp stands for a name given on the command line; once it is cleared, the script's
// name is taken.
TEST_F(ScriptDefaults, ProductNameOnlyWhenTheCommandLineGaveNone)
{
    script.product_name = "From Script";
    apply_product_name(run, script);
    EXPECT_STREQ(run.settings.product_name.c_str(), "Tool");
    run.settings.product_name.clear();
    apply_product_name(run, script);
    EXPECT_STREQ(run.settings.product_name.c_str(), "From Script");
}

// A given folder wins as it stands; otherwise it is made of publisher and product name.
TEST_F(ScriptDefaults, StartMenuFolder)
{
    struct Case { const char* publisher; const char* start_menu; const char* want; };
    const Case cases[] = {
        {"Acme", "", "Acme\\Tool"}, {"", "", "Tool"}, {"Acme", "Games\\Tool", "Games\\Tool"},
        {" ", "", " \\Tool"},    // only an empty publisher is left out
    };
    for (const Case& c : cases) {
        // Both inputs are set in each round because the call writes its result into
        // product_start_menu. Left there, "Acme\Tool" from the first case would count as a given
        // folder in the second.
        script.publisher = c.publisher;
        script.product_start_menu = c.start_menu;
        apply_script_defaults(run, script);
        EXPECT_STREQ(script.product_start_menu.c_str(), c.want) << c.publisher;
    }
}

// An empty entry becomes the product name below the program files directory, a relative one is put
// below it too, and a full path is kept. <OS> is replaced by the Windows directory, while <MASTER>
// stays unresolved in either letter case.
TEST_F(ScriptDefaults, InstallDirectory)
{
    // The expected paths are built from the system's own folders, as these differ between
    // machines.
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
    // A publisher of blanks counts as none here, so the product name is used; the start menu
    // folder, by contrast, keeps a blank publisher.
    script.publisher = "  \t";
    script.product_flags = Uninstallable;
    apply_script_defaults(run, script);
    String want = join_path(common_files_dir(), "Tool");
    EXPECT_STREQ(script.shared_path.c_str(), want.c_str());
    EXPECT_STREQ(run.shared_path.c_str(), want.c_str());
    // The call also creates the folder; it does not merely work out its path.
    EXPECT_TRUE(directory_exists(want));

    // The first call left its result in the script, so the path is emptied to be derived anew.
    script.shared_path.clear();
    script.publisher = "Acme";
    apply_script_defaults(run, script);
    // With a publisher the path ends there, without the product name below it.
    EXPECT_STREQ(run.shared_path.c_str(), join_path(common_files_dir(), "Acme").c_str());

    // Without the flag even a given path is dropped, and the run's path from the call before is
    // emptied with it.
    script.shared_path = "Acme";
    script.product_flags = 0;
    apply_script_defaults(run, script);
    EXPECT_TRUE(script.shared_path.is_empty());
    EXPECT_TRUE(run.shared_path.is_empty());
}

// Custom colors replace all the markers, and mono then tells whether top and bottom are equal:
// 0x10 and 0x20 give false, 0x10 twice gives true. A bitmap without custom colors brings in the
// script's title color alone, so top stays 2.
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
        // Puts the markers back. Without this the last case would find top at 0x10 from the case
        // before instead of 2.
        SetUp();
        script.product_flags = c.flags;
        script.title_color = 0x99;
        script.top_color = c.top;
        script.bottom_color = c.bottom;
        // One byte is no picture, yet it is enough to choose the title color, and it is emptied
        // from the script like a real one.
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
    // A 5 x 3 picture with a 40-byte info header and 24-bit pixels, stored
    // bottom row first in rows of 16 bytes; each corner has a color of its
    // own and every other pixel is gray.
    const int Width = 5, Height = 3, Stride = 16;
    // Equal in all three channels, so it reads the same in either byte order; only the corners can
    // show swapped channels.
    const uint32_t Gray = 0x00808080;
    struct Corner {
        int x, y;  // from the top left
        uint32_t color;  // 0x00BBGGRR
    };
    // Four different colors reveal a picture flipped in either direction.
    const Corner corners[] = {
        {0, 0, 0x000000FF}, {Width - 1, 0, 0x0000FF00}, {0, Height - 1, 0x00FF0000}, {Width - 1, Height - 1, 0x00123456},
    };
    String packed;
    // 40 + 16 * 3 = 88 bytes, with no file header in front. A row holds 5 * 3 = 15 bytes of pixels
    // and one of padding, as rows end on a multiple of four.
    packed.set_length(40 + Stride * Height);
    // The header fields not set below must be zero; a compression field of zero means plain
    // pixels.
    memset(packed.data(), 0, packed.length());
    packed.put_int32(0, 40);
    packed.put_int32(4, Width);
    // A positive height marks the rows as stored from the bottom up.
    packed.put_int32(8, Height);
    packed.put_int16(12, 1);
    packed.put_int16(14, 24);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            uint32_t color = Gray;
            for (const Corner& corner : corners)
                if (corner.x == x && corner.y == y)
                    color = corner.color;
            // The top left pixel lies at 40 + 2 * 16 + 0 = 72, the bottom right one at 40 + 0 + 4
            // * 3 = 52.
            unsigned char* pixel = (unsigned char*)packed.data() + 40 + (Height - 1 - y) * Stride + x * 3;
            // Pixels of 24 bits are stored blue first, while the color value has blue in its
            // highest used byte: 0x00123456 is written as 12, 34, 56.
            pixel[0] = (unsigned char)(color >> 16);
            pixel[1] = (unsigned char)(color >> 8);
            pixel[2] = (unsigned char)color;
        }
    script.background_bitmap = packed;
    apply_script_defaults(run, script);

    const Bitmap& picture = run.background_picture;
    EXPECT_EQ(picture.width, Width);
    EXPECT_EQ(picture.height, Height);
    // Drawn at its own size, the picture shows each corner where it was.
    Canvas canvas(Width, Height, 0x00FFFFFF);
    ASSERT_TRUE(canvas.ready());
    // The right and bottom edges name the last pixel, 4 and 2, not the one past it.
    RECT rect = {0, 0, Width - 1, Height - 1};
    picture.draw(canvas.dc(), rect, SRCCOPY);
    for (const Corner& corner : corners)
        EXPECT_EQ(canvas.pixel(corner.x, corner.y), corner.color) << corner.x << "," << corner.y;
    // The middle pixel, at 2, 1, shows that the inside was drawn too, not just the corners.
    EXPECT_EQ(canvas.pixel(Width / 2, Height / 2), Gray);
}

}  // namespace
